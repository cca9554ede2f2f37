/*
 * Builds the 50-entry table from three compact arrays that leave out the leading and trailing
 * zeros. The arrays share their first wavelength but not their length, so each lookup checks its
 * own array's bounds.
 */
#include "imaging/colour/XYZSpektrum.h"

#include <array>

namespace {

// Has to agree with the range reported below: (790 − 300) / 10 + 1 = 50.
constexpr int kEntries = 50;
// 360 nm is the first entry that is not zero in every function; 750 nm on is zero again.
constexpr int kFirstListed = 6;

constexpr std::array<double, 39> kX = {
    0,     0,     0.001, 0.004, 0.014, 0.044, 0.134, 0.284, 0.348, 0.336, 0.291, 0.195, 0.096,
    0.032, 0.005, 0.009, 0.064, 0.165, 0.29,  0.433, 0.594, 0.762, 0.916, 1.026, 1.062, 1.003,
    0.854, 0.642, 0.448, 0.283, 0.165, 0.087, 0.047, 0.023, 0.011, 0.006, 0.003, 0.001, 0.001};
constexpr std::array<double, 39> kY = {
    0,     0,     0,     0,     0,     0.001, 0.004, 0.012, 0.023, 0.038, 0.06,  0.091, 0.139,
    0.208, 0.323, 0.503, 0.71,  0.862, 0.954, 0.995, 0.995, 0.952, 0.87,  0.757, 0.631, 0.503,
    0.381, 0.265, 0.175, 0.107, 0.061, 0.032, 0.017, 0.008, 0.004, 0.002, 0.001, 0.001, 0.001};
constexpr std::array<double, 25> kZ = {0.001, 0.002, 0.006, 0.02,  0.068, 0.207, 0.646, 1.386, 1.747,
                                       1.772, 1.669, 1.288, 0.813, 0.465, 0.272, 0.158, 0.078, 0.042,
                                       0.02,  0.009, 0.004, 0.002, 0.002, 0.001, 0.001};

double Entry(const auto& table, int slot)
{
    // Slot 31 (610 nm) gives i = 25: past the end of kZ, hence 0, while kX still gives 1.003.
    const int i = slot - kFirstListed;
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : 0.0;
}

}  // namespace

int InitXYZSpektrum(FarbTripelVektor* v, int& first, int& last, int& step)
{
    first = 300;
    last = 790;
    step = 10;
    v->Create(kEntries);
    // Appending then starts at slot 0 and ends with a count of 50.
    v->SetCount(0);
    for (int slot = 0; slot < kEntries; ++slot)
        v->AddFarbTripel(Entry(kX, slot), Entry(kY, slot), Entry(kZ, slot));
    return 0;
}
