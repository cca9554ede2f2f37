#pragma once
// Runs a facade operation's body so that no exception leaves it: an int raised inside (2
// allocation, 5 abort, ...) becomes the result, and so does a failed allocation of the C++ heap.
#include <new>

#include "imaging/facade/ZaleqResults.h"

namespace gravimund {

template <class Body>
int Guarded(Body&& body)
{
    try {
        return body();
    } catch (int result) {
        return result;
    } catch (const std::bad_alloc&) {
        return kAllocationFailed;
    }
}

}  // namespace gravimund
