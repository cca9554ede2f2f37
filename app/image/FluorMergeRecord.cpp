#include "app/image/FluorMergeRecord.h"

#include <algorithm>

void FluorMergeRecord::Assign(const FluorMergeRecord& other)
{
    count = std::clamp(other.count, 0, kMaxChannels);
    for (int array = 0; array < 3; ++array) {
        std::copy_n(other.values[array], count, values[array]);
    }
}
