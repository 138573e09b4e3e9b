#pragma once
// The preferences file (a document's ".dv0" and the start-up environment file):
// a header item, then every field of Preferencias in one fixed order, the guide
// positions as one item each after both guide counts.

#include "document/records.h"

#include <QByteArray>
#include <QString>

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
};

// The items after the header, in file order (93 entries; the two guide runs are
// one entry each).
const std::array<PreferencesItem, 93>& PreferencesFileItems();

// Far above any file the program writes (93 items and two lists of at most
// 32767 guide positions): a larger file is not read.
constexpr qint64 kMaxPreferencesFileBytes = qint64(16) << 20;

inline const QString kCabeceraEntorno = QStringLiteral("Archivo de Entorno. Velantriov1.0");

// Limits applied to a value read from a file: the division and clone counts are
// divisors plus one, so a negative one is taken as 0; the zoom is kept in 10..160.
Integer LimitReadInteger(Integer Preferencias::* field, Integer value);

// The file's bytes. Raises 9 when a guide list holds fewer positions than its count.
QByteArray EncodePreferences(const Preferencias& pref);
// Reads a whole file; an empty one gives a record of zeros. Raises 62 when the file
// ends early or a guide count exceeds what is left of it, 13 for an item that is
// not a Boolean where one is expected, 6 for a value outside its field's range,
// 9 for a negative guide count.
Preferencias DecodePreferences(const QByteArray& data);

// The reading step of the document's LeePreferencias: raises as DecodePreferences,
// and as rt::ReadRegularFile when the file cannot be read.
Preferencias ReadPreferencesFile(const QString& path);
// Writes exactly path (no extension added), through a temporary sibling.
void WritePreferencesFile(const QString& path, const Preferencias& pref);
