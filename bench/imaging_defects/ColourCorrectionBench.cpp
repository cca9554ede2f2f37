// The corrections of colour images held as three 16-bit planes: the chain RGBBlemishKorrektur000,
// RGBBlemishDSKorrektur003 on 2048 x 1536 planes of 12 and 14 bits (a smooth colour scene with
// 1 % noise, 1000 points, 10 columns and 5 double columns over the rows the corrections reach,
// 9 to rows - 10), and the four-shot chain RGBBlemishKorrektur002, RGBBlemishClusterKorrektur000
// on 4096 x 3072 planes (1000 spoiled 2 x 2 blocks, 20 clusters of 5-50 sensor pixels); on one
// thread and with one set of objects per benchmark thread on its own planes. Beside OpenCV: a
// 3 x 3 median of each plane copied into the defect pixels, and Telea inpainting (radius 3) of
// the cluster pixels, with one OpenCV thread and with all. Counters: the RMSE in the repaired
// samples against the undamaged planes, also per kind of defect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/KorrekturHilfen.h"
#include "imaging/defects/RGBBlemishClusterKorrektur.h"
#include "imaging/defects/RGBBlemishDSKorrektur.h"
#include "imaging/defects/RGBBlemishKorrektur.h"

namespace {

using Plane = std::vector<std::uint16_t>;

// Holds an undamaged and a damaged version of the same three full-size planes, with the defect map
// for the corrections and per-position masks for the evaluation. Spoil keeps the damaged samples
// and masks in step; the callers enter the matching records in the map.
struct Scene {
    // Size() reads the members rows and cols, so these must stay declared before the vectors that
    // are sized with it.
    Scene(int rows, int cols, int bits, bool fourShot)
        : rows(rows), cols(cols), top((1 << bits) - 1), defect(Size()), cluster(Size()), kind(Size())
    {
        const double factor[3] = {0.8, 1.0, 0.6};
        // The offset gives the four-shot scene its own seed: 114 instead of 14.
        std::mt19937 random(static_cast<unsigned>(bits + (fourShot ? 100 : 0)));
        std::normal_distribution<double> noise(0.0, 0.01);
        for (int k = 0; k < 3; ++k) {
            clean[k].resize(Size());
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    // The horizontal period differs per plane (divisors 50, 59 and 68), so the
                    // colour ratios vary across the image.
                    const double scene = 1.0 + 0.3 * std::sin(c / (50.0 + 9 * k)) * std::cos(r / 70.0);
                    const double v = 0.45 * top * factor[k] * scene * (1.0 + noise(random));
                    clean[k][Index(r, c)] = static_cast<std::uint16_t>(std::clamp(std::lround(v), 0L, long(top)));
                }
            // The planes start out equal, so every later difference between them comes from Spoil.
            damaged[k] = clean[k];
        }
        if (fourShot)
            SpoilFourShot(random);
        else
            SpoilLines(random);
    }

