// Heap accounting for the programs that link heap_count.cpp (the soak and the benchmarks):
// it replaces the global operator new and delete, so that every allocation of the game is
// counted and the bytes still held are known at any moment.
#pragma once

#include <cstdint>

namespace harness {

struct heap_figures {
    std::int64_t live_bytes = 0;     // bytes allocated and not yet freed (usable sizes)
    std::uint64_t allocations = 0;   // operator new calls so far
    std::uint64_t frees = 0;         // operator delete calls so far (null pointers aside)
};

// The figures now.
heap_figures get_heap_figures();

// The resident set of the process now, in bytes (0 where it cannot be read).
std::int64_t get_resident_bytes();

// The largest resident set the process has had, in bytes.
std::int64_t get_peak_resident_bytes();

}  // namespace harness
