/*
 * Puts one input to three uses: as the text of the parameter list, as repeated pixel data and,
 * through FuzzReader, as small scalar arguments. The imported sets go into a piezo facade built
 * anew for each input, while the raw facade beneath it is shared by all runs. Assembly comes first
 * because balancing and output work on the planes it was given. Results of the calls are ignored,
 * so a run fails only when the process does.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/imaging/FuzzReader.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

constexpr int kCols = 32;
constexpr int kRows = 24;

// A plane that owns its samples.
struct Plane {
    // The cast would turn a negative count into a huge size, so callers pass counts of zero or
    // more. samples must not be resized once plane has its buffer.
    Plane(int rows, int cols) : samples(static_cast<size_t>(rows) * cols) { plane.Init(rows, cols, samples.data()); }
    std::vector<uint16_t> samples;
    CI2Matrix plane;
};

} // namespace

// A parameter list from outside in the text form, imported into the piezo-scan facade for the
// numbers 0-3; then a 2 x 2 scan is assembled, balanced and output in every mode with the
// imported set 15001, and two exposures and a region made from the input bytes are measured
// and calibrated with the imported set 11001 (camera data reaching the measurement), without a
// crash, an over-read or a huge allocation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<ZaleqInterpolationsInterface> raw(CreateZaleqInterpolationsInterface(16383));
    ProzessPrmListe2 list;
    // The input buffer has no terminating zero; the copy supplies one for c_str().
    const std::string text(reinterpret_cast<const char*>(data), size);
    list.LadenAusText(0, text.c_str());
    const std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> piezo(
        CreateZaleqPiezoScanKalibrierungsInterface(raw.get()));
    for (int number = 0; number <= 3; ++number)
        piezo->ImportAlleParameterSaetze(&list, number);

    FuzzReader in(data, size);
    // Two exposures from the input bytes (repeated to fill them).
    Plane first(kRows, kCols);
    Plane second(kRows, kCols);
    for (size_t i = 0; i < first.samples.size(); ++i) {
        // A byte shifted by 6 gives at most 255 * 64 = 16320, within the 16383 passed below. With
        // 3 input bytes the first exposure repeats bytes 0, 1, 2 and the second 1, 2, 0, so the
        // second is the first moved by one sample. The size test avoids a modulo by zero.
        first.samples[i] = static_cast<uint16_t>(size > 0 ? (data[i % size] << 6) : 0);
        second.samples[i] = static_cast<uint16_t>(size > 0 ? (data[(i + 1) % size] << 6) : 0);
    }

    Plane planes[5] = {{kRows, kCols}, {kRows, kCols}, {kRows, kCols}, {kRows, kCols}, {kRows, kCols}};
    const int bayer = in.Range(-1, 4);
    const int positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& p : positions) {
        RGBScanPosition pos(p[0], p[1], 2, 2);
        piezo->AssembleSchritt3(15002, bayer, &pos, &first.plane, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                &planes[3].plane, 16383, &planes[4].plane);
    }
    // The period is drawn independently of the 2 x 2 assembly above, so the two may disagree, and
    // it may be zero or negative.
    RGBScanPosition period(0, 0, in.Range(-1, 8), in.Range(-1, 8));
    piezo->ScanAusgabeVorbereiten(15002 + in.Range(0, 1), bayer, &period, &planes[0].plane, &planes[1].plane,
                                  &planes[2].plane, &planes[3].plane);
    piezo->ScanAbgleich(15002, &period, 50, 16383, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                        &planes[3].plane);
    CBereich region;
    region.Init(in.Range(-2, 8), in.Range(-2, 8), in.Range(0, kCols + 2), in.Range(0, kRows + 2));
    // A reversed region would give a negative size: firstRow 5 and lastRow 2 make -2, raised here
    // to 1 so that Plane can allocate.
    const int rows = std::max(region.lastRow - region.firstRow + 1, 1);
    const int cols = std::max(region.lastCol - region.firstCol + 1, 1);
    Plane out[3] = {{rows, cols}, {rows, cols}, {rows, cols}};
    // Neither planes nor out is reset between calls, so whatever one mode writes there is what the
    // next one starts from.
    for (int mode = 15002; mode <= 15006; ++mode) {
        piezo->ScanAusgabe2(mode, &region, 16383, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                            &planes[3].plane, &out[0].plane, &out[1].plane, &out[2].plane);
        piezo->ScanAusgabeMitFilter2(mode, &region, 16383, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                     &planes[3].plane, &out[0].plane, &out[1].plane, &out[2].plane);
        piezo->ScanAusgabe(mode, &region, 16383, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                           &planes[3].plane);
    }
    piezo->ScanAusgabeMitFilter(15006, &region, 16383, &planes[0].plane, &planes[1].plane, &planes[2].plane,
                                &planes[3].plane);

    CBereich_Offset measured;
    measured.Init2(in.Range(-2, 6), in.Range(-2, 6), in.Range(0, kCols + 2), in.Range(0, kRows + 2), in.Range(0, 3));
    for (const int mode : {11002, 11003, 11004}) {
        double dx = 0.0;
        double dy = 0.0;
        piezo->BildAbstandMessen(mode, &measured, &first.plane, &second.plane, &dx, &dy);
        // The targets are drawn afresh for each mode, while measured and the two exposures are set
        // up once.
        CI2Matrix exposures[2] = {first.plane, second.plane};
        PiezoPxlPos targets[2] = {{in.Real(300), in.Real(300), 0, 0}, {in.Real(300), in.Real(300), 0.5, 0}};
        PiezoPxlPos found[2];
        double means[2] = {};
        piezo->KalibrierungsSchritt(mode, &measured, 2, 1, exposures, targets, found, means);
    }
    return 0;
}
