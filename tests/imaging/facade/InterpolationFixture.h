#pragma once
// A facade with a mosaic of a known scene and output planes of the region's size, and readers of
// the facade's step table.
#include <string>
#include <utility>
#include <vector>

#include "FacadeFixture.h"
#include "imaging/facade/ZaleqResults.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace facade_test {

using demosaic_test::Plane;
using demosaic_test::RgbPlanes;

struct Frame {
    Frame(Plane mosaicPlane, CBereich_Offset area) : mosaic(std::move(mosaicPlane)), region(area), out(area) {}

    Plane mosaic;
    CBereich_Offset region;
    RgbPlanes out;
};

// The colour ramps over rows × columns, the whole mosaic as region.
inline Frame RampFrame(int rows, int cols, int bayerOffset = 0)
{
    return Frame(demosaic_test::Mosaic(demosaic_test::ColourRamps(rows, cols, 16383), bayerOffset),
                 demosaic_test::Region(0, 0, rows - 1, cols - 1, bayerOffset));
}

inline Frame FlatFrame(int rows, int cols, uint16_t value)
{
    return Frame(Plane(rows, cols, value), demosaic_test::Region(0, 0, rows - 1, cols - 1, 0));
}

// The three output planes' samples, red, green, blue.
inline std::vector<uint16_t> Samples(const RgbPlanes& planes)
{
    std::vector<uint16_t> all = planes.red.samples();
    all.insert(all.end(), planes.green.samples().begin(), planes.green.samples().end());
    all.insert(all.end(), planes.blue.samples().begin(), planes.blue.samples().end());
    return all;
}

struct StepEntry {
    int step;
    std::string text;
    bool operator==(const StepEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const StepEntry& entry)
{
    return out << entry.step << " \"" << entry.text << "\"";
}

inline std::vector<StepEntry> Steps(const CTimeTable& table)
{
    std::vector<StepEntry> steps;
    for (int i = 0; i < table.count; ++i)
        steps.push_back({table.stepNumbers[i], table.names[i]});
    return steps;
}

// The entry texts up to their " : ".
inline std::vector<std::string> StepNames(const CTimeTable& table)
{
    std::vector<std::string> names;
    for (const StepEntry& entry : Steps(table))
        names.push_back(entry.text.substr(0, entry.text.find(" : ")));
    return names;
}

class InterpolationTest : public FacadeTest {
protected:
    int Interpolate(int code, Frame& frame)
    {
        return facade.Interpolate(code, &frame.region, &frame.mosaic.matrix, &frame.out.red.matrix,
                                  &frame.out.green.matrix, &frame.out.blue.matrix);
    }
    int Einfach(int code, Frame& frame)
    {
        return facade.InterpolateEinfach(code, &frame.region, &frame.mosaic.matrix, &frame.out.red.matrix,
                                         &frame.out.green.matrix, &frame.out.blue.matrix);
    }
    void SetBorderMode(int mode)
    {
        int ints[20] = {};
        double doubles[20] = {};
        facade.GetParameter(2000, ints, doubles);
        ints[8] = mode;
        facade.SetParameter(2000, ints, doubles);
    }
};

}  // namespace facade_test
