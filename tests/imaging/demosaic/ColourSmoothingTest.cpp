#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/demosaic/FarbGlaettung.h"

namespace {

constexpr int K = FarbGlaettung000::K;

struct Plane {
    Plane(int rows, int cols, uint16_t value = 0) : samples(static_cast<std::size_t>(rows) * cols, value)
    {
        matrix.Init(rows, cols, samples.data());
    }
    std::vector<uint16_t> samples;
    CI2Matrix matrix;
};

// Three input planes and the three output planes of one run.
struct Image {
    Image(int rows, int cols) : rows(rows), cols(cols), in{{rows, cols}, {rows, cols}, {rows, cols}},
                                out{{rows, cols}, {rows, cols}, {rows, cols}} {}
    int Smooth(FarbGlaettung000& smoothing)
    {
        return smoothing.Glaettung(&in[0].matrix, &in[1].matrix, &in[2].matrix, &out[0].matrix, &out[1].matrix,
                                   &out[2].matrix);
    }
    int rows, cols;
    Plane in[3];
    Plane out[3];
};

Image Random(int rows, int cols, int highest, unsigned seed)
{
    Image image(rows, cols);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(1, highest);
    for (Plane& plane : image.in)
        for (uint16_t& v : plane.samples)
            v = static_cast<uint16_t>(value(random));
    return image;
}

// The conversion to chromaticities and back, without any re-estimation, at one pixel.
void RoundTrip(int64_t r, int64_t g, int64_t b, int highest, uint16_t& red, uint16_t& blue)
{
    const int64_t s = r + g + b;
    int64_t rc = s == 0 ? 0 : r * K / s, bc = s == 0 ? 0 : b * K / s;
    int64_t gc = 1;
    if (rc + bc < K) {
        gc = K - rc - bc;
    } else {
        const int64_t t = rc + bc;
        rc = rc * K / t;
        bc = bc * K / t;
    }
    const int64_t sum = std::min(g * K / gc, 2 * K + g);
    red = static_cast<uint16_t>(sum <= 0 ? 0 : std::clamp<int64_t>(rc * sum / K, 0, highest));
    blue = static_cast<uint16_t>(sum <= 0 ? 0 : std::clamp<int64_t>(bc * sum / K, 0, highest));
}

// The plain re-estimation of one chromaticity at (r, c) from the plane before the step.
int Reestimated(const std::vector<int>& ch, const std::vector<int>& g, int cols, int r, int c, bool integer)
{
    const auto at = [&](const std::vector<int>& p, int dr, int dc) { return p[(r + dr) * cols + c + dc]; };
    if (integer) {
        const int64_t tu = std::abs(at(g, 0, 0) - at(g, -1, 0)), td = std::abs(at(g, 0, 0) - at(g, 1, 0));
        const int64_t tl = std::abs(at(g, 0, 0) - at(g, 0, -1)), tr = std::abs(at(g, 0, 0) - at(g, 0, 1));
        const int64_t cu = at(ch, -1, 0), cd = at(ch, 1, 0), cl = at(ch, 0, -1), cr = at(ch, 0, 1);
        const int64_t cv = tu + td == 0 ? (cu + cd) >> 1 : (tu * cd + td * cu) / (tu + td);
        const int64_t chh = tl + tr == 0 ? (cl + cr) >> 1 : (tl * cr + tr * cl) / (tl + tr);
        const int64_t av = std::abs(cd + cu - 2 * cv) + std::abs(cu - cd) +
                           ((std::abs(at(ch, -3, 0) - cu) + std::abs(cd - at(ch, 3, 0))) >> 2);
        const int64_t ah = std::abs(cr + cl - 2 * chh) + std::abs(cr - cl) +
                           ((std::abs(at(ch, 0, 3) - cr) + std::abs(cl - at(ch, 0, -3))) >> 2);
        return static_cast<int>(av + ah < 1 ? (cv + chh) / 2 : (chh * av + cv * ah) / (av + ah));
    }
    const float g0 = static_cast<float>(at(g, 0, 0));
    const float tu = std::fabs(g0 - at(g, -1, 0)), td = std::fabs(g0 - at(g, 1, 0));
    const float tl = std::fabs(g0 - at(g, 0, -1)), tr = std::fabs(g0 - at(g, 0, 1));
    const float cu = at(ch, -1, 0), cd = at(ch, 1, 0), cl = at(ch, 0, -1), cr = at(ch, 0, 1);
    const float cv = tu + td == 0 ? (cu + cd) / 2 : (tu * cd + td * cu) / (tu + td);
    const float chh = tl + tr == 0 ? (cl + cr) / 2 : (tl * cr + tr * cl) / (tl + tr);
    const float av = std::fabs(cd + cu - 2 * cv) + std::fabs(cu - cd) +
                     (std::fabs(at(ch, -3, 0) - cu) + std::fabs(cd - at(ch, 3, 0))) / 4;
    const float ah = std::fabs(cr + cl - 2 * chh) + std::fabs(cr - cl) +
                     (std::fabs(at(ch, 0, 3) - cr) + std::fabs(cl - at(ch, 0, -3))) / 4;
    return static_cast<int>(av + ah == 0 ? (cv + chh) / 2 : (chh * av + cv * ah) / (av + ah));
}

// The whole run without peak smoothing, step by step.
std::vector<std::vector<uint16_t>> Reference(const Image& image, int highest, bool integer)
{
    const int rows = image.rows, cols = image.cols, n = rows * cols;
    std::vector<int> rc(n), bc(n), g(n);
    for (int i = 0; i < n; ++i) {
        const int64_t r = image.in[0].samples[i], gi = image.in[1].samples[i], b = image.in[2].samples[i];
        const int64_t s = r + gi + b;
        rc[i] = static_cast<int>(s == 0 ? 0 : r * K / s);
        bc[i] = static_cast<int>(s == 0 ? 0 : b * K / s);
        g[i] = static_cast<int>(gi);
    }
    std::vector<int> rc2 = rc, bc2 = bc;
    for (int r = 4; r <= rows - 5; ++r)
        for (int c = r % 2 == 0 ? 5 : 4; c < cols - 4; c += 2) {
            rc2[r * cols + c] = Reestimated(rc, g, cols, r, c, integer);
            bc2[r * cols + c] = Reestimated(bc, g, cols, r, c, integer);
        }
    std::vector<std::vector<uint16_t>> out(3, std::vector<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        int64_t r = rc2[i], b = bc2[i], gc = 1;
        if (r + b < K) {
            gc = K - r - b;
        } else {
            const int64_t t = r + b;
            r = r * K / t;
            b = b * K / t;
        }
        const int64_t s = std::min<int64_t>(int64_t{g[i]} * K / gc, 2 * K + g[i]);
        out[0][i] = static_cast<uint16_t>(s <= 0 ? 0 : std::clamp<int64_t>(r * s / K, 0, highest));
        out[1][i] = static_cast<uint16_t>(g[i]);
        out[2][i] = static_cast<uint16_t>(s <= 0 ? 0 : std::clamp<int64_t>(b * s / K, 0, highest));
    }
    return out;
}

std::vector<std::vector<uint16_t>> Outputs(const Image& image)
{
    return {image.out[0].samples, image.out[1].samples, image.out[2].samples};
}

int messages = 0;
int CountMessage(int, int)
{
    ++messages;
    return 0;
}

void SetIterations(FarbGlaettung001& smoothing, int iterations, int threshold)
{
    int ints[9] = {0, 0, 2000, 100, iterations, 1, threshold, 1, 0};
    smoothing.SetParameter(ints, nullptr);
}

}  // namespace

