// Calibration fits on a 240-patch chart with noise: model 1 (3 terms, Lab weights), model 13 (20
// terms, Lab weights), model 14 (20 terms, joint Lab fit, a 60 × 60 system) and model 61 (6
// terms, two passes). Beside them OpenCV solves the same normal equations (Cholesky and SVD) and
// fits its own linear 3 × 3 colour-correction model to the same chart. The set-up reports the
// iterations the inverse needs and the largest coefficient difference to OpenCV's solution; the
// thread runs give every thread its own chart and model, so nothing is shared. The whole
// calibration of the colour-management facade (backward, forward and final fit and the
// recomputation of the matrices) runs for models 1, 13 and 61 on a 240-patch chart beside
// OpenCV's colour-correction model fit, and its estimate of a sensor's sensitivities from 240
// patches at 31 and 81 wavelengths beside OpenCV's SVD solve of the same regularised systems.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/mcc/ccm.hpp>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CCKoeffizientenMatrix_Krl.h"
#include "imaging/colour/CCLabDifferenz.h"
#include "imaging/colour/CCNormalgleichungen.h"
#include "imaging/colour/CIE_LabAbleitung.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/Gewichtungsvektor.h"
#include "imaging/colour/KalibriereKoeffModell.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/XYZGewicht.h"
#include "imaging/colour/ZaleqFarbmanagementInterface1.h"
#include "tests/imaging/colour/ChartFixture.h"
#include "tests/imaging/colour/ColourManagementFixture.h"
#include "tests/imaging/colour/SpectralChartFixture.h"