    std::size_t Size() const { return static_cast<std::size_t>(rows) * cols; }
    std::size_t Index(int r, int c) const { return static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c); }

    // The values start at 1 because 0 marks an unspoiled position in kind and means "all kinds"
    // for Rmse.
    enum Kind : std::uint8_t { kPoint = 1, kColumn, kPair, kCluster };

    void Spoil(int k, int r, int c, Kind what)
    {
        const bool inCluster = what == kCluster;
        kind[Index(r, c)] = what;
        // Hot and dark alternate like a chessboard. With a clean value of 1200 at 12 bits, (10,
        // 10) becomes 4095 and (10, 11) becomes 400. Working from clean makes a second call for
        // the same sample harmless, which overlapping blocks rely on.
        damaged[k][Index(r, c)] = static_cast<std::uint16_t>((r + c) % 2 == 0 ? top : clean[k][Index(r, c)] / 3);
        defect[Index(r, c)] = 1;
        // Once set, the cluster mark survives a later call with another kind, whereas kind holds
        // the latest one.
        cluster[Index(r, c)] = inCluster ? 1 : cluster[Index(r, c)];
    }
    bool Near(int r0, int c0, int h, int w) const
    {
        // The box is clipped to the image, so callers may pass corners outside it. The end row and
        // column are exclusive.
        for (int r = std::max(r0, 0); r < std::min(r0 + h, rows); ++r)
            for (int c = std::max(c0, 0); c < std::min(c0 + w, cols); ++c)
                if (defect[Index(r, c)] != 0)
                    return true;
        return false;
    }

    // Defects of a three-plane image: every plane is spoiled at the defect.
    void SpoilLines(std::mt19937& random)
    {
        for (int i = 0; i < 10; ++i) {
            // The record's last row, rows - 10, is inclusive and matches the loop bound r < rows -
            // 9. The columns are 60, 260 and so on up to 1860, clear of the pairs at 110 to 1711.
            map.columnCount = map.columnDefects.AddSpaltenDefekt(60 + 200 * i, 9, rows - 10);
            for (int r = 9; r < rows - 9; ++r)
                for (int k = 0; k < 3; ++k)
                    Spoil(k, r, 60 + 200 * i, kColumn);
        }
        for (int i = 0; i < 5; ++i) {
            const int x = 110 + 400 * i;
            // The record names just the left column x of the pair, while x and x + 1 are both
            // spoiled.
            map.doubleColumnCount = map.doubleColumnDefects.AddSpaltenDefekt(x, 9, rows - 10);
            for (int r = 9; r < rows - 9; ++r)
                for (int k = 0; k < 3; ++k) {
                    Spoil(k, r, x, kPair);
                    Spoil(k, r, x + 1, kPair);
                }
        }
        std::uniform_int_distribution<int> row(20, rows - 21), column(20, cols - 21);
        while (map.pointCount < 1000) {
            const int r = row(random), c = column(random);
            // The 9 x 9 box reaches 4 samples to each side. The lines are already marked, so a
            // point keeps clear of them as well as of earlier points.
            if (Near(r - 4, c - 4, 9, 9))
                continue;
            map.pointCount = map.points.AddPunktDefekt(r, c);
            for (int k = 0; k < 3; ++k)
                Spoil(k, r, c, kPoint);
        }
    }

    // A spoiled sensor pixel spoils the 2 x 2 block of its colour's plane (pattern code 0).
    void SpoilBlock(int r, int c, Kind what)
    {
        // The sensor position decides which single plane is hit. Neighbouring sensor pixels may
        // hit different planes with overlapping blocks, while the masks have one entry per
        // position for all three planes.
        const int k = gravimund::defects::FourShotPlane(r, c, 0);
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                Spoil(k, r + dr, c + dc, what);
    }
    void SpoilFourShot(std::mt19937& random)
    {
        // The margin of 20 leaves room for the largest box of 7 x 7 and the extra row and column
        // that its last blocks reach.
        std::uniform_int_distribution<int> row(20, rows - 21), column(20, cols - 21), size(2, 7);
        while (map.clusterCount < 20) {
            const int r0 = row(random), c0 = column(random), h = size(random), w = size(random);
            // Sides of 2 to 7 make 2 x 2 the one size that is rejected here. The search box keeps
            // 8 samples free on each side, counting the extra row and column spoiled past the
            // cluster's end.
            if (h * w < 5 || Near(r0 - 8, c0 - 8, h + 17, w + 17))
                continue;
            map.clusterCount = map.clusterDefects.AddClusterDefekt(r0, c0, h, w);
            for (int r = r0; r < r0 + h; ++r)
                for (int c = c0; c < c0 + w; ++c)
                    SpoilBlock(r, c, kCluster);
        }
        // Points come after the clusters so that Near can see those. The 10 x 10 box is a 2 x 2
        // block with 4 free samples around it.
        while (map.pointCount < 1000) {
            const int r = row(random), c = column(random);
            if (Near(r - 4, c - 4, 10, 10))
                continue;
            map.pointCount = map.points.AddPunktDefekt(r, c);
            SpoilBlock(r, c, kPoint);
        }
    }

    // Over the spoiled samples that mask marks, or only those of one kind.
    double Rmse(const std::array<Plane, 3>& repaired, const std::vector<std::uint8_t>& mask, int only = 0) const
    {
        // A mask entry covers all three planes, but a four-shot defect may have spoiled just one
        // of them. Comparing damaged with clean leaves out the untouched samples, which would
        // otherwise dilute the error. Errors of 3 and 4 alone give sqrt(25 / 2), about 3.54.
        double sum = 0.0;
        long n = 0;
        for (int k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < Size(); ++i)
                if (mask[i] != 0 && damaged[k][i] != clean[k][i] && (only == 0 || kind[i] == only)) {
                    const double d = double(repaired[k][i]) - double(clean[k][i]);
                    sum += d * d;
                    ++n;
                }
        // A scene without the requested kind gives 0 instead of a division by zero, as for columns
        // in the four-shot scene.
        return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
    }

    int rows, cols, top;
    std::array<Plane, 3> clean, damaged;
    std::vector<std::uint8_t> defect, cluster, kind;
    CBlemishPixel2 map;
};

