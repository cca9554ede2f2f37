#include "imaging/base/KehrwertTabelle.h"

#include <memory>

float* KehrwertTabelle()
{
    // A function-local static is built exactly once even when two threads ask first together.
    static const std::unique_ptr<float[]> table = [] {
        auto built = std::make_unique<float[]>(kKehrwertTabelleLength);
        built[0] = 1.0f;
        for (int i = 1; i < kKehrwertTabelleLength; ++i)
            built[i] = 1.0f / static_cast<float>(i);
        return built;
    }();
    return table.get();
}
