#pragma once
// Small images for the general algorithm object's tests: a plane over given samples, and the
// object itself.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "FilterImage.h"
#include "imaging/algorithms/BildAlgorithmenInterface.h"

namespace gravimund::test {

using Samples = std::vector<uint16_t>;

inline FilterImage Image(int rows, int cols, std::initializer_list<int> values)
{
    FilterImage image(rows, cols);
    std::transform(values.begin(), values.end(), image.samples.begin(), [](int v) { return static_cast<uint16_t>(v); });
    return image;
}

inline std::unique_ptr<BildAlgorithmenInterface> NewObject()
{
    return std::unique_ptr<BildAlgorithmenInterface>(CreateBildAlgorithmenInterface(16383));
}

}  // namespace gravimund::test