const Scene& Lines(int bits)
{
    static const Scene twelve(1536, 2048, 12, false), fourteen(1536, 2048, 14, false);
    return bits == 12 ? twelve : fourteen;
}

const Scene& FourShot()
{
    // Kept apart from Lines because of its size: the clean and damaged planes take about 150 MB,
    // built on the first call.
    static const Scene scene(3072, 4096, 14, true);
    return scene;
}

// One benchmark thread's own planes and map.
struct Own {
    // Copies the damaged planes and the map, so that threads can correct in place while the scene
    // they share stays unchanged.
    explicit Own(const Scene& s) : planes(s.damaged), map(s.map)
    {
        for (int k = 0; k < 3; ++k)
            images[k].Init(s.rows, s.cols, planes[k].data());
    }
    std::array<Plane, 3> planes;
    std::array<CI2Matrix, 3> images;
    CBlemishPixel2 map;
};

// Supplies what BM_Chain expects of its template argument: Of picks the scene, the constructor
// passes the white level to both corrections and Run applies them in order.
struct Chain803 {
    static const Scene& Of(int bits) { return Lines(bits); }
    explicit Chain803(int top)
    {
        points.upperLimit = top;
        pairs.upperLimit = top;
    }
    void Run(Own& o)
    {
        points.Korrektur(&o.images[0], &o.images[1], &o.images[2], &o.map);
        // The second correction sees the planes as the first one left them, so swapping the calls
        // could change the result.
        pairs.Korrektur(&o.images[0], &o.images[1], &o.images[2], &o.map);
    }
    RGBBlemishKorrektur000 points;
    RGBBlemishDSKorrektur003 pairs;
};

struct Chain805 {
    // The bit depth is ignored, since there is one four-shot scene, of 14 bits. The limit still
    // fits, because BM_Chain takes top from the scene itself.
    static const Scene& Of(int) { return FourShot(); }
    explicit Chain805(int top)
    {
        blocks.upperLimit = top;
        clusters.upperLimit = top;
    }
    void Run(Own& o)
    {
        blocks.Korrektur(&o.images[0], &o.images[1], &o.images[2], &o.map);
        clusters.Korrektur(&o.images[0], &o.images[1], &o.images[2], &o.map);
    }
    RGBBlemishKorrektur002 blocks;
    RGBBlemishClusterKorrektur000 clusters;
};