namespace {

constexpr int kPatches = 240;
constexpr double kNoise = 0.004;

// Picks which of the model's three fit functions Fit::Run calls, and with it which systems
// NormalEquations builds: K gives one joint system, SG and SGG give three, SGG with reweighted
// patches.
enum class Strategy { SG, K, SGG };

// make is a factory rather than a finished model, so that each Fit owns a model of its own. number
// serves the benchmark's name alone.
struct ModelCase {
    int number;
    std::function<std::unique_ptr<KalibriereKoeffModell000>()> make;
    Strategy strategy;
};

// Models 13 and 14 use the same class and differ in the strategy. Register picks model 14 by its
// index 2, so an entry inserted before it would change what the thread run measures.
const ModelCase kModels[] = {
    {1, [] { return std::make_unique<KalibriereKoeffModell002>(); }, Strategy::SG},
    {13, [] { return std::make_unique<KalibriereKoeffModell006>(); }, Strategy::SG},
    {14, [] { return std::make_unique<KalibriereKoeffModell006>(); }, Strategy::K},
    {61, [] { return std::make_unique<KalibriereKoeffModell003>(); }, Strategy::SGG},
};

// One chart, one model and the outputs of a fit, owned by one thread.
struct Fit {
    // Equal seeds give the benchmarks the same chart: thread 0 of the fit and the OpenCV solve
    // both use seed 5 and so work on the same equations.
    Fit(const ModelCase& c, unsigned seed) : chart(kPatches, kNoise, seed), model(c.make()), strategy(c.strategy)
    {
        mask.Create(kPatches, 0);
        // The white is a copy of the reference at index 113, counted from 0, so kPatches must stay
        // above 113.
        white = *chart.T.GetElement(113);
    }
    int Run()
    {
        // The fit gets a pointer to a copy, so each run starts from the same white whatever the
        // call does with it.
        CIE_XYZ w = white;
        switch (strategy) {
        case Strategy::SG:
            return model->KalibriereKoeffModell_SG(&chart.S, &chart.T, &w, &mask, &M, &D);
        case Strategy::K:
            return model->KalibriereKoeffModell_K(&chart.S, &chart.T, &w, &mask, &M, &D);
        case Strategy::SGG:
            return model->KalibriereKoeffModell_SGG(&chart.S, &chart.T, &w, &mask, &M, &D);
        }
        // Reached for a value outside the enumeration; BM_ModelFit takes anything but 1 as a
        // failed fit.
        return 0;
    }
    chart_fixture::Chart chart;
    std::unique_ptr<KalibriereKoeffModell000> model;
    Strategy strategy;
    IVektor mask;
    CIE_XYZ white;
    DMatrix M;
    CIE_LabVektor D;
};

// Copies the elements row by row into memory the Mat owns, so the result outlives the matrix it
// came from. NormalEquations depends on this, as its matrices are locals of the constructor.
cv::Mat ToMat(const DMatrix& m)
{
    cv::Mat out(m.rows, m.cols, CV_64F);
    std::copy(m.data, m.data + m.rows * m.cols, out.ptr<double>());
    return out;
}

cv::Mat ToMat(const DVektor& v)
{
    cv::Mat out(v.size, 1, CV_64F);
    std::copy(v.data, v.data + v.size, out.ptr<double>());
    return out;
}

// The normal equations the model's fit solves: three n × n systems with Lab weights, or the one
// joint 3n × 3n system.
struct NormalEquations {
    // Needs the chart, the white and the model but no earlier Run, so BM_OpenCvSolve can build the
    // systems without fitting. The mask plays no part here: changing it would alter the fit's
    // input and leave these systems as they are.
    NormalEquations(Fit& fit)
    {
        RGBErweiterungVektor E(kPatches);
        fit.model->InitRGBErweiterungsVektor(&fit.chart.S, &E);
        // The number of terms per output channel, 3, 20 or 6 for the models listed above; it sets
        // the size of the systems.
        const int n = E.GetRGBLen();
        if (fit.strategy == Strategy::K) {
            DVektor d[5];
            CreateCIE_LabAbleitung_aX(&fit.chart.T, &fit.white, &d[0]);
            CreateCIE_LabAbleitung_aY(&fit.chart.T, &fit.white, &d[1]);
            CreateCIE_LabAbleitung_LY(&fit.chart.T, &fit.white, &d[2]);
            CreateCIE_LabAbleitung_bY(&fit.chart.T, &fit.white, &d[3]);
            CreateCIE_LabAbleitung_bZ(&fit.chart.T, &fit.white, &d[4]);
            DVektor xx(kPatches), xy(kPatches), yy(kPatches), yz(kPatches), zz(kPatches);
            // The products of the derivatives of a, L and b by X, Y and Z, summed over a, L and b.
            // With aX = 2, aY = −3, LY = 1, bY = 4 and bZ = −5 they are xx = 4, xy = −6, yy = 9 +
            // 1 + 16 = 26, yz = −20 and zz = 25. No Lab component depends on both X and Z, so
            // there is no xz term and five blocks are enough.
            for (int k = 0; k < kPatches; ++k) {
                const double aX = d[0].data[k], aY = d[1].data[k], LY = d[2].data[k], bY = d[3].data[k],
                             bZ = d[4].data[k];
                xx.data[k] = aX * aX;
                xy.data[k] = aX * aY;
                yy.data[k] = aY * aY + LY * LY + bY * bY;
                yz.data[k] = bY * bZ;
                zz.data[k] = bZ * bZ;
            }
            DMatrix blocks[5] = {DMatrix(n, n), DMatrix(n, n), DMatrix(n, n), DMatrix(n, n), DMatrix(n, n)};
            DVektor* w[5] = {&xx, &xy, &yy, &yz, &zz};
            for (int b = 0; b < 5; ++b)
                CCStatistikTeilMatrixKrl(&E, w[b], &blocks[b]);
            // Each right-hand side takes the weights of its own block row: X has xx and xy, Y has
            // all three of its neighbours xy, yy and yz, and Z has yz and zz.
            DVektor gX(n), gY(n), gZ(n), g;
            CCStatistikVektor_XKrl(&fit.chart.T, &E, &xx, &xy, &gX);
            CCStatistikVektor_YKrl(&fit.chart.T, &E, &xy, &yy, &yz, &gY);
            CCStatistikVektor_ZKrl(&fit.chart.T, &E, &yz, &zz, &gZ);
            DMatrix joint;
            CCMatrixZusammenbau_Krl(&blocks[0], &blocks[1], &blocks[2], &blocks[3], &blocks[4], &joint);
            CCVektorZusammenbau_Krl(&gX, &gY, &gZ, &g);
            // With n = 20 the joint system is 60 × 60, and its solution holds the coefficients of
            // X, Y and Z one after another. Its tolerance is looser than the 1e-6 of the separate
            // systems.
            systems.push_back({ToMat(joint), ToMat(g), 1e-4});
            return;
        }
        XYZGewichtVektor W(kPatches);
        CreateGewichtungsvektorLab(&fit.chart.T, &fit.white, &W);
        if (fit.strategy == Strategy::SGG) {
            // The second pass's weights: the first fit's large errors weigh ten times more.
            DMatrix first(3, n);
            // The first pass has to be solved here as well, because its Lab errors decide the new
            // weights. W is changed in place, so the loop below already sees the second pass's
            // weights.
            CIE_LabVektor errors;
            CCKoeffizientenMatrixMitG(&fit.chart.T, &E, &W, &first);
            CCLabDifferenz(&fit.chart.T, &E, &fit.white, &first, &errors);
            MultipliziereGewichtungsvektor003(&W, &errors, 10);
        }
        // One system per output channel, weighted by that channel's component of W. The order X,
        // Y, Z must stay: BM_ModelFit strings the solutions together and compares them with the
        // rows of M.
        for (int c = 0; c < 3; ++c) {
            DMatrix a(n, n);
            DVektor b(n);
            CCStatistikMatrixMitG(&E, &W, c, &a);
            CCStatistikVektorMitG(&fit.chart.T, &E, &W, c, &b);
            systems.push_back({ToMat(a), ToMat(b), 1e-6});
        }
    }
    struct System {
        cv::Mat a, b;
        double tolerance;
    };
    std::vector<System> systems;
};

// The fewest iterations after which MInvers meets its tolerance on a.
int Iterations(const cv::Mat& a, double tolerance)
{
    // a must be square and stored without gaps, since its n · n elements are copied as one block.
    const int n = a.rows;
    DMatrix m(n, n), inverse(n, n);
    std::copy(a.ptr<double>(), a.ptr<double>() + n * n, m.data);
    for (int k = 1; k <= 1000; ++k) {
        MInvers(m, inverse, tolerance, k);
        // Wraps the inverse without copying it, so it is made anew after each call of MInvers.
        cv::Mat x(n, n, CV_64F, inverse.data);
        if (cv::norm(x * a - cv::Mat::eye(n, n, CV_64F), cv::NORM_INF) <= tolerance)
            return k;
    }
    return -1;
}

void BM_ModelFit(benchmark::State& state, const ModelCase& c)
{
    Fit fit(c, 5 + state.thread_index());
    // An untimed first run: it shows that the fit can be solved and leaves in M the coefficients
    // compared below.
    if (fit.Run() != 1) {
        state.SkipWithError("the fit was not solved");
        return;
    }
    // One thread is enough for the check. Counters are summed over the threads by default, so a
    // value set by thread 0 alone is reported unchanged.
    if (state.thread_index() == 0) {
        NormalEquations equations(fit);
        double largest = 0;
        int iterations = 0;
        std::vector<double> peer;
        for (const auto& s : equations.systems) {
            cv::Mat x;
            // Cholesky needs a symmetric positive definite matrix, which normal equations give
            // when the terms are linearly independent over the weighted patches.
            cv::solve(s.a, s.b, x, cv::DECOMP_CHOLESKY);
            peer.insert(peer.end(), x.ptr<double>(), x.ptr<double>() + x.rows);
            iterations = std::max(iterations, Iterations(s.a, s.tolerance));
        }
        // Three solutions of n values, or one of 3n, give the same layout as M row by row: with n
        // = 20, index 45 is row 2, term 5.
        for (std::size_t i = 0; i < peer.size(); ++i)
            largest = std::max(largest, std::fabs(peer[i] - fit.M.data[i]));
        state.counters["inverse_iterations"] = iterations;
        state.counters["max_coeff_diff"] = largest;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fit.Run());
}

void BM_OpenCvSolve(benchmark::State& state, const ModelCase& c, int method)
{
    Fit fit(c, 5);
    // The systems are assembled outside the timing, so the loop measures OpenCV's solving alone,
    // while Model…/Fit also pays for building its equations.
    NormalEquations equations(fit);
    for (auto _ : state)
        for (const auto& s : equations.systems) {
            cv::Mat x;
            cv::solve(s.a, s.b, x, method);
            benchmark::DoNotOptimize(x.data);
        }
}

// OpenCV's linear 3 × 3 model from the sensor triples to the XYZ references, without
// linearisation, on the same chart: a whole fit, including its own loss minimisation.
void BM_OpenCvColorCorrectionModel(benchmark::State& state)
{
    chart_fixture::Chart chart(kPatches, kNoise, 5);
    cv::Mat src(kPatches, 1, CV_64FC3), ref(kPatches, 1, CV_64FC3);
    for (int k = 0; k < kPatches; ++k) {
        const Sensor_RGB& s = *chart.S.GetElement(k);
        const CIE_XYZ& t = *chart.T.GetElement(k);
        // The sensor triples go in as they are, while the references are clamped to 0 … 1: noise
        // or a bright patch at 1.02 becomes 1.0.
        src.at<cv::Vec3d>(k) = cv::Vec3d(s.first, s.second, s.third);
        ref.at<cv::Vec3d>(k) =
            cv::Vec3d(std::clamp(t.first, 0.0, 1.0), std::clamp(t.second, 0.0, 1.0), std::clamp(t.third, 0.0, 1.0));
    }
    for (auto _ : state) {
        // The model is built anew in each iteration, so no fit starts from the result of the one
        // before.
        cv::ccm::ColorCorrectionModel model(src, ref, cv::ccm::COLOR_SPACE_XYZ_D65_2);
        model.setCCM_TYPE(cv::ccm::CCM_3x3);
        model.setLinear(cv::ccm::LINEARIZATION_IDENTITY);
        model.setDistance(cv::ccm::DISTANCE_RGBL);
        model.run();
        benchmark::DoNotOptimize(model.getCCM().data);
    }
}

// The camera library's sequence up to the colour matrix, on camera values near 1.
void BM_Kalibrierung(benchmark::State& state, unsigned model)
{
    const colour_management_fixture::Chart chart(colour_management_fixture::k240, 1e-4);
    colour_management_fixture::Facade f = colour_management_fixture::Prepared(chart);
    // The chart is const and Kalibrierung takes a non-const pointer, hence the copy.
    Sensor_RGBVektor measured = chart.R;
    CIE_LabVektor errors;
    // Here 0 means success, unlike Fit::Run, where it is 1.
    if (f->Kalibrierung(model, &measured, &errors, nullptr) != 0) {
        state.SkipWithError("the calibration did not go through");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->Kalibrierung(model, &measured, &errors, nullptr));
        // Fetching the matrix, with the allocation of c, is part of the measured time.
        DMatrix c;
        f->GetFarbMatrix(&c);
        benchmark::DoNotOptimize(c.data);
    }
}