TEST(FarbGlaettung, RunsMatchThePlainSteps)
{
    Image image = Random(23, 26, 16383, 7);
    FarbGlaettung000 plain;
    ASSERT_EQ(image.Smooth(plain), 0);
    EXPECT_EQ(Outputs(image), Reference(image, 16383, false));

    FarbGlaettung002 integer;
    SetIterations(integer, 0, 100);
    ASSERT_EQ(image.Smooth(integer), 0);
    EXPECT_EQ(Outputs(image), Reference(image, 16383, true));
}

TEST(FarbGlaettung, TheIntegerFormServesUpTo14Bits)
{
    Image image = Random(24, 24, 16383, 11);
    const auto run = [&](FarbGlaettung000& smoothing, int highest) {
        smoothing.highest = highest;
        EXPECT_EQ(image.Smooth(smoothing), 0);
        return Outputs(image);
    };
    FarbGlaettung001 floating;
    FarbGlaettung002 both;
    EXPECT_NE(run(both, 16383), run(floating, 16383)) << "16383: the integer re-estimation";
    EXPECT_EQ(run(both, 16384), run(floating, 16384)) << "16384: the floating-point one";
}

TEST(FarbGlaettung, GreyKeepsItsValues)
{
    Image image(16, 17);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(1, 16383);
    for (std::size_t i = 0; i < image.in[0].samples.size(); ++i)
        image.in[0].samples[i] = image.in[1].samples[i] = image.in[2].samples[i] =
            static_cast<uint16_t>(value(random));
    FarbGlaettung000 plain;
    FarbGlaettung001 peaks;
    FarbGlaettung002 integer;
    for (FarbGlaettung000* smoothing : {&plain, static_cast<FarbGlaettung000*>(&peaks),
                                        static_cast<FarbGlaettung000*>(&integer)}) {
        ASSERT_EQ(image.Smooth(*smoothing), 0);
        EXPECT_EQ(image.out[1].samples, image.in[1].samples);
        for (int p : {0, 2})
            for (std::size_t i = 0; i < image.in[0].samples.size(); ++i) {
                // The two truncating conversions lose one step, two above 10923.
                const int in = image.in[p].samples[i], out = image.out[p].samples[i];
                EXPECT_LE(out, in) << i;
                EXPECT_GE(out, in - (in > 10923 ? 2 : 1)) << i << ": " << in << " → " << out;
            }
    }
}

