#pragma once
// One visitor from several lambdas, for the variants that list a record's fields.

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
