#pragma once
// The facade operations that other operations call as building blocks: inside another operation
// (the nesting flag set) an int raised by the block passes to the enclosing operation, called
// from outside it becomes the result.
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

namespace gravimund {

template <class Body>
int Block(const ZaleqInterpolationsInterface1& facade, Body&& body)
{
    if (facade.operationRunning)
        return body();
    return Guarded(body);
}

// Sets the nesting flag for an operation's run and gives back what it was, however it ends.
class Nesting {
public:
    explicit Nesting(ZaleqInterpolationsInterface1& facade) : facade_(facade), before_(facade.operationRunning)
    {
        facade.operationRunning = true;
    }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { facade_.operationRunning = before_; }

private:
    ZaleqInterpolationsInterface1& facade_;
    bool before_;
};

}  // namespace gravimund
