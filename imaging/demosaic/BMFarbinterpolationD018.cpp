#include "imaging/demosaic/BMFarbinterpolationD018.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "imaging/demosaic/WorkPlaneAllocation.h"

namespace {

// The stand-ins for the red and blue plane of a green-only run, freed however the run ends; the
// run's red and blue pointers are dropped with them.
class ScratchPlanes {
public:
    explicit ScratchPlanes(BMFarbinterpolationD018& run) : run_(run) {}
    ScratchPlanes(const ScratchPlanes&) = delete;
    ScratchPlanes& operator=(const ScratchPlanes&) = delete;
    ~ScratchPlanes()
    {
        run_.red = nullptr;
        run_.blue = nullptr;
        red.Clear();
        blue.Clear();
    }

    CI2Matrix red;
    CI2Matrix blue;

private:
    BMFarbinterpolationD018& run_;
};

} // namespace

int BMFarbinterpolationD018::InterpolateGruen(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newGreen)
{
    ScratchPlanes scratch(*this);
    CI2Matrix* scratchRed = nullptr;
    CI2Matrix* scratchBlue = nullptr;
    if (newGreen != nullptr) {
        using gravimund::demosaic::CreateWorkPlane;
        if (CreateWorkPlane(scratch.red, newGreen->rows, newGreen->cols) != 0 ||
            CreateWorkPlane(scratch.blue, newGreen->rows, newGreen->cols) != 0) {
            ParameterExit();
            throw 2;
        }
        // The refinement reads the first estimate a little beyond the area that holds it; zeros
        // there keep the green-only run's output the same from call to call.
        for (CI2Matrix* plane : {&scratch.red, &scratch.blue})
            if (plane->data != nullptr)
                std::fill(plane->data, plane->data + static_cast<std::ptrdiff_t>(plane->rows) * plane->cols, 0);
        scratchRed = &scratch.red;
        scratchBlue = &scratch.blue;
    }
    const int init = BeginRun(newRegion, newMosaic, scratchRed, newGreen, scratchBlue);
    if (init != 0)
        return init;
    const WorkPlaneRelease release(*this);
    stepCount = PassesRun() + 3;
    RunIteratedGreen();
    return 0;
}

int BMFarbinterpolationD018::GetMaxSendCountGruen(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    stepCount = PassesRun() + 3 + (smoothingPasses > 0 ? 1 : 0);
    return BMFarbinterpolationD000::GetMaxSendCount(newRegion, newMosaic);
}
