#pragma once
// Element i of a 1-based array kept in a vector: an index with no element raises
// 9 (subscript out of range), which the handlers report, instead of reading past
// the array.

#include "runtime/errors.h"

template <class V>
auto& Elemento(V& v, long long i)
{
    if (i < 0 || i >= static_cast<long long>(v.size()))
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return v[static_cast<size_t>(i)];
}