// The sites next to the last four columns park their values in column cols - 4: those places
// must get their chromaticity back, like every other pixel outside rows and columns 4 … n - 5.
TEST(FarbGlaettung, BordersOnlyTakeTheRoundTrip)
{
    for (const int cols : {20, 21}) {
        SCOPED_TRACE(cols);
        Image image = Random(19, cols, 16383, 5);
        FarbGlaettung001 peaks;
        SetIterations(peaks, 3, 0);
        ASSERT_EQ(image.Smooth(peaks), 0);
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (r >= 4 && r < image.rows - 4 && c >= 4 && c < cols - 4)
                    continue;
                const std::size_t i = static_cast<std::size_t>(r) * cols + c;
                uint16_t red = 0, blue = 0;
                RoundTrip(image.in[0].samples[i], image.in[1].samples[i], image.in[2].samples[i], 16383, red, blue);
                EXPECT_EQ(image.out[0].samples[i], red) << r << ", " << c;
                EXPECT_EQ(image.out[2].samples[i], blue) << r << ", " << c;
            }
    }
}

TEST(FarbGlaettung, ZeroIterationsEqualThePlainRunAndItsMessages)
{
    AblaufUeberwachung monitor(5);
    monitor.SetCountMsg(&CountMessage);
    monitor.callbackInterval = 1;
    Image image = Random(15, 15, 4000, 9);
    FarbGlaettung000 plain;
    plain.SetAblaufUeberwachung(&monitor);
    messages = 0;
    ASSERT_EQ(image.Smooth(plain), 0);
    EXPECT_EQ(messages, 4);
    const auto expected = Outputs(image);
    FarbGlaettung001 peaks;
    peaks.SetAblaufUeberwachung(&monitor);
    SetIterations(peaks, 0, 100);
    EXPECT_EQ(peaks.GetMaxSendCount(nullptr, nullptr), 4);
    messages = 0;
    ASSERT_EQ(image.Smooth(peaks), 0);
    EXPECT_EQ(messages, 4);
    EXPECT_EQ(Outputs(image), expected);

    SetIterations(peaks, 2, 100);
    EXPECT_EQ(peaks.GetMaxSendCount(nullptr, nullptr), 8);
    messages = 0;
    ASSERT_EQ(image.Smooth(peaks), 0);
    EXPECT_EQ(messages, 8);
}

