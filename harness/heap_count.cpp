// The replaced global operator new and delete. Sizes are taken from the allocator itself
// (malloc_usable_size), so the sized and unsized forms of delete agree.
#include "harness/heap_count.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// These have constant initial values, so they are ready before any constructor of a global object
// allocates.
std::atomic<std::int64_t> live_bytes{0};
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> frees{0};

// Adds the block's usable size, which may exceed the size asked for. release() asks the same
// question of the same pointer, so the two cancel: a request for 10 bytes that gets 24 adds 24 and
// later takes 24 away. Relaxed order is enough, as the counters guard no other data.
void note_allocation(void* p)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    live_bytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which the operators would take for a failure, while new must give
    // a real pointer even for size 0.
    void* p = std::malloc(size ? size : 1);
    if (p) note_allocation(p);
    return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t align)
{
    void* p = nullptr;
    // posix_memalign refuses an alignment below the size of a pointer: with 8-byte pointers, 4 is
    // raised to 8 and 64 stays as it is.
    const std::size_t a = static_cast<std::size_t>(align) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(align);
    if (posix_memalign(&p, a, size ? size : 1) != 0) return nullptr;
    note_allocation(p);
    return p;
}

// Every form of delete ends here, the aligned ones too, because memory from posix_memalign is also
// given back with free.
void release(void* p) noexcept
{
    if (!p) return;
    frees.fetch_add(1, std::memory_order_relaxed);
    // The size has to be read before the free, since afterwards the pointer may no longer be asked
    // about.
    live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

// ---- The replaced operators -------------------------------------------------------------

void* operator new(std::size_t size)
{
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms pass the null on instead of throwing; a failed request is not counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align)
{
    if (void* p = allocate_aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    if (void* p = allocate_aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return allocate_aligned(size, align);
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

// ---- Figures ----------------------------------------------------------------------------

namespace harness {

// The three counters are read one after another, so the figures may not match exactly while other
// threads allocate. allocations minus frees gives the blocks still held: 120 and 100 leave 20.
heap_figures get_heap_figures()
{
    return {live_bytes.load(std::memory_order_relaxed), allocations.load(std::memory_order_relaxed),
            frees.load(std::memory_order_relaxed)};
}

std::int64_t get_resident_bytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long pages = 0;
    long long resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    // statm counts in pages and its second field is the resident part: 3000 pages of 4096 bytes
    // give 12288000.
    return n == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

std::int64_t get_peak_resident_bytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in units of 1024 bytes. The peak covers the whole life of the
    // process and does not fall when memory is freed.
    return static_cast<std::int64_t>(u.ru_maxrss) * 1024;
}

}  // namespace harness
