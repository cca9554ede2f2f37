// The noise-reduction sequence with a fuzzed parameter record (vectors of any length, step
// counts and codes of any value) on one and three small planes: no crash, over-read or hang.
// The block values that set the filters' iteration counts and window sizes stay small, as in
// the noise filter target; the rest take any value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/imaging/FuzzReader.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/filters/NoiseReduction.h"

namespace {

int AnyInt(FuzzReader& in)
{
    const int small = in.Word() - 32768;
    return in.Byte() % 4 == 0 ? small * 65536 + in.Word() : small % 300;
}

// One value of a parameter block at its index in the block.
int BlockInt(FuzzReader& in, int index)
{
    if ((index >= 16 && index <= 18) || index == 24 || index == 34 || index == 2)
        return AnyInt(in);
    if (index == 21 || index == 22)
        return in.Range(-1, 3);
    if (index == 23)
        return in.Range(-2, 6);
    return in.Range(-3, 14);
}

ProzessPrm FuzzedRecord(FuzzReader& in)
{
    const int intCount = in.Range(0, 140);
    const int doubleCount = in.Range(0, 50);
    std::vector<int> ints(intCount);
    for (int i = 0; i < intCount; ++i) {
        if (i < 100)
            ints[i] = BlockInt(in, i % 50);
        else if (i == 100)
            ints[i] = in.Byte() % 8 == 0 ? AnyInt(in) : in.Range(-2, 4);
        else
            ints[i] = in.Byte() % 8 == 0 ? AnyInt(in) : in.Range(-2, 21);
    }
    std::vector<double> doubles(doubleCount);
    for (double& value : doubles)
        value = in.Real(400.0);
    ProzessPrm record;
    record.Init(0, nullptr, intCount, ints.data(), doubleCount, doubles.data(), "fuzz");
    return record;
}

std::vector<unsigned short> FuzzedPlane(FuzzReader& in, int samples)
{
    std::vector<unsigned short> plane(samples);
    for (unsigned short& s : plane)
        s = static_cast<unsigned short>(in.Byte() % 4 == 0 ? in.Word() : in.Word() % 16384);
    return plane;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(16383));
    FuzzReader in(data, size);
    ProzessPrm record = FuzzedRecord(in);
    const int width = in.Range(1, 12);
    const int height = in.Range(1, 12);
    const int samples = width * height;
    CCAP_NoiseFilter step(facade.get());
    NoiseReduction sequence(&step);
    std::vector<unsigned short> planes[6];
    for (std::vector<unsigned short>& plane : planes)
        plane = FuzzedPlane(in, samples);
    int result = 0;
    if (in.Byte() % 2 == 0)
        result = sequence.ProzessFilter(&record, width, height, planes[0].data(), planes[3].data(), nullptr);
    else
        result = sequence.ProzessFilter(&record, width, height, planes[0].data(), planes[1].data(), planes[2].data(),
                                        planes[3].data(), planes[4].data(), planes[5].data(), nullptr);
    if (result != 0)
        std::abort();
    return 0;
}
