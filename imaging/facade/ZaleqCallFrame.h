#pragma once
// The frame every processing operation of the facade runs its algorithms in: it marks the run
// with a nesting flag, restarts the step tables with a "Start" entry, prepares the monitor
// (unless an enclosing operation already did), runs the body inside a handler, completes the
// monitor on success, and on failure releases the sieve-moire work planes that the run
// allocated. An int raised inside the body becomes the result; an allocation failure of the
// C++ heap becomes 2 like a raised 2, so no exception leaves the facade.
#include <new>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

class ZaleqCallFrame {
public:
    enum class Kind { Interpolation, Operation };
    // How a successful run ends the monitor: raised to its maximum, or (the green-only
    // interpolation) handed the run's total as processed pixels.
    enum class Completion { CompleteMonitoring, CountTotalAsPixels };

    struct Run {
        Kind kind = Kind::Operation;
        // Entry operations also restart the collecting table.
        bool entry = true;
        int code = 0;
        // The run's region and plane: the "Start" entry carries the region's size, and the
        // progress total is the code's count over them with its border tiles.
        CBereich_Offset* region = nullptr;
        CI2Matrix* plane = nullptr;
        // Progress steps of a second stage that follows the first.
        int extraSteps = 0;
        // The colour interpolation clears the changed flag of its parameter set at the end.
        bool clearsInterpolationSet = false;
        Completion completion = Completion::CompleteMonitoring;
    };

    ZaleqCallFrame(ZaleqInterpolationsInterface1& facade, const Run& run) : facade_(facade), run_(run) {}

    // body() returns the algorithm's result; it may raise an int.
    template <class Body>
    int Execute(Body&& body)
    {
        Begin();
        int result = 0;
        try {
            Prepare();
            result = body();
            Complete();
        } catch (int code) {
            result = code;
            ReleaseRunPlanes();
        } catch (const std::bad_alloc&) {
            result = gravimund::kAllocationFailed;
            ReleaseRunPlanes();
        }
        End();
        return result;
    }

private:
    bool& Flag() const;
    void Begin();
    void Prepare();
    void Complete();
    void ReleaseRunPlanes();
    void End();

    ZaleqInterpolationsInterface1& facade_;
    Run run_;
    bool nested_ = false;
    int total_ = 0;
    bool planesHeldBefore_ = false;
};
