#pragma once
// A frame's colour interpolation on several threads as the camera library's colour-interpolation
// stage runs it: the frame split into horizontal bands, one facade per thread, each band's region
// widened above and below by an overlap of rows, and only the band's own rows kept.
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace bench_support {

class FacadeBands {
public:
    // The overlap the camera library uses: max(32, 2 × the code's border).
    static int StandardOverlap(ZaleqInterpolationsInterface& facade, int code)
    {
        return std::max(32, 2 * facade.GetMaxRand(code));
    }

    FacadeBands(int bands, int code, int maximum, const demosaic_test::Plane& mosaic, int overlap)
        : code_(code), mosaic_(mosaic)
    {
        const int rows = mosaic.rows(), cols = mosaic.cols();
        // Bands of whole cell rows.
        const int height = ((rows + bands - 1) / bands + 1) / 2 * 2;
        for (int first = 0; first < rows; first += height) {
            const int last = std::min(rows, first + height) - 1;
            const int top = std::max(0, first - overlap), bottom = std::min(rows - 1, last + overlap);
            bands_.push_back(std::make_unique<Band>(maximum, first, last,
                                                    demosaic_test::Region(top, 0, bottom, cols - 1, 0)));
        }
    }

    // Interpolates the frame into out (of the frame's size), one thread per band. The result of
    // the first failing band, or 0.
    int Run(demosaic_test::RgbPlanes& out)
    {
        std::vector<int> results(bands_.size(), 0);
        std::vector<std::thread> threads;
        for (size_t i = 1; i < bands_.size(); ++i)
            threads.emplace_back([&, i] { results[i] = RunBand(*bands_[i], out); });
        results[0] = RunBand(*bands_[0], out);
        for (std::thread& thread : threads)
            thread.join();
        for (const int result : results)
            if (result != 0)
                return result;
        return 0;
    }

    // The one-facade run over the whole frame that the bands must equal.
    static int Whole(int code, int maximum, const demosaic_test::Plane& mosaic, demosaic_test::RgbPlanes& out)
    {
        Band whole(maximum, 0, mosaic.rows() - 1, demosaic_test::Region(0, 0, mosaic.rows() - 1, mosaic.cols() - 1, 0));
        return RunBandOn(whole, code, mosaic, out);
    }

private:
    struct Band {
        Band(int maximum, int first, int last, CBereich_Offset area)
            : facade(CreateZaleqInterpolationsInterface(maximum)), firstRow(first), lastRow(last), region(area),
              planes(area)
        {
            int ints[1] = {maximum};
            facade->SetParameter(2001, ints, nullptr);
        }
        std::unique_ptr<ZaleqInterpolationsInterface> facade;
        int firstRow, lastRow;
        CBereich_Offset region;
        demosaic_test::RgbPlanes planes;
    };

    int RunBand(Band& band, demosaic_test::RgbPlanes& out) { return RunBandOn(band, code_, mosaic_, out); }

    static int RunBandOn(Band& band, int code, const demosaic_test::Plane& mosaic, demosaic_test::RgbPlanes& out)
    {
        auto& input = const_cast<demosaic_test::Plane&>(mosaic);
        const int result = band.facade->Interpolate(code, &band.region, &input.matrix, &band.planes.red.matrix,
                                                    &band.planes.green.matrix, &band.planes.blue.matrix);
        if (result != 0)
            return result;
        const int cols = mosaic.cols();
        for (const auto& [from, to] : {std::pair{&band.planes.red, &out.red}, {&band.planes.green, &out.green},
                                       {&band.planes.blue, &out.blue}})
            for (int r = band.firstRow; r <= band.lastRow; ++r)
                std::memcpy(&to->at(r, 0), &from->at(r - band.region.firstRow, 0), sizeof(uint16_t) * cols);
        return 0;
    }

    int code_;
    const demosaic_test::Plane& mosaic_;
    std::vector<std::unique_ptr<Band>> bands_;
};

}  // namespace bench_support
