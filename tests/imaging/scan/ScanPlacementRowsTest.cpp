/*
 * Compares the row kernels and the scan placement calls with plain scalar loops that act as the
 * specification. Two tests feed PlaceCells and CountSaturated directly, once per entry of kForms;
 * the third sends whole random exposures through the ScanZusammensetzen calls and through
 * Reference::Place. Expected buffers start as copies of the random target, taken before the call,
 * so samples that must stay untouched are compared as strictly as the written ones. The generators
 * have fixed seeds, so a failing case repeats on the next run.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/GeometryRecords.h"
#include "imaging/scan/ScanPlacementRows.h"
#include "imaging/scan/ScanZusammensetzen.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using gravimund::scan::CellOp;
using gravimund::scan::CellRow;
using gravimund::simd::Form;
using scan_test::OwnedPlane;

// Both row tests loop over this list, so a further form is covered by adding it here.
constexpr Form kForms[] = {Form::Plain, Form::Avx2};

std::vector<uint16_t> Random(std::mt19937& rng, size_t n)
{
    std::vector<uint16_t> v(n);
    for (uint16_t& s : v)
        s = static_cast<uint16_t>(rng());
    return v;
}

// Random samples in place (the plane views the vector's block).
void Fill(std::mt19937& rng, OwnedPlane& p)
{
    // Assigns element by element instead of replacing the vector, because a new block would leave
    // the plane pointing at the old one.
    for (uint16_t& s : p.samples)
        s = static_cast<uint16_t>(rng());
}

TEST(ScanPlacementRows, EveryFormPlacesTheCellsOfThePlainLoop)
{
    std::mt19937 rng(11);
    // The cell counts sit on and next to 8 and 16, where a vector loop hands over to its
    // remainder, and the periods include 1, where the targets lie side by side.
    for (int period = 1; period <= 6; ++period)
        for (CellOp op : {CellOp::Write, CellOp::Add})
            for (int inCol : {0, 1})
                for (int cells : {1, 7, 8, 9, 16, 17, 31, 64, 100}) {
                    // The last cell at the very end of both rows, and rows with room to spare.
                    for (int spare : {0, 1, 13}) {
                        // Gives output start columns 0, 1 and 3 for the spares 0, 1 and 13.
                        const int outCol = spare % 5;
                        // The last cell reads index inCol + 2 * cells - 2, so an even spare leaves
                        // one sample behind it and an odd spare leaves two.
                        const auto in = Random(rng, static_cast<size_t>(inCol + 2 * cells + spare % 2));
                        // With spare 0 the last cell is the last element: period 3 and 8 cells
                        // give 22 samples, and cell 7 lands on index 21.
                        const auto out = Random(rng, static_cast<size_t>(outCol + (cells - 1) * period + 1 + spare));
                        // A start inside the row, tried only with the widest spare. The modulo
                        // keeps it within the row: one cell gives 0, seven cells give 3.
                        const int first = spare == 13 ? 3 % cells : 0;
                        std::vector<uint16_t> expected = out;
                        for (int i = first; i < cells; ++i) {
                            uint16_t& s = expected[static_cast<size_t>(outCol + i * period)];
                            const uint16_t v = in[static_cast<size_t>(inCol + 2 * i)];
                            // The sum is cut back to 16 bits, so Add wraps around and does not
                            // saturate; the forms have to do the same.
                            s = op == CellOp::Write ? v : static_cast<uint16_t>(s + v);
                        }
                        for (Form form : kForms) {
                            // Rows in blocks of their own size: the sanitizer catches a
                            // form that reads or writes (even back unchanged) past them.
                            std::vector<uint16_t> target = out;
                            // The last argument is the index of the last cell, inclusive, hence
                            // cells - 1.
                            gravimund::scan::PlaceCells(form, op, {in, inCol, target, outCol, period, first, cells - 1});
                            EXPECT_EQ(target, expected)
                                << "period " << period << " cells " << cells << " inCol " << inCol << " spare "
                                << spare << " form " << static_cast<int>(form);
                        }
                    }
                }
}

TEST(ScanPlacementRows, SaturationCountAtEveryThreshold)
{
    std::mt19937 rng(12);
    // The thresholds go past both ends of the 16-bit range: at -5 and 0 each sample counts, at
    // 65536 none does. A form that narrowed the threshold to 16 bits would see 65536 as 0 and
    // count them all.
    for (int maxGrey : {-5, 0, 1, 16383, 32768, 65535, 65536})
        for (size_t n : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{100}}) {
            auto in = Random(rng, n);
            // One sample exactly at the threshold and one just below it pin the comparison to "at
            // least". For n = 1 both are the same element and the second assignment wins.
            in[0] = static_cast<uint16_t>(std::clamp(maxGrey, 0, 65535));
            in[n / 2] = static_cast<uint16_t>(std::clamp(maxGrey - 1, 0, 65535));
            auto out = Random(rng, n);
            out[n - 1] = 0xFFFF;  // wraps to 0 when counted
            std::vector<uint16_t> expected = out;
            for (size_t c = 0; c < n; ++c)
                expected[c] = static_cast<uint16_t>(expected[c] + (in[c] >= maxGrey ? 1 : 0));
            for (Form form : kForms) {
                std::vector<uint16_t> target = out;
                gravimund::scan::CountSaturated(form, in, target, maxGrey);
                EXPECT_EQ(target, expected)
                    << "maxGrey " << maxGrey << " n " << n << " form " << static_cast<int>(form);
            }
        }
}

// The placement as a plain loop over every exposure sample.
struct Reference {
    // Shrinks the sample count two at a time, a whole Bayer cell, until the count plus one, times
    // half the period, fits the plane. With period 4 and plane size 40, 30 samples shrink to 18,
    // since 2 * 19 = 38 fits and 2 * 21 = 42 does not. Period 1 has a half period of 0 and drops
    // nothing. An odd count can reach -1, which the final max turns into 0.
    static int Usable(int samples, int planeSize, int period)
    {
        int n = samples;
        while (n > 0 && static_cast<int64_t>(period / 2) * (n + 1) > planeSize)
            n -= 2;
        return std::max(n, 0);
    }
    // kinds: 0 write, 1 add, -1 dropped; per colour red, Gr, Gb, blue.
    static void Place(int bayer, const int32_t* v, bool redAnchored, const OwnedPlane& exposure,
                      std::vector<uint16_t>* (&planes)[4], const int (&kinds)[4], int planeRows, int planeCols,
                      int maxGrey, std::vector<uint16_t>* saturation, int satRows, int satCols)
    {
        // Column and row parity of each colour, indexed by pattern and then by red, Gr, Gb, blue.
        // Pattern 1, for example, has red at column 1 of row 0. The four parity pairs of a pattern
        // differ, so the search for k below ends by 3 at the latest.
        static constexpr int kCol[4][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
        static constexpr int kRow[4][4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}, {1, 1, 0, 0}};
        const int rows = exposure.plane.rows;
        const int cols = exposure.plane.cols;
        // The division rounds down to whole cells, so the last sample of an odd exposure side is
        // left out.
        const int cellsX = Usable(cols, planeCols, v[2]) / 2;
        const int cellsY = Usable(rows, planeRows, v[3]) / 2;
        for (int r = 0; r < 2 * cellsY; ++r)
            for (int c = 0; c < 2 * cellsX; ++c) {
                const uint16_t s = exposure.samples[static_cast<size_t>(r) * cols + c];
                // Counted before the colour and target checks, so a sample also counts when its
                // colour is dropped or its target lies outside the plane. Only the saturation
                // plane's own size and the usable cells limit it.
                if (saturation != nullptr && r < satRows && c < satCols)
                    {
                    uint16_t& n = (*saturation)[static_cast<size_t>(r) * satCols + c];
                    n = static_cast<uint16_t>(n + (s >= maxGrey ? 1 : 0));
                }
                int k = 0;
                while (kCol[bayer][k] != c % 2 || kRow[bayer][k] != r % 2)
                    ++k;
                if (kinds[k] < 0)
                    continue;
                // Red-anchored, the position is that of the red sample and the other column lies
                // half a period to either side: with red at column 1 and period 4, even columns
                // get -2. Otherwise the position belongs to column 0 of the cell and the offset is
                // 0 or half a period.
                const int a = redAnchored ? (c % 2 - kCol[bayer][0]) * (v[2] / 2) : c % 2 * (v[2] / 2);
                const int b = redAnchored ? (r % 2 - kRow[bayer][0]) * (v[2] / 2) : r % 2 * (v[3] / 2);
                const int64_t x = v[0] + a + static_cast<int64_t>(c / 2) * v[2];
                const int64_t y = v[1] + b + static_cast<int64_t>(r / 2) * v[3];
                // Positions can start below 0, so single samples of a usable cell may still miss
                // the plane; they are skipped one by one.
                if (x < 0 || y < 0 || x >= planeCols || y >= planeRows)
                    continue;
                uint16_t& t = (*planes[k])[static_cast<size_t>(y * planeCols + x)];
                t = kinds[k] == 0 ? s : static_cast<uint16_t>(t + s);
            }
    }
};

TEST(ScanPlacementRows, RandomScansGiveThePlanesOfThePlainPerSampleLoop)
{
    std::mt19937 rng(13);
    for (int round = 0; round < 300; ++round) {
        const int px = 1 + static_cast<int>(rng() % 6);
        const int py = 1 + static_cast<int>(rng() % 6);
        const int bayer = static_cast<int>(rng() % 4);
        const int rows = 1 + static_cast<int>(rng() % 30);
        const int cols = 1 + static_cast<int>(rng() % 90);
        // About the size the scan needs, up to 3 more or less, so that some rounds cut cells off
        // at the plane's edge and others leave room.
        const int planeRows = std::max(1, rows * py / 2 + static_cast<int>(rng() % 7) - 3);
        const int planeCols = std::max(1, cols * px / 2 + static_cast<int>(rng() % 7) - 3);
        // Runs from -2 to px + 1, so scans also start left of the plane or more than one period
        // inside it.
        const int x = static_cast<int>(rng() % (px + 4)) - 2;
        const int y = static_cast<int>(rng() % (py + 4)) - 2;
        const int kind = static_cast<int>(rng() % 3);
        const int maxGrey = static_cast<int>(rng() % 65536);
        OwnedPlane exposure(rows, cols);
        Fill(rng, exposure);
        OwnedPlane planes[4] = {{planeRows, planeCols}, {planeRows, planeCols}, {planeRows, planeCols},
                                {planeRows, planeCols}};
        for (OwnedPlane& p : planes)
            Fill(rng, p);
        // Up to 2 rows or columns smaller or larger than the exposure, so the count has to respect
        // both sizes.
        const int satRows = std::max(1, rows + static_cast<int>(rng() % 5) - 2);
        const int satCols = std::max(1, cols + static_cast<int>(rng() % 5) - 2);
        OwnedPlane saturation(satRows, satCols);
        Fill(rng, saturation);

        // Taken before the calls, because the adding colours build on what the planes already
        // hold.
        std::vector<uint16_t> expected[5] = {planes[0].samples, planes[1].samples, planes[2].samples,
                                             planes[3].samples, saturation.samples};
        const int32_t v[4] = {x, y, px, py};
        if (kind == 0) {
            std::vector<uint16_t>* into[4] = {&expected[0], &expected[1], &expected[2], &expected[3]};
            // Red and blue are written, both greens are added, each into its own plane.
            Reference::Place(bayer, v, false, exposure, into, {0, 1, 1, 0}, planeRows, planeCols, maxGrey,
                             &expected[4], satRows, satCols);
            const RGBScanPosition pos(x, y, px, py);
            ASSERT_EQ(ScanZusammensetzen4Saettigung(bayer, &pos, &exposure.plane, &planes[0].plane, &planes[1].plane,
                                                    &planes[2].plane, &planes[3].plane, maxGrey, &saturation.plane),
                      0);
        } else {
            // Red-anchored, both greens into plane 2, or only Gr written there.
            std::vector<uint16_t>* into[4] = {&expected[0], &expected[1], &expected[1], &expected[3]};
            // First row: both greens add into the shared plane. Second row: Gr is written and Gb
            // is dropped by the -1.
            const int greens[2][4] = {{0, 1, 1, 0}, {0, 0, -1, 0}};
            Reference::Place(bayer, v, true, exposure, into, greens[kind - 1], planeRows, planeCols, 0, nullptr, 0,
                             0);
            const RGBRotPosition pos(x, y, px, py);
            const auto place = kind == 1 ? ScanZusammensetzenRot : ScanZusammensetzenRotH;
            ASSERT_EQ(place(bayer, &pos, &exposure.plane, &planes[0].plane, &planes[1].plane, &planes[3].plane), 0);
        }
        const std::vector<uint16_t>* got[5] = {&planes[0].samples, &planes[1].samples, &planes[2].samples,
                                               &planes[3].samples, &saturation.samples};
        // Includes buffers that the call was not given: in the red-anchored kinds the third plane
        // and the saturation plane must come back unchanged. In the message, plane 5 is the
        // saturation plane.
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(*got[k], expected[k]) << "round " << round << " plane " << k + 1 << " kind " << kind
                                            << " bayer " << bayer << " period " << px << "x" << py << " at " << x
                                            << "," << y;
    }
}

} // namespace
