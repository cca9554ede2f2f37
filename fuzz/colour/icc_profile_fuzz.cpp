#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ICCProfileFarbtransformationsInterface1.h"

// Any bytes offered as a profile are opened, linked alone and with themselves, and applied to
// a triple and a small image without a crash, an over-read, a leak or a hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const int links : {1, 2}) {
        ICCProfileFarbtransformationsInterface1 icc;
        for (int i = 0; i < links; ++i) {
            icc.AddXformSpeicher(data, static_cast<unsigned>(size), i, 0, 0, 0);
        }
        icc.Begin();
        double x = 0, y = 0, z = 0;
        icc.TransformationTripel(0.25, 0.5, 0.75, x, y, z);
        std::vector<std::uint16_t> samples = {0, 100, 255, 40, 7, 255, 128, 0, 1, 2, 3, 255};
        CI2Matrix planes[3];
        for (int c = 0; c < 3; ++c) {
            planes[c].Init(2, 2, samples.data() + 4 * c);
        }
        icc.TransformationBild(&planes[0], &planes[1], &planes[2], 255);
    }
    return 0;
}
