#pragma once
// The error number a piece of code raises, 0 when it raises none.

#include "runtime/errors.h"

#include <utility>

namespace testsupport {

template <class Body>
int ErrorOf(Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (const rt::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace testsupport
