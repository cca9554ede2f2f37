/*
 * Translates numeric codes through constant pair tables with one linear search, where each public
 * function joins a table to its own fallback, so that driver result 9 becomes 3 while 7, which has
 * no pair, becomes 1.
 */
#include "camaccess/api/CodeMaps.h"

#include <span>

namespace vyk::lumbrix {

namespace {

struct Pair {
    std::int32_t key;
    std::int32_t value;
};

constexpr Pair kDriverMap[] = {{0, 0},   {1, 1},   {2, 19},  {10, 4},  {9, 3},   {13, 9},
                               {12, 26}, {24, 27}, {14, 21}, {16, 11}, {5, 2},   {28, 22},
                               {15, 25}, {32, 42}, {31, 48}, {6, 10},  {19, 50}, {26, 46}};
constexpr Pair kTransferEventMap[] = {{0, 0}, {1, 1}, {2, 2}};
// Code 1 and the fallback for unlisted codes both give 36, so a caller cannot tell them apart.
constexpr Pair kProcessingMap[] = {{0, 0}, {1, 36}, {2, 17}, {3, 37}, {4, 38}, {5, 39}, {6, 40}};

std::int32_t lookUp(std::span<const Pair> map, std::int32_t key, std::int32_t fallback)
{
    for (const Pair& pair : map) {
        if (pair.key == key) {
            return pair.value;
        }
    }
    return fallback;
}

}  // namespace

std::int32_t MapDriverResult(std::int32_t driverResult) { return lookUp(kDriverMap, driverResult, 1); }
std::int32_t MapTransferEvent(std::int32_t event) { return lookUp(kTransferEventMap, event, 256); }
std::int32_t MapProcessingResult(std::int32_t result) { return lookUp(kProcessingMap, result, 36); }

}  // namespace vyk::lumbrix
