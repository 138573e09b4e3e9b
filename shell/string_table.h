#pragma once
// The string table's data file: one entry per line, "id<TAB>text", UTF-8.
// Lines that are empty or start with '#' are comments; inside a text "\n" is a
// line break, "\t" a tab and "\\" a backslash. Ids are 16-bit and positive.

#include <QByteArrayView>
#include <QString>

#include <vector>

struct StringTableEntry {
    int id = 0;
    QString text;
};

// Every entry of the text in file order (a repeated id is kept, so that a check can
// see it). A line that is not a comment and not a valid entry is skipped; its
// 1-based line number goes to malformedLines when given.
std::vector<StringTableEntry> ParseStringTable(QByteArrayView utf8, std::vector<int>* malformedLines = nullptr);

// Every entry of the table files compiled into the program (":/strings/*.tsv",
// in file-name order), as ParseStringTable gives them.
std::vector<StringTableEntry> CompiledStringTableEntries(std::vector<QString>* problems = nullptr);
