/*
 * Reads and writes the guide fields of a Preferencias record as the fixed-record guide file.
 * EncodeGuideFile sizes a zero-filled buffer and lets EncodeRun write the horizontal run, then the
 * vertical one. DecodeGuideFile reads both runs through DecodeRun into local vectors and assigns
 * them to pref only after both have passed, so a raise from either run leaves pref untouched. The
 * path functions wrap these with the atomic write and the bounded regular-file read.
 */
#include "tools/guide_file.h"

#include "document/binary_fields.h"
#include "document/document_files.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <algorithm>
#include <cmath>

using namespace binfield;

namespace {

constexpr int kErrBadFileFormat = 321;

[[noreturn]] void RaiseDamaged()
{
    rt::Raise(kErrBadFileFormat, QStringLiteral("Formato de archivo no válido"));
}

void EncodeRun(char*& record, Integer count, const std::vector<double>& positions)
{
    // The count takes one record and each position the next one. Element 0 of positions is
    // skipped, and record ends past the run so the vertical run follows the horizontal one.
    PutInteger(record, 0, count);
    record += kLongitudRegistroGuias;
    for (int i = 1; i <= count; ++i, record += kLongitudRegistroGuias)
        PutDouble(record, 0, positions[static_cast<size_t>(i)]);
}

// Reads one count and its positions from record k on; k moves past them.
void DecodeRun(const QByteArray& data, qint64& k, Integer& count, std::vector<double>& positions)
{
    const qint64 size = data.size();
    auto require = [&](qint64 record, int bytes) {
        if (record * kLongitudRegistroGuias + bytes > size)
            rt::Raise(rt::ErrInputPastEnd);
    };
    // The 16-bit count must lie wholly inside the data: for k = 1 that needs 130 bytes, so a
    // 129-byte file raises input past end.
    require(k, 2);
    count = GetInteger(data.constData(), static_cast<int>(k * kLongitudRegistroGuias));
    if (count < 0)
        RaiseDamaged();
    ++k;
    // Checked before the list is sized: the last position must be in the file.
    if (count > 0)
        require(k + count - 1, 8);
    // Element 0 is a zero filler so the list is 1-based like the record's own; a count of 0 gives
    // a one-element vector.
    positions.assign(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i, ++k) {
        const double position = GetDouble(data.constData() + k * kLongitudRegistroGuias, 0);
        // A guide must be somewhere on the page: an infinity or a NaN is a damaged file.
        if (!std::isfinite(position))
            RaiseDamaged();
        positions[static_cast<size_t>(i)] = position;
    }
}

} // namespace

QByteArray EncodeGuideFile(const Preferencias& pref)
{
    const Integer h = std::max<Integer>(pref.nguiash, 0);
    const Integer v = std::max<Integer>(pref.nguiasv, 0);
    if ((h > 0 && pref.guiash.size() <= static_cast<size_t>(h)) || (v > 0 && pref.guiasv.size() <= static_cast<size_t>(v)))
        rt::Raise(rt::ErrSubscriptOutOfRange);
    // One record per position plus the two count records: 2 horizontal and 1 vertical guides give
    // 5 records, 640 bytes.
    QByteArray out(static_cast<qsizetype>(h + v + 2) * kLongitudRegistroGuias, '\0');
    char* record = out.data();
    EncodeRun(record, h, pref.guiash);
    EncodeRun(record, v, pref.guiasv);
    return out;
}

void DecodeGuideFile(const QByteArray& data, Preferencias& pref)
{
    Integer h = 0, v = 0;
    std::vector<double> horizontal, vertical;
    qint64 k = 0;
    DecodeRun(data, k, h, horizontal);
    DecodeRun(data, k, v, vertical);
    pref.nguiash = h;
    pref.guiash = std::move(horizontal);
    pref.nguiasv = v;
    pref.guiasv = std::move(vertical);
}

void ExportGuideFile(const QString& path, const Preferencias& pref)
{
    WriteFileAtomically(path, EncodeGuideFile(pref));
}

void ImportGuideFile(const QString& path, Preferencias& pref)
{
    rt::NamingFailures(path, [&] { DecodeGuideFile(rt::ReadRegularFile(path, kMaxGuideFileBytes), pref); });
}
