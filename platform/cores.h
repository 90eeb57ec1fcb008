#pragma once
// How many threads a job can keep busy.
#include <cstddef>

namespace kavrin {

// The cores this process may run on: all of them unless it was pinned to some (taskset, a container's share).
std::size_t usableCores();

} // namespace kavrin
