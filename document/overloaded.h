#pragma once
// One visitor from several lambdas, for the variants that list a record's fields.

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Spelled out: not every compiler deduces the lambdas' types of an aggregate yet.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
