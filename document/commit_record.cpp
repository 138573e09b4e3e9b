/*
 * Writes and reads a line-based record of files to be put in place. It holds a header, the entry
 * count, then five lines per entry: the percent-encoded target path, a temporary sibling tag, an
 * optional kept tag, the size and a lowercase SHA-256. Decoding accepts only the exact bytes the
 * encoder would write and returns nullopt for anything else.
 */
#include "document/commit_record.h"

#include <QList>

#include <limits>

namespace {

const QByteArray kHeader = QByteArrayLiteral("commit 1");
constexpr int kLinesPerEntry = 5;
// Bytes a path keeps as they are; every other is written as %XX, so that no path
// can hold a line end.
const QByteArray kPathSafe = QByteArrayLiteral("/");

QByteArray EncodePath(const QByteArray& path)
{
    return path.toPercentEncoding(kPathSafe);
}

// A whole number written as the encoder writes it: digits, no sign, no leading zero.
std::optional<qint64> Count(const QByteArray& text, qint64 max)
{
    // Eighteen digits at most keep n * 10 from overflowing qint64; "007" and "" are refused, while
    // "0" is accepted.
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    qint64 n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > max)
        return std::nullopt;
    return n;
}

bool IsSha256(const QByteArray& text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

QByteArray SiblingTag(quint32 n)
{
    return QByteArray::number(n, 36);
}

// The round trip refuses every other spelling of the same number: "0a" reads as 10, but 10 is
// written "a".
bool IsSiblingTag(const QByteArray& tag)
{
    bool ok = false;
    const qulonglong n = tag.toULongLong(&ok, 36);
    return ok && n <= std::numeric_limits<quint32>::max() && SiblingTag(static_cast<quint32>(n)) == tag;
}

QByteArray EncodeCommitRecord(const CommitRecord& record)
{
    QByteArray out = kHeader + '\n' + QByteArray::number(qulonglong(record.entries.size())) + '\n';
    for (const CommitRecord::Entry& e : record.entries) {
        out += EncodePath(e.target) + '\n';
        out += e.temporary + '\n';
        out += e.kept + '\n';
        out += QByteArray::number(e.size) + '\n';
        out += e.sha256 + '\n';
    }
    return out;
}

std::optional<CommitRecord> DecodeCommitRecord(const QByteArray& bytes)
{
    // The final line end makes split yield one empty element after it, which is then dropped.
    if (bytes.size() > kMaxCommitRecordBytes || !bytes.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    if (lines.size() < 2 || lines[0] != kHeader)
        return std::nullopt;
    const std::optional<qint64> count = Count(lines[1], qint64(kMaxCommitRecordEntries));
    // A record of no entries is refused, and the line count must match the stated count exactly.
    if (!count || *count == 0 || lines.size() != 2 + *count * kLinesPerEntry)
        return std::nullopt;
    CommitRecord record;
    for (qsizetype k = 0; k < *count; ++k) {
        const qsizetype at = 2 + k * kLinesPerEntry;
        CommitRecord::Entry e;
        e.target = QByteArray::fromPercentEncoding(lines[at]);
        // Written one way only: whatever reads back differently was not written here.
        if (!e.target.startsWith('/') || e.target.contains('\0') || EncodePath(e.target) != lines[at])
            return std::nullopt;
        e.temporary = lines[at + 1];
        e.kept = lines[at + 2];
        // The kept tag may be empty, but it may never equal the temporary one.
        if (!IsSiblingTag(e.temporary) || (!e.kept.isEmpty() && !IsSiblingTag(e.kept)) || e.kept == e.temporary)
            return std::nullopt;
        const std::optional<qint64> size = Count(lines[at + 3], std::numeric_limits<qint64>::max() / 2);
        if (!size || !IsSha256(lines[at + 4]))
            return std::nullopt;
        e.size = *size;
        e.sha256 = lines[at + 4];
        // Each entry is compared with all those before it, so the work is quadratic in the count,
        // which Count bounds by kMaxCommitRecordEntries.
        for (const CommitRecord::Entry& before : record.entries)
            if (before.target == e.target)
                return std::nullopt; // one file put in place twice
        record.entries.push_back(std::move(e));
    }
    return record;
}
