#pragma once
// The record a save of several files leaves beside the first of them while it
// renames them into place. A save cut short between those renames is found by it,
// and finished or undone from what it names.

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

// What the record of one commit holds, for each file in the order put in place.
struct CommitRecord {
    struct Entry {
        QByteArray target;    // the file written, an absolute path
        QByteArray temporary; // the tag of the hidden sibling holding its new content
        QByteArray kept;      // the tag of the hidden sibling holding its old one; empty: there was none
        qint64 size = 0;      // of the new content
        QByteArray sha256;    // of the new content, 64 lower-case hex digits
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    bool operator==(const CommitRecord&) const = default;
};

// The most files one commit puts in place, and the largest record.
constexpr size_t kMaxCommitRecordEntries = 16;
constexpr qint64 kMaxCommitRecordBytes = 64 * 1024;

// A tag of a hidden sibling: a 32-bit number in base 36, as written (lower case,
// no leading zero).
QByteArray SiblingTag(quint32 n);
bool IsSiblingTag(const QByteArray& tag);

QByteArray EncodeCommitRecord(const CommitRecord& record);
// Nothing unless the bytes are a whole record as EncodeCommitRecord writes one.
std::optional<CommitRecord> DecodeCommitRecord(const QByteArray& bytes);
