// The scanner positions come from camera memory and the calibration record from the client:
// any bytes build signal rows inside the table and copy nothing from outside either block.
#include "driver/cameras/ScanPositions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vyk::driver;
    std::array<uint8_t, kScanPositionsSize> block{};
    std::copy_n(data, std::min(size, block.size()), block.begin());
    static SignalSetTable table;
    if (table.Rows() == 0) {
        table.BuildForModel(2);
    }
    for (int32_t code = 0; code <= 5; ++code) {
        const int32_t flag = BuildScanSignals(table, code, 1000, block, 10000);
        const ScanLayout* layout = FindScanLayout(ShotsOfLayoutCode(code));
        if (flag != 0 && (!layout || flag != block[std::size_t(layout->flagOffset)])) {
            __builtin_trap();
        }
    }
    std::array<uint8_t, kCalibrationRecordSize> record{};
    if (size > block.size()) {
        std::copy_n(data + block.size(), std::min(size - block.size(), record.size()), record.begin());
    }
    for (int32_t row = 19; row <= 37; ++row) {
        CopyCalibrationPositions(block, row, record);
    }
    return 0;
}
