#pragma once
// The guide file (".gv0"): records of 128 bytes, one value at the start of each:
// the horizontal guide count (16-bit), that many positions (Double, mm), the
// vertical guide count, that many positions. The guide-lines dialog exports and
// imports it; the document's template load imports it too.

#include "document/records.h"

#include <QByteArray>
#include <QString>

constexpr int kLongitudRegistroGuias = 128;
// Two counts and two lists of at most 32767 positions.
constexpr qint64 kMaxGuideFileBytes = qint64(2) * (32767 + 1) * kLongitudRegistroGuias;

// The guide fields of pref as the file's bytes (every record written in full, its
// bytes after the value zero). Raises 9 when a list holds fewer positions than its count.
QByteArray EncodeGuideFile(const Preferencias& pref);
// Replaces nguiash, guiash, nguiasv and guiasv of pref from the file's bytes once
// the whole file has been checked. A damaged file leaves them untouched: 62 when it
// is shorter than its counts say, 321 for a negative count or a position that is not
// a finite number.
void DecodeGuideFile(const QByteArray& data, Preferencias& pref);

// Exportar como plantilla: writes the file (an existing one is replaced whole).
void ExportGuideFile(const QString& path, const Preferencias& pref);
// Importar plantilla: reads the file into the guide fields of pref. Raises as
// rt::ReadRegularFile when it cannot be read (53 when there is no such file; none
// is created) and as DecodeGuideFile when it is damaged, the description naming
// the file.
void ImportGuideFile(const QString& path, Preferencias& pref);
