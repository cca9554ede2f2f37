/*
 * Computes the light at any point of a fixed test scene from plain geometry, without a stored
 * image. SceneRadiance asks the chart, star, scale and cells in turn, and the first that covers
 * the point decides the colour; the background fills the rest. Each shape function writes its
 * output only when it returns true. The chart fields are worked out once into a table that both
 * the drawing and ChartPatches use, so callers compare against exactly what is drawn.
 */
#include "platform/simulation/SyntheticScene.h"

#include <cmath>
#include <numbers>

namespace vyk::simulation {

namespace {

constexpr Rgb kBackground{0.92, 0.90, 0.85};  // the lamp through an empty slide, a little warm
constexpr Rgb kChartFrame{0.04, 0.04, 0.04};
constexpr Rgb kInk{0.06, 0.06, 0.07};

// The chart's field colours as 8-bit sRGB values of a common 24-field chart, read row by row.
constexpr int kChartSrgb[24][3] = {
    {115, 82, 68},   {194, 150, 130}, {98, 122, 157},  {87, 108, 67},   {133, 128, 177}, {103, 189, 170},
    {214, 126, 44},  {80, 91, 166},   {193, 90, 99},   {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
    {56, 61, 150},   {70, 148, 73},   {175, 54, 60},   {231, 199, 31},  {187, 86, 149},  {8, 133, 161},
    {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},    {52, 52, 52},
};

constexpr double kChartLeft = 0.04;
constexpr double kChartTop = 0.04;
// Six columns and four rows put the chart at x 0.04 to 0.46 and y 0.04 to 0.32.
constexpr double kCell = 0.07;    // pitch of the fields
// Taken off every side, so two neighbouring fields are 0.016 apart.
constexpr double kBorder = 0.008; // dark frame around each field

// Undoes the sRGB curve, since the scene holds linear light: 200 becomes about 0.58, not 0.78. The
// lowest values use the curve's straight part.
double linear(int srgb)
{
    const double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<ChartPatch, 24> makePatches()
{
    std::array<ChartPatch, 24> patches{};
    for (int i = 0; i < 24; ++i) {
        const double left = kChartLeft + (i % 6) * kCell + kBorder;
        const double top = kChartTop + (i / 6) * kCell + kBorder;
        patches[i] = {left, top, left + kCell - 2 * kBorder, top + kCell - 2 * kBorder,
                      {linear(kChartSrgb[i][0]), linear(kChartSrgb[i][1]), linear(kChartSrgb[i][2])}};
    }
    return patches;
}

// May be filled at program start rather than at compile time, so static initialisers in other
// files must not rely on it.
const std::array<ChartPatch, 24> kPatches = makePatches();

bool chart(double x, double y, Rgb& out)
{
    if (x < kChartLeft || y < kChartTop || x >= kChartLeft + 6 * kCell || y >= kChartTop + 4 * kCell) {
        return false;
    }
    // The bounds check above keeps both differences non-negative, so the cast rounds down. Point
    // (0.20, 0.12) gives column 2 and row 1, field 8, whose inside starts at (0.188, 0.118), so it
    // gets the field's colour and not the frame's.
    const int column = static_cast<int>((x - kChartLeft) / kCell);
    const int row = static_cast<int>((y - kChartTop) / kCell);
    const ChartPatch& p = kPatches[static_cast<std::size_t>(row * 6 + column)];
    out = x >= p.left && x < p.right && y >= p.top && y < p.bottom ? p.colour : kChartFrame;
    return true;
}

// A sector star: 36 dark and bright sectors, finer towards its centre.
bool star(double x, double y, Rgb& out)
{
    constexpr double kCx = 0.74, kCy = 0.2, kRadius = 0.15;
    const double dx = x - kCx, dy = y - kCy;
    const double r2 = dx * dx + dy * dy;
    if (r2 > kRadius * kRadius) {
        return false;
    }
    // A dark ring 0.004 wide closes the star at its rim.
    if (r2 > (kRadius - 0.004) * (kRadius - 0.004)) {
        out = kInk;
        return true;
    }
    const double angle = std::atan2(dy, dx) + std::numbers::pi;
    // The angle runs from 0 to a full turn, 10 degrees a sector. Exactly a full turn gives 36,
    // which is even and so dark like sector 0, where it belongs. An odd number of sectors would
    // break the alternation there.
    const int sector = static_cast<int>(angle / (2 * std::numbers::pi) * 36);
    out = sector % 2 == 0 ? kInk : Rgb{0.88, 0.88, 0.88};
    return true;
}

// A stage micrometer: 1 mm in 100 divisions, longer ticks every 5 and 10, and a base line.
bool scale(double x, double y, Rgb& out)
{
    constexpr double kLeft = 0.08, kPitch = 0.0084, kBase = 0.47;
    constexpr double kTick = 0.0016;
    if (y < kBase - 0.032 || y > kBase + 0.002 || x < kLeft - kTick || x > kLeft + 100 * kPitch + kTick) {
        return false;
    }
    if (y >= kBase - 0.0015 && x >= kLeft && x <= kLeft + 100 * kPitch) {
        out = kInk;
        return true;
    }
    // Only the nearest division can cover the point. At x = 0.1225 that is n = 5, centred on
    // 0.122; the distance 0.0005 is within half a tick, so the point is ink from y = 0.448 down to
    // the base line.
    const int n = static_cast<int>(std::lround((x - kLeft) / kPitch));
    if (n < 0 || n > 100 || std::fabs(x - (kLeft + n * kPitch)) > kTick / 2) {
        // Between ticks the point is left to the next shape, so the scale has no ground of its
        // own.
        return false;
    }
    const double length = n % 10 == 0 ? 0.032 : n % 5 == 0 ? 0.022 : 0.012;
    if (y < kBase - length) {
        return false;
    }
    out = kInk;
    return true;
}

// The nucleus must lie inside the cell's radius: points outside the cell are skipped before the
// nucleus is tested, so a part sticking out would not be drawn.
struct CellShape {
    double cx, cy, radius;
    double nx, ny, nucleus;  // the nucleus, off the cell's centre
    Rgb colour;
};

constexpr Rgb kCytoplasm{0.82, 0.55, 0.62};
constexpr CellShape kCells[] = {
    {0.12, 0.60, 0.050, 0.13, 0.59, 0.020, {0.30, 0.12, 0.45}},
    {0.27, 0.64, 0.060, 0.25, 0.66, 0.024, {0.10, 0.16, 0.55}},
    {0.43, 0.58, 0.045, 0.44, 0.57, 0.018, {0.55, 0.08, 0.12}},
    {0.58, 0.66, 0.055, 0.60, 0.67, 0.022, {0.08, 0.40, 0.18}},
    {0.74, 0.59, 0.050, 0.73, 0.58, 0.021, {0.30, 0.12, 0.45}},
    {0.89, 0.65, 0.045, 0.90, 0.64, 0.017, {0.10, 0.16, 0.55}},
    {0.20, 0.38, 0.030, 0.20, 0.38, 0.012, {0.55, 0.08, 0.12}},
    {0.55, 0.38, 0.032, 0.56, 0.37, 0.013, {0.08, 0.40, 0.18}},
};

bool cells(double x, double y, Rgb& out)
{
    for (const CellShape& c : kCells) {
        const double dx = x - c.cx, dy = y - c.cy;
        const double r2 = dx * dx + dy * dy;
        if (r2 > c.radius * c.radius) {
            continue;
        }
        const double nx = x - c.nx, ny = y - c.ny;
        if (nx * nx + ny * ny <= c.nucleus * c.nucleus) {
            out = c.colour;
        } else {
            // The membrane a little darker than the inside.
            const double edge = std::sqrt(r2) / c.radius;
            // The outer tenth of the radius counts as membrane.
            const double shade = edge > 0.9 ? 0.7 : 1.0;
            out = {kCytoplasm[0] * shade, kCytoplasm[1] * shade, kCytoplasm[2] * shade};
        }
        return true;
    }
    return false;
}

}  // namespace

Rgb SceneRadiance(double x, double y)
{
    Rgb out = kBackground;
    // The shapes do not overlap as they are placed now; if one is moved onto another, this order
    // decides which is on top.
    if (chart(x, y, out) || star(x, y, out) || scale(x, y, out) || cells(x, y, out)) {
        return out;
    }
    return kBackground;
}

// The span views the static table, field i being column i % 6 of row i / 6.
std::span<const ChartPatch> ChartPatches() { return kPatches; }

}  // namespace vyk::simulation
