#pragma once
// A frame's colour interpolation on several threads as the camera library's colour-interpolation
// stage runs it: the frame split into horizontal bands of whole cell rows, one facade per worker,
// each band's region widened above and below by a reach of rows, and only the band's own rows
// kept. The stage widens its pieces by max(32, 2 × the code's border) rows, but hands the facade
// only the rows its merge keeps with the border around them, so the reach is the border.
//
// As the stage's pool, the workers live as long as the object: the calling thread and the
// workers take the jobs of each run from a shared word, each its own band first, then the first
// one left, so that a worker that the machine's load holds back takes fewer of them and that
// the next frame finds the rows a worker ran last in its caches and its kept work planes of
// the band's size; each worker's facade serves all the jobs it takes. A worker out of jobs, and
// the calling thread waiting for the last ones, watch for a short while before they sleep, so
// frames that follow closely need no wake-up, unless the machine is busy. Threads started per run would add their start to
// every frame and drop the work-plane blocks that a thread keeps from one run to the next.
//
// As the stage does, the frame's four edge strips run as jobs of their own, four pieces per
// edge, taken after the bands; a band computes no strip and only mirrors its sides from its
// core, and the job that ends the run writes the strips over the bands' rows (left, right, top,
// bottom, as the whole frame's run does). The strips inside the bands made each band compute
// its left and right strip and the first and last band the top and bottom one as well: those
// two were the run's longest jobs (up to 1.47 times a middle band for a border of 40). A
// single band is the whole frame's run.
#include <emmintrin.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/support/WatchFor.h"
#include "imaging/base/RandSpiegelung.h"
#include "imaging/facade/ZaleqBorderTile.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "tests/imaging/demosaic/MosaicFixture.h"

namespace bench_support {

class FacadeBands {
    // A bit of the facade's border mode that names no side: a mask of no sides, not mode 0.
    static constexpr int kNoSideMode = 32;

public:
    // The stage's reach: the code's border, in whole cell rows.
    static int StandardReach(ZaleqInterpolationsInterface& facade, int code)
    {
        return (std::max(facade.GetMaxRand(code), 0) + 1) & ~1;
    }

    FacadeBands(int workers, int bands, int code, int maximum, const demosaic_test::Plane& mosaic, int reach)
        : code_(code), mosaic_(mosaic)
    {
        for (int i = 0; i < std::max(workers, 1); ++i)
            facades_.push_back(NewFacade(maximum));
        const int rows = mosaic.rows(), cols = mosaic.cols();
        const int height = ((rows + bands - 1) / bands + 1) / 2 * 2;
        for (int first = 0; first < rows; first += height) {
            const int last = std::min(rows, first + height) - 1;
            const int top = std::max(0, first - reach), bottom = std::min(rows - 1, last + reach);
            bands_.push_back(std::make_unique<Band>(first, last, demosaic_test::Region(top, 0, bottom, cols - 1, 0)));
        }
        if (bands_.size() > 1)
            CutStrips(*facades_[0], rows, cols);
        if (JobCount() > 64)
            throw std::length_error("more jobs than the run's word holds");
        for (size_t worker = 1; worker < facades_.size(); ++worker)
            threads_.emplace_back([this, worker] { Serve(worker); });
    }

    FacadeBands(const FacadeBands&) = delete;
    FacadeBands& operator=(const FacadeBands&) = delete;