template <class C>
void BM_Chain(benchmark::State& state)
{
    const Scene& scene = C::Of(static_cast<int>(state.range(0)));
    Own own(scene);
    C chain(scene.top);
    // The quality is measured after this first run on the damaged planes. The timed loop repeats
    // the chain on the planes already corrected, without restoring them.
    chain.Run(own);
    const double rmse = scene.Rmse(own.planes, scene.defect);
    const double clusters = scene.Rmse(own.planes, scene.cluster);
    // Kinds that the scene lacks read 0: points, columns and pairs belong to the line scenes,
    // points and clusters to the four-shot scene.
    const double points = scene.Rmse(own.planes, scene.defect, Scene::kPoint);
    const double columns = scene.Rmse(own.planes, scene.defect, Scene::kColumn);
    const double pairs = scene.Rmse(own.planes, scene.defect, Scene::kPair);
    for (auto _ : state) {
        chain.Run(own);
        benchmark::DoNotOptimize(own.planes[2].data());
    }
    state.counters["rmse"] = benchmark::Counter(rmse, benchmark::Counter::kAvgThreads);
    state.counters["rmse_clusters"] = benchmark::Counter(clusters, benchmark::Counter::kAvgThreads);
    state.counters["rmse_points"] = benchmark::Counter(points, benchmark::Counter::kAvgThreads);
    state.counters["rmse_columns"] = benchmark::Counter(columns, benchmark::Counter::kAvgThreads);
    state.counters["rmse_pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgThreads);
}

// Returns a view without a copy, so the plane must outlive it and writes through it land in the
// plane. For the const planes of a shared scene it may be used for reading alone.
cv::Mat Wrap(const Plane& p, const Scene& s) { return cv::Mat(s.rows, s.cols, CV_16UC1, const_cast<std::uint16_t*>(p.data())); }

// Arg 0: 12 or 14 for the three-plane scenes, 0 for the four-shot scene; arg 1: OpenCV threads.
const Scene& SceneOf(int which) { return which == 0 ? FourShot() : Lines(which); }

void BM_OpenCvMedian(benchmark::State& state)
{
    const Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    const cv::Mat mask(scene.rows, scene.cols, CV_8UC1, const_cast<std::uint8_t*>(scene.defect.data()));
    std::array<Plane, 3> out = scene.damaged;
    cv::Mat median;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            // plane is a view of out[k]. Size and type match, so both copyTo calls write into that
            // buffer instead of allocating a new one, and Rmse can read the result from out.
            cv::Mat plane = Wrap(out[k], scene);
            // Restoring the damage first gives each pass the same input; this copy is part of the
            // measured time.
            Wrap(scene.damaged[k], scene).copyTo(plane);
            cv::medianBlur(plane, median, 3);
            // The median is computed for the whole plane, but the mask lets it replace the defect
            // positions alone, in all three planes, even where a four-shot defect left a plane
            // intact.
            median.copyTo(plane, mask);
        }
        benchmark::DoNotOptimize(out[2].data());
    }
    state.counters["rmse"] = scene.Rmse(out, scene.defect);
    cv::setNumThreads(-1);
}

void BM_OpenCvInpaint(benchmark::State& state)
{
    const Scene& scene = FourShot();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    const cv::Mat mask(scene.rows, scene.cols, CV_8UC1, const_cast<std::uint8_t*>(scene.cluster.data()));
    std::array<Plane, 3> out = scene.damaged;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            cv::Mat plane = Wrap(out[k], scene);
            // Reads from the shared damaged plane and writes to out, so no restoring is needed.
            // Points outside the cluster mask stay damaged, which is why the counter is limited to
            // the clusters.
            cv::inpaint(Wrap(scene.damaged[k], scene), mask, plane, 3, cv::INPAINT_TELEA);
        }
        benchmark::DoNotOptimize(out[2].data());
    }
    state.counters["rmse_clusters"] = scene.Rmse(out, scene.cluster);
    cv::setNumThreads(-1);
}

// Must precede the registrations below, which use it while static objects are initialised in file
// order.
const int kThreads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

}  // namespace

BENCHMARK_TEMPLATE(BM_Chain, Chain803)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Chain, Chain803)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
// The 14 merely labels the result, as Chain805::Of does not use it.
BENCHMARK_TEMPLATE(BM_Chain, Chain805)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Chain, Chain805)->Arg(14)->Threads(kThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
// A first argument of 0 selects the four-shot scene through SceneOf; the second is the OpenCV
// thread count, with -1 for its default.
BENCHMARK(BM_OpenCvMedian)->Args({12, 1})->Args({14, 1})->Args({14, -1})->Args({0, 1})->Args({0, -1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvInpaint)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
