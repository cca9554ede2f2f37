#pragma once
// Runs a facade operation's body so that no exception leaves it: an int raised inside (2
// allocation, 5 abort, ...) becomes the result, and so does a failed allocation of the C++ heap.
// A failure can first be handed to onRaise (which must not raise).
#include <new>

#include "imaging/facade/ZaleqResults.h"

namespace gravimund {

struct NothingOnRaise {
    void operator()() const {}
};

template <class Body, class OnRaise = NothingOnRaise>
int Guarded(Body&& body, OnRaise&& onRaise = {})
{
    try {
        return body();
    } catch (int result) {
        onRaise();
        return result;
    } catch (const std::bad_alloc&) {
        onRaise();
        return kAllocationFailed;
    }
}

// Raises a step's non-zero result, so that the operation's guard returns it.
inline void Require(int result)
{
    if (result != 0)
        throw result;
}

}  // namespace gravimund
