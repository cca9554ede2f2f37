#include "imaging/demosaic/RowWavefront.h"

#include <algorithm>

namespace gravimund::demosaic {

void RunRowWavefront(int rows, int chunk, std::span<const WavefrontStep> steps)
{
    int lastLag = 0;
    for (const WavefrontStep& step : steps)
        lastLag = std::max(lastLag, step.lag);
    for (int front = 0; front < rows + lastLag; front += chunk) {
        for (const WavefrontStep& step : steps) {
            const int first = std::max(front - step.lag, 0), end = std::min(front + chunk - step.lag, rows);
            if (first < end)
                step.rows(first, end);
        }
    }
}

} // namespace gravimund::demosaic