TEST(FarbGlaettung, AnAbortEndsTheRunWithItsCode)
{
    AblaufUeberwachung monitor(5);
    monitor.SetCountMsg([](int, int) { return 1; });
    monitor.callbackInterval = 1;
    Image image = Random(12, 12, 4000, 2);
    FarbGlaettung001 peaks;
    peaks.SetAblaufUeberwachung(&monitor);
    EXPECT_EQ(image.Smooth(peaks), 5);
    EXPECT_EQ(peaks.GetZeitTabelle()->count, 2) << "the start and the first step";
}

TEST(FarbGlaettung, ParametersAreHeldToTheirRanges)
{
    FarbGlaettung001 peaks;
    EXPECT_EQ(peaks.Iterations(), 2);
    EXPECT_EQ(peaks.Threshold(), 100);
    struct Case {
        int iterations, threshold, keptIterations, keptThreshold;
    };
    for (const Case& c : {Case{15, 50, 10, 50}, Case{-1, -5, 0, 0}, Case{4, 0, 4, 0}}) {
        int ints[9] = {0, 0, 0, 0, c.iterations, 0, c.threshold, 0, 0};
        EXPECT_EQ(peaks.SetParameter(ints, nullptr), 1);
        int read[9] = {};
        peaks.GetParameter(read, nullptr);
        EXPECT_EQ(read[4], c.keptIterations);
        EXPECT_EQ(read[6], c.keptThreshold);
    }
    FarbGlaettung000 plain;
    int ints[9] = {0, 0, 0, 0, 7, 0, 7, 0, 0};
    EXPECT_EQ(plain.SetParameter(ints, nullptr), 1);
    EXPECT_EQ(plain.GetMaxSendCount(nullptr, nullptr), 4);
}

TEST(FarbGlaettung, LogsItsSteps)
{
    Image image = Random(10, 11, 4000, 4);
    FarbGlaettung001 peaks;
    ASSERT_EQ(image.Smooth(peaks), 0);
    ASSERT_EQ(image.Smooth(peaks), 0);
    const CTimeTable& table = *peaks.GetZeitTabelle();
    const std::vector<std::string> names = {"Start Glaettung",      "FarbtonBerechnung ",   "GlaettungsMarkierung ",
                                            "GlaettungsIteration ", "GlaettungsMarkierung ", "GlaettungsIteration ",
                                            "SchnelleBildCopy ",    "FarbtonInterpolation ", "FarbBerechnung "};
    ASSERT_EQ(table.count, static_cast<int>(names.size()));
    for (int i = 0; i < table.count; ++i) {
        EXPECT_EQ(table.stepNumbers[i], i);
        EXPECT_EQ(std::string(table.names[i]), names[i] + " : 10 11 0 0 ");
    }
}

TEST(FarbGlaettung, RefusesPlanesItCannotTake)
{
    FarbGlaettung001 peaks;
    for (const auto& [rows, cols] : {std::pair{8, 9}, {9, 8}}) {
        Image image = Random(rows, cols, 4000, 1);
        EXPECT_EQ(image.Smooth(peaks), 1);
        EXPECT_EQ(image.out[0].samples, std::vector<uint16_t>(image.out[0].samples.size(), 0));
    }
    Image image = Random(12, 12, 4000, 1);
    Plane other(12, 13);
    EXPECT_EQ(peaks.Glaettung(&image.in[0].matrix, &image.in[1].matrix, &image.in[2].matrix, &image.out[0].matrix,
                              &other.matrix, &image.out[2].matrix),
              1);
    EXPECT_EQ(image.out[0].samples, std::vector<uint16_t>(144, 0));
}