// The sensor estimate's three regularised systems (AᵀA − 0.001 I) x = Aᵀ y, rebuilt from what the
// facade holds: a flat illuminant of 100, no filter, the noise of the common normalisation
// (the square root of the normalised value) and every patch usable.
struct EstimateSystems {
    // The facade must already hold the computed sensor values, so BerechneSensorRGB has to run
    // first. The table needs one row more than there are patches, because row 0 is passed over.
    EstimateSystems(ZaleqFarbmanagementInterface1& f, const CI2Matrix& table)
    {
        Sensor_RGBVektor rgb(0);
        f.GetSensorRGB(&rgb);
        const int patches = rgb.GetCount(), n = table.cols;
        double maxima[3] = {0, 0, 0};
        for (int p = 0; p < patches; ++p)
            for (int c = 0; c < 3; ++c)
                maxima[c] = std::max(maxima[c], c == 0 ? rgb[p].first : c == 1 ? rgb[p].second : rgb[p].third);
        for (int c = 0; c < 3; ++c) {
            cv::Mat A(patches, n, CV_64F), y(patches, 1, CV_64F);
            for (int p = 0; p < patches; ++p) {
                const double v = c == 0 ? rgb[p].first : c == 1 ? rgb[p].second : rgb[p].third;
                // A patch's row of A and its entry of y are divided by the same sigma. For v =
                // 0.25 sigma is 0.5 and y becomes 0.5. The floor of a thousandth of the channel's
                // maximum keeps a patch with v = 0 from dividing by zero as long as the channel
                // has a positive value.
                const double sigma = std::max(std::sqrt(v), maxima[c] / 1000);
                y.at<double>(p) = v / sigma;
                // A table entry of 5000 with sigma = 0.5 gives 100 · 0.5 / 0.5 = 100. The leading
                // 100 is the flat illuminant that BM_SensorEstimate sets; the two must change
                // together.
                for (int w = 0; w < n; ++w)
                    A.at<double>(p, w) = 100 * (table.data[(p + 1) * n + w] / 10000.0) / sigma;
            }
            systems.push_back({A.t() * A - 0.001 * cv::Mat::eye(n, n, CV_64F), A.t() * y});
        }
    }
    struct System {
        cv::Mat a, b;
    };
    std::vector<System> systems;
};

