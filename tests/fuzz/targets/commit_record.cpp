// The reader of the record a save of several files leaves while it renames them:
// a record it takes names only hidden siblings of absolute paths (of any bytes but
// NUL: a folder's name may hold a line end, which the record holds escaped), and
// written again it reads back the same, byte for byte.

#include "document/commit_record.h"
#include "fuzz/fuzz_target.h"

FUZZ_TARGET(commit_record)
{
    const std::optional<CommitRecord> record = DecodeCommitRecord(fuzz::Bytes(data, size));
    if (!record)
        return;
    FUZZ_CHECK(!record->entries.empty() && record->entries.size() <= kMaxCommitRecordEntries);
    for (const CommitRecord::Entry& e : record->entries) {
        FUZZ_CHECK(e.target.startsWith('/') && !e.target.contains('\0'));
        FUZZ_CHECK(IsSiblingTag(e.temporary) && !e.temporary.contains('/'));
        FUZZ_CHECK(e.kept.isEmpty() || (IsSiblingTag(e.kept) && !e.kept.contains('/')));
        FUZZ_CHECK(e.size >= 0 && e.sha256.size() == 64);
    }
    const QByteArray written = EncodeCommitRecord(*record);
    FUZZ_CHECK(written == fuzz::Bytes(data, size));
    FUZZ_CHECK(DecodeCommitRecord(written) == record);
}