// Strong colours of 16-bit data make the products of the conversion back and of the weighted
// peak estimates exceed 31 bits.
TEST(FarbGlaettung, SixteenBitColoursStayInRange)
{
    Image image(16, 16);
    std::mt19937 random(8);
    std::uniform_int_distribution<int> bright(60000, 65535);
    for (std::size_t i = 0; i < image.in[0].samples.size(); ++i) {
        image.in[0].samples[i] = static_cast<uint16_t>(i % 3 == 0 ? bright(random) : 1);
        image.in[1].samples[i] = static_cast<uint16_t>(bright(random));
        image.in[2].samples[i] = static_cast<uint16_t>(i % 5 == 0 ? 1 : bright(random));
    }
    FarbGlaettung001 peaks;
    peaks.highest = 65535;
    SetIterations(peaks, 4, 0);
    EXPECT_EQ(image.Smooth(peaks), 0);
    uint16_t red = 0, blue = 0;
    RoundTrip(image.in[0].samples[0], image.in[1].samples[0], image.in[2].samples[0], 65535, red, blue);
    EXPECT_EQ(image.out[0].samples[0], red);
    EXPECT_EQ(image.out[2].samples[0], blue);
}

// The peak steps on a hand-made neighbourhood: a 9-column geometry, so the diagonals are 8 and
// 10 samples apart.
TEST(FarbGlaettung, PeakStepsOnANeighbourhood)
{
    Image geometry = Random(9, 9, 100, 1);
    FarbGlaettung001 peaks;
    ASSERT_EQ(geometry.Smooth(peaks), 0);
    constexpr int x = 40, dm = 8, dp = 10;
    std::vector<uint16_t> c(81, 0), g(81, 1000), mark(81, 0);
    c[x - dm] = 100;
    c[x + dm] = 300;
    c[x - dp] = 1000;
    c[x + dp] = 1000;
    struct Peak {
        uint16_t value;
        int minus, plus;
    };
    for (const Peak& p : {Peak{500, 200, 500}, Peak{50, 50, 950}, Peak{200, 0, 800}, Peak{1000, 700, 0}}) {
        c[x] = p.value;
        EXPECT_EQ(peaks.PikDetektion(c.data() + x, dm), p.minus) << p.value;
        EXPECT_EQ(peaks.PikDetektion(c.data() + x, dp), p.plus) << p.value;
    }
    // Greens equal: the plain mean; green of x - dm differing: the value across from it.
    EXPECT_EQ(peaks.FarbtonGlaettung(c.data() + x, g.data() + x, dm), 200);
    g[x - dm] = 1300;
    EXPECT_EQ(peaks.FarbtonGlaettung(c.data() + x, g.data() + x, dm), 300);
    g[x - dm] = 1000;

    mark[x] = 257;
    c[x] = 200;  // no peak on dm (between 100 and 300), 800 below the dp pair
    EXPECT_EQ(peaks.FarbtonGlaettungM(c.data() + x, g.data() + x, mark.data() + x), 1000 + 32768);
    EXPECT_EQ(mark[x], 257);
    c[x - dp] = c[x + dp] = 250;  // within 100 of both diagonals
    EXPECT_EQ(peaks.FarbtonGlaettungM(c.data() + x, g.data() + x, mark.data() + x), 0);
    EXPECT_EQ(mark[x], 0) << "no peak: the site is unmarked";
    c[x] = 600;  // 300 above dm, 350 above dp: both, dp the larger
    EXPECT_EQ(peaks.FarbtonGlaettungM(c.data() + x, g.data() + x, mark.data() + x),
              (350 * 250 + 300 * 200) / 650 + 32768);

    // Taking a parked value: alone on its diagonal it replaces the site, else it is blended.
    std::vector<uint16_t> parked(81, 0), site(81, 0);
    parked[x] = 400;
    site[x] = 800;
    peaks.FarbtonGlaettung1M(parked.data() + x, site.data() + x, mark.data() + x);
    EXPECT_EQ(site[x], 400);
    for (const int o : {-dm, dm, -dp, dp})
        EXPECT_EQ(mark[x + o], 1) << o;
    parked[x] = 400 + 32768;
    parked[x + dp] = 5;
    site[x] = 800;
    peaks.FarbtonGlaettung1M(parked.data() + x, site.data() + x, mark.data() + x);
    EXPECT_EQ(site[x], (800 + 3 * 400) >> 2);
}
