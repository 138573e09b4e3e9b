#pragma once
// The preferences file (a document's ".dv0" and the start-up environment file):
// a header item, then every field of Preferencias in one fixed order, the guide
// positions as one item each after both guide counts.

#include "document/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

// How an item is brought to its field when the file must be whole.
enum class ItemConversion { Text, Flag, Floor, Nearest, Number };

enum class GuideRun { Horizontal, Vertical };

struct PreferencesItem {
    std::variant<QString Preferencias::*, bool Preferencias::*, Integer Preferencias::*, Long Preferencias::*,
                 Single Preferencias::*, double Preferencias::*, GuideRun>
        field;
    ItemConversion conversion;
    const char* name;  // the field's own name
    const char* label; // UTF-8: how the program names it to the user, as the window does
};

// The items after the header, in file order (93 entries; the two guide runs are
// one entry each).
const std::array<PreferencesItem, 93>& PreferencesFileItems();

// The window's name of the item whose field is name (empty for no such item).
QString PreferenceLabel(const QString& name);

// The window's name of the item that holds field.
template <class T>
QString PreferenceLabel(T Preferencias::* field)
{
    for (const PreferencesItem& item : PreferencesFileItems())
        if (const auto* f = std::get_if<T Preferencias::*>(&item.field); f && *f == field)
            return QString::fromUtf8(item.label);
    return QString();
}

// Far above any file the program writes (93 items and two lists of at most
// 32767 guide positions): a larger file is not read.
constexpr qint64 kMaxPreferencesFileBytes = qint64(16) << 20;

inline const QString kCabeceraEntorno = QStringLiteral("Archivo de Entorno. Velantriov1.0");

// Columns (areas times clones across) and rows (down) of one sheet: a share
// narrower than a centimetre of a metre-wide sheet cannot be laid out, and within
// this bound the shares of a sheet, even of the largest clone, stay countable.
constexpr Integer kMaxColumnas = 100;
// So a division or clone count alone is at most one less.
constexpr Integer kMaxRepeticiones = kMaxColumnas - 1;

// The most clones across (areas across is Dh + 1) or down that fit beside the
// areas within kMaxColumnas.
Integer MaxClones(Integer divisions);

// Every length of a document (paper, work block, indents, margins, clone zones,
// offsets, the view's origin), in millimetres either way: a sheet of this size is
// laid out whole by the window, the print and the preview, whose picture of the
// sheet stays within the largest picture the program makes up to 192 dots per inch.
constexpr double kMaxLongitudMm = 1000;
// Font sizes of new fields, in points either way: ten inches, a character the
// print still draws at 1200 dots per inch.
constexpr double kMaxTamanoPuntos = 720;

// Limits applied to a value read from a file, and refused by the preferences
// dialog: the division and clone counts are divisors plus one, so a negative one
// is taken as 0, and none is beyond kMaxRepeticiones; the zoom is kept in
// 10..160; offsets, lengths and font sizes within their bounds above.
Integer LimitReadInteger(Integer Preferencias::* field, Integer value);
double LimitReadReal(double Preferencias::* field, double value);
// False for a value the reader cannot take at all (a paper of no width or height),
// which then keeps its default.
bool AcceptableReal(double Preferencias::* field, double value);

// The file's bytes. Raises 9 when a guide list holds fewer positions than its count.
QByteArray EncodePreferences(const Preferencias& pref);

// What a document's preferences file gave, item by item.
struct PreferencesReading {
    Preferencias pref;
    // The items, by field name in file order, that could not be read or lay outside
    // what the window can lay out: each took its default alone, or was brought into
    // range, and every other item keeps what the file holds.
    QStringList replaced;
    // Of those, the ones brought into range, with the value they now hold.
    struct Adjusted {
        QString name;
        QString value;
        bool operator==(const Adjusted&) const = default;
    };
    QList<Adjusted> adjusted;
    // Guide positions that belong to no count: the counts disagree with the
    // positions the file holds, and these could not be placed.
    qint64 droppedGuides = 0;
    // When the file ends early: the first item it does not reach. That item and every
    // later one keep their defaults; every item before the cut keeps what was read.
    QString endsBefore;
    bool whole() const { return replaced.isEmpty() && endsBefore.isEmpty() && droppedGuides == 0; }
};

// Reads a document's preferences item by item over defaults. Never raises: an
// empty file ends before its first item.
PreferencesReading DecodePreferences(const QByteArray& data, const Preferencias& defaults);

// The reading step of the document's LeePreferencias; raises as rt::ReadRegularFile
// when the file cannot be read at all.
PreferencesReading ReadPreferencesFile(const QString& path, const Preferencias& defaults);
// Writes exactly path (no extension added), through a temporary sibling.
void WritePreferencesFile(const QString& path, const Preferencias& pref);

// The longest text a field shows that a field record can hold.
constexpr qsizetype kMaxShownText = 254;
// The key placeholder and the masks make the texts the fields show: one longer than
// a field can hold cannot be laid out, and takes its default, named in replaced.
void LimitShownTexts(PreferencesReading& reading, const Preferencias& defaults);
// False for a key placeholder or mask longer than a field can hold.
bool ShownTextFits(QString Preferencias::* field, const QString& text);
