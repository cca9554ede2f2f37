/*
 * Places the pieces of a multi-shot readout into one caller-owned buffer and evens out the
 * brightness of five phases. AssembleShot chooses the layout by mode: row pairs unpicked from long
 * runs, rows spread five apart, or a straight copy. Mode 3 fills one slot per call, so five calls
 * with different slots complete the buffer. PhaseChannelMeans measures a single 8-bit piece, and
 * five such results form the table EqualizePhases takes. EqualizePhases tells the phase from the
 * row number alone, so it needs the rows already interleaved.
 */
#include "camaccess/processing/MultiShotAssembly.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {
namespace {

constexpr std::size_t kPairRun = 1536;  // 16-bit samples of one row pair
constexpr std::size_t kPairRow = 768;   // samples of one assembled row

void CopyPrefix(std::span<const std::uint8_t> piece, std::span<std::uint8_t> target)
{
    const std::size_t n = std::min(piece.size(), target.size());
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n > 0) {
        std::memcpy(target.data(), piece.data(), n);
    }
}

void StoreSample(const MultiShotBuffer& buffer, std::size_t row, std::size_t column, const std::uint8_t* sample)
{
    const std::size_t offset = (row * kPairRow + column) * 2;
    // The byte test alone is not enough: the last odd sample of a run arrives with column 768,
    // which would land in column 0 of the next row.
    if (row < static_cast<std::size_t>(buffer.rows) && column < kPairRow && offset + 2 <= buffer.bytes.size()) {
        std::memcpy(buffer.bytes.data() + offset, sample, 2);
    }
}

// Even samples of run k go to row r, odd ones to row r + 1 one column on; with exactly 234
// rows the first run's odd samples are row 0 and later runs fill rows 2k − 1 and 2k.
void InterleaveRowPairs(std::span<const std::uint8_t> piece, const MultiShotBuffer& buffer)
{
    const bool shifted = buffer.rows == 234;
    const std::size_t runs = piece.size() / (kPairRun * 2);
    for (std::size_t k = 0; k < runs; ++k) {
        const std::uint8_t* run = piece.data() + k * kPairRun * 2;
        for (std::size_t j = 0; j < kPairRow; ++j) {
            // For run 0, 2k − 1 would wrap below zero; its even samples are dropped. Run 1 then
            // fills rows 1 and 2.
            if (shifted && k == 0) {
                StoreSample(buffer, 0, j, run + (2 * j + 1) * 2);
                continue;
            }
            const std::size_t r = shifted ? 2 * k - 1 : 2 * k;
            StoreSample(buffer, r, j, run + 2 * j * 2);
            StoreSample(buffer, r + 1, j + 1, run + (2 * j + 1) * 2);
        }
    }
}

// Source row i of the piece goes to buffer row first + 5 i, for `count` rows.
void SpreadRows(std::span<const std::uint8_t> piece, std::size_t sourceRow, std::size_t count, std::size_t first,
                const MultiShotBuffer& buffer)
{
    const std::size_t pitch = static_cast<std::size_t>(buffer.rowLength) * static_cast<std::size_t>(buffer.bytesPerSample);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = (sourceRow + i) * pitch;
        const std::size_t to = (first + 5 * i) * pitch;
        // Both offsets grow with i, so the first row that does not fit ends the loop; rows are
        // copied whole or not at all.
        if (from + pitch > piece.size() || to + pitch > buffer.bytes.size()) {
            return;
        }
        std::memcpy(buffer.bytes.data() + to, piece.data() + from, pitch);
    }
}

}  // namespace

std::int32_t FivePhaseSlot(std::int32_t phaseIndex)
{
    // C++ % keeps the sign of the dividend, hence the second modulo: −1 becomes 4 and gives slot
    // 0, while 0 and 5 both give slot 4.
    return 4 - ((phaseIndex % 5) + 5) % 5;
}

