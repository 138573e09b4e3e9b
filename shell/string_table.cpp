/*
 * Turns string-table text into id and text entries, and gathers the entries of every table file
 * compiled in under ":/strings". ParseStringTable splits on '\n' and drops a trailing '\r'. It
 * skips comments, takes the id from the digits before the first tab, and passes the rest to
 * Unescape. Faults are collected rather than raised: bad lines by their number, and a missing or
 * unreadable file by a message.
 */
#include "shell/string_table.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kMaxId = 32767;

QString Unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end stays as it is; "\\" is consumed as a pair, so backslash,
        // backslash, n gives a backslash and an n, not a break.
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[i + 1];
            if (next == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
            if (next == u't') {
                out += u'\t';
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
        }
        out += c; // an unknown escape stays as written
    }
    return out;
}

bool ParseId(QStringView digits, int& id)
{
    // Five digits at most, checked before the loop, so the value never goes past 99999 and cannot
    // overflow an int.
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    // "0" and "40000" are rejected here; leading zeros pass, so "00012" gives 12.
    if (value < 1 || value > kMaxId)
        return false;
    id = value;
    return true;
}

} // namespace

std::vector<StringTableEntry> ParseStringTable(QByteArrayView utf8, std::vector<int>* malformedLines)
{
    std::vector<StringTableEntry> entries;
    const QString text = QString::fromUtf8(utf8);
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        int id = 0;
        // No tab, or a bad id, marks the line malformed. Tabs after the first one belong to the
        // text.
        if (tab < 0 || !ParseId(line.left(tab), id)) {
            if (malformedLines)
                malformedLines->push_back(lineNumber);
            continue;
        }
        // An empty text after the tab is a valid entry.
        entries.push_back({id, Unescape(line.mid(tab + 1))});
    }
    return entries;
}

std::vector<StringTableEntry> CompiledStringTableEntries(std::vector<QString>* problems)
{
    std::vector<StringTableEntry> all;
    const QDir dir(QStringLiteral(":/strings"));
    // Sorted by name, so entries come in file-name order, then in line order within each file.
    const QStringList names = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (names.isEmpty() && problems)
        problems->push_back(QStringLiteral("no string table file is compiled in"));
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (problems)
                problems->push_back(name + QStringLiteral(": cannot be read"));
            continue;
        }
        std::vector<int> malformed;
        std::vector<StringTableEntry> entries = ParseStringTable(file.readAll(), &malformed);
        if (problems) {
            for (int line : malformed)
                problems->push_back(QStringLiteral("%1:%2: not an entry").arg(name).arg(line));
        }
        // Entries are moved in, and the same id found in two files is kept twice.
        all.insert(all.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    return all;
}
