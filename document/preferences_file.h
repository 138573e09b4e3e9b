#pragma once
// The preferences file (a document's ".dv0" and the start-up environment file):
// a header item, then every field of Preferencias in one fixed order, the guide
// positions as one item each after both guide counts.

#include "document/field_limits.h"
#include "document/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>
#include <variant>

// How an item is brought to its field when the file must be whole.
enum class ItemConversion { Text, Flag, Floor, Nearest, Number };

enum class GuideRun { Horizontal, Vertical };

// What a value of an item may be. The document's reader brings a number into
// low..high and gives a text longer than maxText characters its default; a number
// not above mustExceed cannot be taken at all and keeps its default. The
// preferences dialog refuses what the reader would change, so a value the user
// stores always reads back as it was stored.
struct ItemBound {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    std::optional<double> mustExceed;
    qsizetype maxText = -1; // no limit
    // A colour: it keeps its low three bytes, the colour the program shows and
    // prints (the top byte marks system colours, which no window here gives).
    bool rgb = false;
};

struct PreferencesItem {
    std::variant<QString Preferencias::*, bool Preferencias::*, Integer Preferencias::*, Long Preferencias::*,
                 Single Preferencias::*, double Preferencias::*, GuideRun>
        field;
    ItemConversion conversion;
    const char* name;  // the field's own name
    const char* label; // UTF-8: how the program names it to the user, as the window does
    ItemBound bound;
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
constexpr Integer kMaxColumns = 100;
// So a division or clone count alone is at most one less.
constexpr Integer kMaxRepeats = kMaxColumns - 1;

// The most clones across (areas across is Dh + 1) or down that fit beside the
// areas within kMaxColumns.
Integer MaxClones(Integer divisions);

// Every length of a document (paper, work block, indents, margins, clone zones,
// offsets), in millimetres either way: a sheet of this size is laid out whole by
// the window, the print and the preview, whose picture of the sheet stays within
// the largest picture the program makes up to 192 dots per inch.
constexpr double kMaxLengthMm = 1000;
// The smallest paper either way: a share narrower than a centimetre cannot be laid
// out, and a sheet of a few micrometres shows and prints nothing.
constexpr double kMinPaperMm = 10;
// Font sizes of new fields, in points either way: ten inches, a character the
// print still draws at 1200 dots per inch.
constexpr double kMaxFontSizePoints = 720;
// The longest text a field record can hold: the key placeholder and the masks make
// the texts the fields show, and the texts before and after of new fields are theirs.
constexpr qsizetype kMaxShownText = kMaxFieldText;

// The bound of the item that holds field (none for a field of no item).
ItemBound BoundOf(Integer Preferencias::* field);
ItemBound BoundOf(Long Preferencias::* field);
ItemBound BoundOf(Single Preferencias::* field);
ItemBound BoundOf(double Preferencias::* field);
ItemBound BoundOf(QString Preferencias::* field);

// A value read from a file, or typed into the preferences dialog, brought within its
// item's bound (a value that is not a number is 0).
Integer LimitReadInteger(Integer Preferencias::* field, Integer value);
Long LimitReadLong(Long Preferencias::* field, Long value);
double LimitReadReal(double Preferencias::* field, double value);
// A Single item's value, kept in double precision, so that a box's text is
// compared with its bound and not with its nearest Single.
double LimitReadReal(Single Preferencias::* field, double value);
// False for a value the reader cannot take at all (a paper or work block of no
// width or height), which then keeps its default.
bool AcceptableReal(double Preferencias::* field, double value);
// A work block of no width or height cannot be laid out (every area of a row would
// stand on one line and their numbers print over each other): where a record
// falls back on one, the block fills the paper from its indent. True when it
// changed.
bool FitBlock(Preferencias& pref);
// False for a text longer than its item holds: a key placeholder, a mask, a text
// before or after or a font name of new fields longer than a field record holds.
bool ShownTextFits(QString Preferencias::* field, const QString& text);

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
    // Numbers the file holds otherwise than the program writes them (a decimal
    // comma), read as the numbers they mean: the item, its text in the file and the
    // value taken. Each also stands in replaced.
    // A whole-number item whose fraction was dropped ("1.5" read as 1) stands here
    // too, marked fraction.
    struct ReadAs {
        QString name;
        QString written;
        QString value;
        bool fraction = false;
        bool operator==(const ReadAs&) const = default;
    };
    QList<ReadAs> readAs;
    // Texts holding double quotes of their own, taken whole (the writer gives the
    // inner quotes back as apostrophes).
    QStringList quotedTexts;
    // A line found extra, or missing, where the kinds of the lines (quoted text,
    // #TRUE#/#FALSE#, number; a number may hold a Boolean) stop matching the items
    // and match again one line further or back, or, after the guide lists, where
    // the count of lines left says so: the extra line is one of the lines
    // first..last (one line when they are equal); the missing one stands between
    // lines first and last. Items read from lines that may have been shifted take
    // their defaults (in replaced); the rest is read from line resumesAt on. A
    // resumesAt of 0: the shift is among the last lines, which nothing after it can
    // place (last is then the last line, or, for a missing line, one past it).
    struct Shift {
        bool extra = false;
        qint64 first = 0;
        qint64 last = 0;
        qint64 resumesAt = 0;
        bool operator==(const Shift&) const = default;
    };
    QList<Shift> shifts;
    // Where the kinds of the lines cannot be brought back to the items: the item
    // that should stand on line lostLine and every later one keep their defaults.
    QString lostFrom;
    qint64 lostLine = 0;
    // A line of text after the last item (blank and "0" lines are no text).
    qint64 trailingLine = 0;
    QString trailingText;
    // Guide positions that belong to no count: the counts disagree with the
    // positions the file holds, and these could not be placed.
    qint64 droppedGuides = 0;
    // When the file ends early: the first item it does not reach. That item and every
    // later one keep their defaults; every item before the cut keeps what was read.
    QString endsBefore;
    bool whole() const
    {
        return replaced.isEmpty() && endsBefore.isEmpty() && droppedGuides == 0 && quotedTexts.isEmpty()
            && shifts.isEmpty() && lostFrom.isEmpty() && trailingLine == 0;
    }
};

// Reads a document's preferences item by item over defaults. Never raises: an
// empty file ends before its first item.
PreferencesReading DecodePreferences(const QByteArray& data, const Preferencias& defaults);

// The items, by field name in file order, that hold what the file says: every item
// the file reached that did not take its default, was not brought into range and
// was not read otherwise than written.
QStringList ItemsFromFile(const PreferencesReading& reading);

// The reading step of the document's LeePreferencias; raises as rt::ReadRegularFile
// when the file cannot be read at all.
PreferencesReading ReadPreferencesFile(const QString& path, const Preferencias& defaults);
// Writes exactly path (no extension added), through a temporary sibling.
void WritePreferencesFile(const QString& path, const Preferencias& pref);