void BM_SensorEstimate(benchmark::State& state, int wavelengths, bool peer)
{
    // The integer division fixes the last wavelength: 31 samples give a step of 13 and end at 770,
    // 81 give a step of 5 and end at 780. Fewer than 2 samples would divide by zero, and more than
    // 401 would give a step of 0.
    const int step = 400 / (wavelengths - 1), last = 380 + step * (wavelengths - 1);
    spectral_chart_fixture::Table table(kPatches, wavelengths, 380, step);
    ZaleqFarbmanagementInterface1 f;
    f.SetGwMax(16383);
    DVektor flat;
    flat.Create(wavelengths, 100.0);
    f.SetLichtquellenSpektrum(&flat, 380, last, step);
    Sensor_RGBVektor truth = spectral_chart_fixture::Gaussians(wavelengths, 380, step);
    f.SetSensorSpektrum(&truth, 380, last, step);
    f.SetRemissionsMatrix(&table.m, 12, 113);
    // The illuminant, the sensor curves and the reflectances must be set before this call, which
    // derives the sensor values the estimate starts from.
    f.BerechneSensorRGB(1);
    if (f.SchaetzeSensorSpektrum() != 0) {
        state.SkipWithError("the estimate was not solved");
        return;
    }
    EstimateSystems equations(f, table.m);
    Sensor_RGBVektor estimate(0);
    // Read after the estimate has run, so this is the estimated spectrum that the residual below
    // is worked out for.
    f.GetSensorSpektrum(&estimate, nullptr, nullptr, nullptr);
    double ours = 0, theirs = 0;
    int iterations = 0;
    for (int c = 0; c < 3; ++c) {
        const EstimateSystems::System& s = equations.systems[c];
        cv::Mat x(wavelengths, 1, CV_64F), peerX;
        for (int w = 0; w < wavelengths; ++w)
            x.at<double>(w) = c == 0 ? estimate[w].first : c == 1 ? estimate[w].second : estimate[w].third;
        cv::solve(s.a, s.b, peerX, cv::DECOMP_SVD);
        // The residual is the largest absolute entry of a · x − b. It measures how well a solution
        // meets the system, not how close the two solutions are to each other.
        ours = std::max(ours, cv::norm(s.a * x - s.b, cv::NORM_INF));
        theirs = std::max(theirs, cv::norm(s.a * peerX - s.b, cv::NORM_INF));
        iterations = std::max(iterations, Iterations(s.a, 1e-7));
    }
    state.counters["inverse_iterations"] = iterations;
    // The iteration count describes MInvers in both variants, whereas the residual belongs to the
    // solver this variant times.
    state.counters["residual"] = peer ? theirs : ours;
    for (auto _ : state) {
        if (peer) {
            // This branch times three solves of ready systems; the other times the facade's whole
            // estimate.
            for (const EstimateSystems::System& s : equations.systems) {
                cv::Mat x;
                cv::solve(s.a, s.b, x, cv::DECOMP_SVD);
                benchmark::DoNotOptimize(x.data);
            }
        } else {
            benchmark::DoNotOptimize(f.SchaetzeSensorSpektrum());
        }
    }
}

