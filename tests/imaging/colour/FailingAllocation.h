#pragma once
// Makes one allocation through the global operator new fail (the program that links
// FailingAllocation.cpp replaces operator new and delete).

// While an object lives, the allocation after the next n ones raises std::bad_alloc.
struct FailingAllocation {
    explicit FailingAllocation(long n);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};
