/*
 * Replaces the global new and delete so that a ScopedAllocationCounter can count allocations made
 * on its own thread. Its constructor zeroes the shared count and arms a thread-local flag, every
 * new variant calls noteAllocation, and the destructor disarms the flag. Only armed threads add to
 * the count. Each delete calls free, because each new here gets its memory from malloc or
 * aligned_alloc.
 */
#include "support/AudioThreadAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Per thread, so another thread's allocations are not counted while a counter lives.
thread_local bool armed = false;
std::atomic<long> count { 0 };

void noteAllocation() noexcept
{
    if (armed)
        count.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

namespace velmora::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
{
    // Zeroed before arming, so each counter starts from 0.
    count.store (0);
    armed = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { armed = false; }

long ScopedAllocationCounter::allocations() const noexcept { return count.load(); }
} // namespace velmora::test

// Replacing the global allocation functions lets tests count heap use on the
// thread that runs the audio callback while a counter is armed.
void* operator new (std::size_t size)
{
    noteAllocation();
    // malloc (0) may return null, which would throw here, so a zero-size request asks for 1 byte.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment; for example, 100 bytes at 64
    // is rounded up to 128.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