int Threads()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void Register()
{
    // Three benchmarks per model under a common prefix, so that a name filter such as Model13
    // selects the fit together with its two OpenCV counterparts.
    for (const ModelCase& c : kModels) {
        const std::string name = "Model" + std::to_string(c.number);
        benchmark::RegisterBenchmark((name + "/Fit").c_str(), BM_ModelFit, c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/OpenCvSolveCholesky").c_str(), BM_OpenCvSolve, c, cv::DECOMP_CHOLESKY)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/OpenCvSolveSvd").c_str(), BM_OpenCvSolve, c, cv::DECOMP_SVD)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Model14/FitOnEveryThread", BM_ModelFit, kModels[2])
        ->Threads(Threads())
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenCvColorCorrectionModel3x3", BM_OpenCvColorCorrectionModel)
        ->Unit(benchmark::kMillisecond);
    for (int wavelengths : {31, 81}) {
        const std::string name = "SensorEstimate/" + std::to_string(wavelengths);
        benchmark::RegisterBenchmark(name.c_str(), BM_SensorEstimate, wavelengths, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/OpenCvSolveSvd").c_str(), BM_SensorEstimate, wavelengths, true)
            ->Unit(benchmark::kMillisecond);
    }
    // The argument is the model number the facade takes, not an index into kModels.
    for (unsigned model : {1u, 13u, 61u})
        benchmark::RegisterBenchmark(("Kalibrierung/Model" + std::to_string(model)).c_str(), BM_Kalibrierung, model)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks are registered at run time, so this must come before RunSpecifiedBenchmarks;
    // BENCHMARK_MAIN would leave no place for the call.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