    ~FacadeBands()
    {
        stopping_.store(true, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Interpolates the frame into out (of the frame's size). The result of the first failing
    // band, or 0.
    int Run(demosaic_test::RgbPlanes& out)
    {
        // The counter's release publishes the run to whoever takes a band of it.
        out_.store(&out, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        taken_.store(0, std::memory_order_release);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        TakeJobs(0);
        // The run ends with its last job and the strips' merge: a worker woken late finds none
        // left.
        const size_t finished = JobCount() + 1;
        if (!WatchFor([&] { return done_.load(std::memory_order_acquire) == finished; }, kLookAhead))
            for (size_t done = done_.load(std::memory_order_acquire); done != finished;
                 done = done_.load(std::memory_order_acquire))
                done_.wait(done, std::memory_order_acquire);
        for (const auto& band : bands_)
            if (band->result != 0)
                return band->result;
        for (const Strip& strip : strips_)
            if (strip.result != 0)
                return strip.result;
        return 0;
    }

    // Processor time all jobs of the last run took: on a loaded machine it tells the work a run
    // costs from the time its threads wait for a processor.
    double CpuSeconds() const
    {
        double sum = 0.0;
        for (const auto& band : bands_)
            sum += band->cpuSeconds;
        for (const Strip& strip : strips_)
            sum += strip.cpuSeconds;
        return sum;
    }

    // The last run's heaviest band's processor time over the mean band's: the wall time of
    // as many workers as bands cannot beat this share of the bands' mean.
    double HeaviestBandShare() const
    {
        double sum = 0.0;
        for (const auto& band : bands_)
            sum += band->cpuSeconds;
        return sum > 0.0 ? bands_[HeaviestBand()]->cpuSeconds * static_cast<double>(bands_.size()) / sum : 0.0;
    }

    // The last run's heaviest band, counted from the top: the same one frame after frame is
    // content that costs more, a different one the machine holding a worker back.
    size_t HeaviestBand() const
    {
        return static_cast<size_t>(std::max_element(bands_.begin(), bands_.end(), [](const auto& a, const auto& b) {
                                       return a->cpuSeconds < b->cpuSeconds;
                                   }) - bands_.begin());
    }

    // The one-facade run over the whole frame that the bands must equal.
    static int Whole(int code, int maximum, const demosaic_test::Plane& mosaic, demosaic_test::RgbPlanes& out)
    {
        const auto facade = NewFacade(maximum);
        Band whole(0, mosaic.rows() - 1, demosaic_test::Region(0, 0, mosaic.rows() - 1, mosaic.cols() - 1, 0));
        return RunBandOn(*facade, whole, code, mosaic, out, false);
    }

private:
    // How long a waiting thread looks for its next job before it sleeps, as the stage's pool.
    static constexpr std::chrono::microseconds kLookAhead{500};
    struct Band {
        Band(int first, int last, CBereich_Offset area) : firstRow(first), lastRow(last), region(area), planes(area) {}
        int firstRow, lastRow;
        CBereich_Offset region;
        demosaic_test::RgbPlanes planes;
        // Of the last run, written by the thread that took the band.
        int result = 0;
        double cpuSeconds = 0.0;
    };

    // A piece of an edge strip: the facade's side, its region of the frame, the part of the
    // region the strip writes (relative to the region) and the region's planes.
    struct Strip {
        Strip(int tileSide, CBereich_Offset area, CBereich target)
            : side(tileSide), region(area), written(target), planes(area)
        {}
        int side;
        CBereich_Offset region;
        CBereich written;
        demosaic_test::RgbPlanes planes;
        int result = 0;
        double cpuSeconds = 0.0;
    };
    static constexpr int kStripPieces = 4;

    // A worker's life: each new generation is a run to help with, or the end.
    void Serve(size_t worker)
    {
        for (uint32_t seen = 0;;) {
            if (!WatchFor([&] { return generation_.load(std::memory_order_acquire) != seen; }, kLookAhead))
                generation_.wait(seen, std::memory_order_acquire);
            seen = generation_.load(std::memory_order_acquire);
            if (stopping_.load(std::memory_order_relaxed))
                return;
            TakeJobs(worker);
        }
    }

    size_t JobCount() const { return bands_.size() + strips_.size(); }

    // Takes the worker's own band if it is left, else the first job left; false when none is.
    bool Take(size_t worker, size_t& job)
    {
        const size_t count = JobCount();
        const uint64_t all = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
        for (uint64_t word = taken_.load(std::memory_order_acquire);;) {
            const uint64_t left = all & ~word;
            if (left == 0)
                return false;
            const size_t pick = worker < bands_.size() && (left >> worker & 1) != 0
                                    ? worker
                                    : static_cast<size_t>(std::countr_zero(left));
            if (taken_.compare_exchange_weak(word, word | uint64_t{1} << pick, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
                job = pick;
                return true;
            }
        }
    }

    // The bands before the strips; the job that ends the run merges the strips.
    void TakeJobs(size_t worker)
    {
        const size_t count = JobCount();
        ZaleqInterpolationsInterface& facade = *facades_[worker];
        for (size_t i = 0; Take(worker, i);) {
            // Read after taking the job: the word's acquire makes it this run's output.
            demosaic_test::RgbPlanes& out = *out_.load(std::memory_order_relaxed);
            const double start = ThreadCpuSeconds();
            double& cpuSeconds = i < bands_.size() ? bands_[i]->cpuSeconds : strips_[i - bands_.size()].cpuSeconds;
            if (i < bands_.size())
                bands_[i]->result = RunBandOn(facade, *bands_[i], code_, mosaic_, out, !strips_.empty());
            else
                RunStripOn(facade, strips_[i - bands_.size()]);
            cpuSeconds = ThreadCpuSeconds() - start;
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 != count)
                continue;
            MergeStrips(out);
            done_.fetch_add(1, std::memory_order_release);
            done_.notify_one();
        }
    }

    // The stage's pieces: each edge cut in four (even cuts), a left or top piece as wide as the
    // border, a right or bottom one from the last even line a border's width inside, whose last
    // border lines it writes. A frame too small for a piece's copy keeps the strips in the bands.
    void CutStrips(ZaleqInterpolationsInterface& facade, int rows, int cols)
    {
        const int border = std::max(facade.GetMaxRand(code_), 2);
        if (facade.GetMaxRand(code_) < 1 || std::min(rows, cols) < kStripPieces * (3 * border + 4))
            return;
        const auto cut = [](int length, int k) { return k == kStripPieces ? length : (k * length / kStripPieces) & ~1; };
        for (const int side : {gravimund::kSideLeft, gravimund::kSideRight, gravimund::kSideTop, gravimund::kSideBottom}) {
            const bool upright = side == gravimund::kSideLeft || side == gravimund::kSideRight;
            const bool far = side == gravimund::kSideRight || side == gravimund::kSideBottom;
            const int along = upright ? rows : cols, across = upright ? cols : rows;
            const int first = far ? (across - border) & ~1 : 0, width = far ? across - first : border;
            const int written = width - border;
            for (int k = 0; k < kStripPieces; ++k) {
                const int start = cut(along, k), length = cut(along, k + 1) - start;
                CBereich target;
                if (upright)
                    target.Init(written, 0, written + border - 1, length - 1);
                else
                    target.Init(0, written, length - 1, written + border - 1);
                const CBereich_Offset region =
                    upright ? demosaic_test::Region(start, first, start + length - 1, first + width - 1, 0)
                            : demosaic_test::Region(first, start, first + width - 1, start + length - 1, 0);
                strips_.emplace_back(side, region, target);
            }
        }
    }

    void RunStripOn(ZaleqInterpolationsInterface& facade, Strip& strip)
    {
        auto& input = const_cast<demosaic_test::Plane&>(mosaic_);
        strip.result = facade.InterpolateRandBereich(strip.side, code_, &strip.region, &input.matrix,
                                                     &strip.planes.red.matrix, &strip.planes.green.matrix,
                                                     &strip.planes.blue.matrix);
    }

    // In the order the strips were cut: left, right, top, bottom.
    void MergeStrips(demosaic_test::RgbPlanes& out)
    {
        for (Strip& strip : strips_) {
            const int cols = strip.written.lastCol - strip.written.firstCol + 1;
            for (const auto& [from, to] : {std::pair{&strip.planes.red, &out.red}, {&strip.planes.green, &out.green},
                                           {&strip.planes.blue, &out.blue}})
                for (int r = strip.written.firstRow; r <= strip.written.lastRow; ++r)
                    std::memcpy(&to->at(strip.region.firstRow + r, strip.region.firstCol + strip.written.firstCol),
                                &from->at(r, strip.written.firstCol), sizeof(uint16_t) * cols);
        }
    }

    static std::unique_ptr<ZaleqInterpolationsInterface> NewFacade(int maximum)
    {
        std::unique_ptr<ZaleqInterpolationsInterface> facade(CreateZaleqInterpolationsInterface(maximum));
        int ints[1] = {maximum};
        facade->SetParameter(2001, ints, nullptr);
        return facade;
    }

    static double ThreadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // Border mode 1 (every strip) for the whole frame; with the strips as jobs a mask of no side
    // (the band mirrors its sides), else the mask of the frame's sides the band has.
    static void SetBorderSides(ZaleqInterpolationsInterface& facade, bool top, bool bottom, bool strips)
    {
        int intCount = 0, doubleCount = 0;
        facade.GetParameterLen(2000, &intCount, &doubleCount);
        std::vector<int> ints(static_cast<size_t>(std::max(intCount, 9)), 0);
        std::vector<double> doubles(static_cast<size_t>(std::max(doubleCount, 1)), 0.0);
        facade.GetParameter(2000, ints.data(), doubles.data());
        ints[8] = top && bottom ? 1
                  : strips    ? kNoSideMode
                              : gravimund::kRandLinks | gravimund::kRandRechts | (top ? gravimund::kRandOben : 0) |
                                 (bottom ? gravimund::kRandUnten : 0);
        facade.SetParameter(2000, ints.data(), doubles.data());
    }

    static int RunBandOn(ZaleqInterpolationsInterface& facade, Band& band, int code, const demosaic_test::Plane& mosaic,
                         demosaic_test::RgbPlanes& out, bool strips)
    {
        auto& input = const_cast<demosaic_test::Plane&>(mosaic);
        SetBorderSides(facade, band.region.firstRow == 0, band.region.lastRow == mosaic.rows() - 1, strips);
        const int result = facade.Interpolate(code, &band.region, &input.matrix, &band.planes.red.matrix,
                                              &band.planes.green.matrix, &band.planes.blue.matrix);
        if (result != 0)
            return result;
        const int cols = mosaic.cols();
        for (const auto& [from, to] : {std::pair{&band.planes.red, &out.red}, {&band.planes.green, &out.green},
                                       {&band.planes.blue, &out.blue}})
            for (int r = band.firstRow; r <= band.lastRow; ++r)
                StreamRow(&to->at(r, 0), &from->at(r - band.region.firstRow, 0), cols);
        // The streamed stores are weakly ordered: done before the job is counted.
        _mm_sfence();
        return 0;
    }

    // Copies count samples into the frame without reading its lines first: nothing reads the
    // frame before the run ends, and the worker's band planes stay in its caches.
    static void StreamRow(uint16_t* to, const uint16_t* from, int count)
    {
        int i = 0;
        for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i)
            to[i] = from[i];
        for (; i + 8 <= count; i += 8)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        for (; i < count; ++i)
            to[i] = from[i];
    }

    int code_;
    const demosaic_test::Plane& mosaic_;
    std::vector<std::unique_ptr<ZaleqInterpolationsInterface>> facades_;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<Strip> strips_;
    // The current run: its output, one bit per job taken and the jobs done.
    std::atomic<demosaic_test::RgbPlanes*> out_{nullptr};
    std::atomic<uint64_t> taken_{0};
    std::atomic<size_t> done_{0};
    // Counts the runs and, with stopping_ set, the end; the workers sleep on it.
    std::atomic<uint32_t> generation_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

}  // namespace bench_support
