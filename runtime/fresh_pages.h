#pragma once
// Large buffers about to be written whole.

#include <cstddef>

namespace rt {

// Makes the memory pages lying wholly within [data, data + bytes) at once, before
// they are written. Taken one by one as they are first written, each page costs
// the system a fault of its own, which on a virtual machine costs more than
// filling it. Below a megabyte, or where the system cannot, nothing is done: the
// pages are then made as they are written, as always.
void MakePagesNow(void* data, std::size_t bytes);

} // namespace rt
