#pragma once

// Camera ids of the simulator's cameras and the records the camera-access tests hand in.

#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <initializer_list>
#include <vector>

namespace vyk::lumbrix::testing {

struct Id {
    uint32_t lo;
    uint32_t hi;
};

// The id of a camera of the model table: vendor and model code, unit 1 unless given.
inline Id MakeId(uint32_t vendor, uint32_t model, uint32_t unit = 1)
{
    return {((model & 0xFFFF) << 16) | (unit & 0xFFFF), (vendor << 8) | ((model >> 16) & 0xFF)};
}

// A processing record with the step list, the window and the binning.
inline LumxProcessingParameters Processing(std::initializer_list<int32_t> steps, int32_t x, int32_t y, int32_t w,
                                           int32_t h, int32_t binning = 1)
{
    LumxProcessingParameters p{};
    int i = 0;
    for (int32_t step : steps) {
        p.LumxStepList[i++] = step;
    }
    p.WindowX = x;
    p.WindowY = y;
    p.WindowWidth = w;
    p.WindowHeight = h;
    p.Binning = binning;
    for (double& factor : p.BayerFactors) {
        factor = 1.0;  // raw factors that keep the samples
    }
    return p;
}

// A frame of the given size with a type-17 header (20 words) of 12 bits, exposure 0x030201
// and frame number 0x105, then the samples level(x, y).
template <class Level>
std::vector<uint8_t> HeaderFrame(uint32_t width, uint32_t height, Level&& level)
{
    std::vector<uint16_t> words(20 + std::size_t(width) * height, 0);
    words[0] = 0xFFFF;
    words[1] = 17;
    words[2] = 20;
    words[6] = 5;
    words[7] = 1;
    words[16] = 1;
    words[17] = 2;
    words[18] = 3;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            words[20 + std::size_t(y) * width + x] = static_cast<uint16_t>(level(x, y));
        }
    }
    std::vector<uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// The samples 700 + i.
inline std::vector<uint8_t> HeaderFrame(uint32_t width, uint32_t height)
{
    return HeaderFrame(width, height, [width](uint32_t x, uint32_t y) { return 700 + (y * width + x) % 1000; });
}

// The recorded calls of one simulator function, oldest first.
inline std::vector<AmbrSimCall> CallsOf(int32_t function)
{
    std::vector<AmbrSimCall> calls;
    for (int32_t i = 0; i < AmbrSim_CallCount(); ++i) {
        AmbrSimCall call{};
        if (AmbrSim_GetCall(i, &call) == 0 && call.Function == function) {
            calls.push_back(call);
        }
    }
    return calls;
}

// Runs `action` on a thread of its own once the simulator has seen an acquisition start, while
// the test's thread is blocked in the call that started it.
template <class Action>
auto OnceStarted(Action action)
{
    return std::async(std::launch::async, [action] {
        while (CallsOf(AMBR_FN_START_ACQUISITION).empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return action();
    });
}

}  // namespace vyk::lumbrix::testing
