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
    const char* name; // the field's name, as a message about a damaged file gives it
};

// The items after the header, in file order (93 entries; the two guide runs are
// one entry each).
const std::array<PreferencesItem, 93>& PreferencesFileItems();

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

// Limits applied to a value read from a file: the division and clone counts are
// divisors plus one, so a negative one is taken as 0, and none is beyond
// kMaxRepeticiones; the zoom is kept in 10..160.
Integer LimitReadInteger(Integer Preferencias::* field, Integer value);

// The file's bytes. Raises 9 when a guide list holds fewer positions than its count.
QByteArray EncodePreferences(const Preferencias& pref);

// What a document's preferences file gave, item by item.
struct PreferencesReading {
    Preferencias pref;
    // The items, by field name in file order, that could not be read or lay outside
    // what the window can lay out: each took its default alone, or was brought into
    // range, and every other item keeps what the file holds.
    QStringList replaced;
    // When the file ends early: the first item it does not reach. That item and every
    // later one keep their defaults; every item before the cut keeps what was read.
    QString endsBefore;
    bool whole() const { return replaced.isEmpty() && endsBefore.isEmpty(); }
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
