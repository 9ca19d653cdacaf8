#pragma once

namespace velmora::test
{
// Counts heap allocations made on the constructing thread while it lives.
// Wrap an audio callback in one to prove it does not allocate.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();
    long allocations() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
} // namespace velmora::test
