/*
 * Passes numbered parameter sets to and from the raw facade and runs its sharpening and noise
 * filters over three colour planes. Outside callers' ids go through NormalizeBvParameterId, while
 * the filter run uses its own fixed ids. Both filters take their settings from the facade, so a
 * set must be changed before the filter that follows it, and the changes remain there afterwards.
 */
#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace vyk::lumbrix {

namespace {

constexpr int kSharpeningSet = 11001;
constexpr int kNoiseSet = 6001;

// Reads a parameter set, changes the listed integers and writes it back; false when the set
// has no such integers.
bool ChangeIntegers(ZaleqInterpolationsInterface& facade, int id, std::initializer_list<std::pair<int, int>> changes)
{
    int integerCount = 0;
    int doubleCount = 0;
    facade.GetParameterLen(id, &integerCount, &doubleCount);
    // A negative count would turn into a huge size in the cast, so it is raised to zero.
    std::vector<int> integers(static_cast<std::size_t>(std::max(integerCount, 0)));
    std::vector<double> doubles(static_cast<std::size_t>(std::max(doubleCount, 0)));
    // Every index is checked before the set is read or written, so a refusal changes nothing. The
    // noise change reaches index 34 and therefore needs at least 35 integers.
    for (const auto& [index, value] : changes) {
        if (index >= integerCount) {
            return false;
        }
    }
    facade.GetParameter(id, integers.data(), doubles.data());
    for (const auto& [index, value] : changes) {
        integers[static_cast<std::size_t>(index)] = value;
    }
    facade.SetParameter(id, integers.data(), doubles.data());
    return true;
}

}  // namespace

// Works in two steps: with either buffer null it asks for the lengths, and with both given it
// fetches the values and leaves the counts alone. Callers size their buffers from the first call.
std::int32_t CBildverarbeitung::GetBvParameter(std::int32_t id, std::int32_t* integers, std::int32_t* integerCount,
                                               double* doubles, std::int32_t* doubleCount)
{
    auto hold = Hold();
    if (!m_pRawFacade) {
        return 2;
    }
    const int set = NormalizeBvParameterId(id);
    if (integers && doubles) {
        m_pRawFacade->GetParameter(set, integers, doubles);
    } else {
        m_pRawFacade->GetParameterLen(set, integerCount, doubleCount);
    }
    return 0;
}

// No lengths are passed, so both arrays must be as long as GetBvParameter reports for the same id.
std::int32_t CBildverarbeitung::SetBvParameter(std::int32_t id, std::int32_t* integers, double* doubles)
{
    auto hold = Hold();
    if (!m_pRawFacade) {
        return 2;
    }
    m_pRawFacade->SetParameter(NormalizeBvParameterId(id), integers, doubles);
    return 0;
}

// The planes are taken as 16-bit samples, and settings[0] is not read here. Any failure gives 1,
// and one in the noise part comes after the sharpening has already run.
std::int32_t CBildverarbeitung::FilterRgbPlanes(LUMX_IMAGE& image, const std::array<std::int32_t, 3>& settings)
{
    auto hold = Hold();
    if (!m_pRawFacade || !image.Red || !image.Green || !image.Blue) {
        return 1;
    }
    ZaleqInterpolationsInterface& facade = *m_pRawFacade;
    if (!ChangeIntegers(facade, kSharpeningSet, {{0, settings[1]}, {1, settings[2]}})) {
        return 1;
    }
    const auto rows = static_cast<int>(image.Height);
    const auto columns = static_cast<int>(image.Width);
    CI2Matrix planes[3];
    planes[0].Init(rows, columns, static_cast<std::uint16_t*>(image.Red));
    planes[1].Init(rows, columns, static_cast<std::uint16_t*>(image.Green));
    planes[2].Init(rows, columns, static_cast<std::uint16_t*>(image.Blue));
    if (facade.SchaerfeFilterRGB(-1, &planes[0], &planes[1], &planes[2]) != 0) {
        return 1;
    }
    if (!ChangeIntegers(facade, kNoiseSet, {{31, 2}, {32, 1}, {33, 1}, {34, 128}})) {
        return 1;
    }
    return facade.RauschFilterRGB(6017, &planes[0], &planes[1], &planes[2]) == 0 ? 0 : 1;
}

}  // namespace vyk::lumbrix
