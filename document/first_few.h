#pragma once
// What a reading noted of one kind: the first few, to be named, and how many in
// all, so that what an open says, and what it keeps to say it, stays short however
// much a damaged file holds.

#include <QString>

#include <cstddef>
#include <vector>

template <class T>
struct FirstFew {
    static constexpr size_t kNamed = 5;
    std::vector<T> first;
    qsizetype count = 0;
    void add(const T& item)
    {
        if (first.size() < kNamed)
            first.push_back(item);
        ++count;
    }
    // Makes the item only when it is one of the first: a file can hold millions.
    template <class Make>
    void addMade(Make&& make)
    {
        if (first.size() < kNamed)
            first.push_back(make());
        ++count;
    }
    bool isEmpty() const { return count == 0; }
};

// An item of a file as a message quotes it: a line can hold megabytes, of which a
// message shows the first characters.
inline QString QuotedItem(const QString& item)
{
    constexpr qsizetype kShown = 40;
    return item.size() <= kShown ? item : item.left(kShown) + QStringLiteral("…");
}
