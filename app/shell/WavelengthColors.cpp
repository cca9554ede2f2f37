#include "app/shell/WavelengthColors.h"

namespace {

struct Anchor {
    int wavelength;
    WavelengthRgb rgb;
};

// The fixed rows of the table; the rows between two of them are interpolated per channel.
constexpr Anchor kAnchors[] = {
    {390, {10, 0, 255}},  {420, {7, 0, 255}},   {440, {0, 3, 255}},   {460, {0, 32, 255}},
    {480, {0, 116, 255}}, {490, {0, 208, 255}}, {500, {0, 255, 194}}, {510, {0, 255, 136}},
    {530, {0, 255, 71}},  {550, {28, 255, 0}},  {570, {250, 255, 0}}, {580, {255, 142, 0}},
    {600, {255, 47, 0}},  {620, {255, 16, 0}},  {645, {255, 4, 0}},   {660, {255, 2, 0}},
    {680, {255, 0, 0}},   {690, {255, 0, 0}},
};

// a + (b - a) * step / span, rounded half up.
constexpr std::uint8_t interpolate(int a, int b, int step, int span)
{
    const int twice = 2 * (a * span + (b - a) * step) + span;
    return static_cast<std::uint8_t>(twice / (2 * span));
}

constexpr auto buildTable()
{
    std::array<WavelengthRgb, kLastTableWavelength - kFirstTableWavelength + 1> table{};
    for (std::size_t i = 0; i + 1 < std::size(kAnchors); ++i) {
        const Anchor& from = kAnchors[i];
        const Anchor& to = kAnchors[i + 1];
        const int span = to.wavelength - from.wavelength;
        for (int step = 0; step <= span; ++step) {
            table[from.wavelength + step - kFirstTableWavelength] = {
                interpolate(from.rgb.red, to.rgb.red, step, span),
                interpolate(from.rgb.green, to.rgb.green, step, span),
                interpolate(from.rgb.blue, to.rgb.blue, step, span),
            };
        }
    }
    return table;
}

constexpr auto kTable = buildTable();

static_assert(kAnchors[0].wavelength == kFirstTableWavelength);
static_assert(kAnchors[std::size(kAnchors) - 1].wavelength == kLastTableWavelength);

} // namespace

const std::array<WavelengthRgb, kLastTableWavelength - kFirstTableWavelength + 1>& WavelengthColorTable()
{
    return kTable;
}