void AssembleShot(std::int32_t mode, bool interleave, std::span<const std::uint8_t> piece, std::int32_t slot,
                  const MultiShotBuffer& buffer)
{
    if (buffer.rowLength <= 0 || buffer.rows <= 0 || buffer.bytesPerSample <= 0) {
        return;
    }
    const std::size_t pitch = static_cast<std::size_t>(buffer.rowLength) * static_cast<std::size_t>(buffer.bytesPerSample);
    // Rounds down: with 12 rows a block has 2, and the interleaved five-way layouts leave rows 10
    // and 11 untouched.
    const std::size_t blockRows = static_cast<std::size_t>(buffer.rows / 5);
    switch (mode) {
    case 1:
        if (interleave) {
            InterleaveRowPairs(piece, buffer);
        } else {
            // Drops an odd last byte of the buffer, so that no half of a 16-bit sample is written
            // there.
            CopyPrefix(piece, buffer.bytes.first(buffer.bytes.size() & ~std::size_t{1}));
        }
        return;
    case 2:
        if (interleave) {
            for (std::size_t k = 0; k < 5; ++k) {
                SpreadRows(piece, k * blockRows, blockRows, k, buffer);
            }
        } else {
            CopyPrefix(piece, buffer.bytes);
        }
        return;
    case 3: {
        if (slot < 0 || slot > 4) {
            return;
        }
        const auto s = static_cast<std::size_t>(slot);
        if (interleave) {
            SpreadRows(piece, 0, blockRows, s, buffer);
        } else {
            const std::size_t offset = s * blockRows * pitch;
            // The piece is cut to one block so that a long one cannot run into the next slot; the
            // offset is clamped because subspan past the end is undefined.
            CopyPrefix(piece.first(std::min(piece.size(), blockRows * pitch)),
                       buffer.bytes.subspan(std::min(offset, buffer.bytes.size())));
        }
        return;
    }
    default:
        CopyPrefix(piece, buffer.bytes);
    }
}

std::array<double, 4> PhaseChannelMeans(std::span<const std::uint8_t> piece, std::int32_t rowLength, std::int32_t rows)
{
    std::array<double, 4> means{};
    if (rowLength <= 0 || rows <= 0) {
        return means;
    }
    const auto width = static_cast<std::size_t>(rowLength);
    const std::size_t height = std::min(static_cast<std::size_t>(rows), piece.size() / width);
    std::array<std::uint64_t, 4> sums{};
    for (std::size_t r = 0; r < height; ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            sums[(r % 2) * 2 + c % 2] += piece[r * width + c];
        }
    }
    // Divides by the requested rows, not those present, so missing rows count as zeros.
    const double samples = static_cast<double>(width) * static_cast<double>(rows);
    for (std::size_t n = 0; n < 4; ++n) {
        means[n] = static_cast<double>(sums[n]) * 4.0 / samples;
    }
    return means;
}

void EqualizePhases(std::span<std::uint8_t> buffer, std::int32_t width, std::int32_t height, const PhaseMeans& means)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // Source row i of phase k lies in buffer row k + 5i, which flips the row parity for odd k:
    // buffer channel 2 of phase 1 is means[1][0].
    const auto phaseMean = [&](std::size_t k, std::size_t n) { return means[k][k % 2 == 0 ? n : (n + 2) % 4]; };
    std::array<std::array<double, 4>, 5> factors{};
    for (std::size_t n = 0; n < 4; ++n) {
        std::size_t largest = 0;
        for (std::size_t k = 1; k < 5; ++k) {
            if (phaseMean(k, n) > phaseMean(largest, n)) {
                largest = k;
            }
        }
        for (std::size_t k = 0; k < 5; ++k) {
            const double mean = phaseMean(k, n);
            // Factors are at least 1: means of 100 and 80 give the weaker phase 1.25.
            factors[k][n] = k == largest || !(mean > 0.0) ? 1.0 : phaseMean(largest, n) / mean;
        }
    }
    const auto w = static_cast<std::size_t>(width);
    const std::size_t rows = std::min(static_cast<std::size_t>(height), buffer.size() / w);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::array<double, 4>& phase = factors[r % 5];
        std::uint8_t* row = buffer.data() + r * w;
        for (std::size_t c = 0; c < w; ++c) {
            const double value = static_cast<double>(row[c]) * phase[(r % 2) * 2 + c % 2];
            // Limited before the cast, since converting a double beyond 255 is undefined; 90 ×
            // 1.25 = 112.5 is stored as 112, and 255 becomes 254 even at factor 1.
            row[c] = static_cast<std::uint8_t>(std::min(value, 254.0));
        }
    }
}

}  // namespace vyk::lumbrix
