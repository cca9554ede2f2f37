#include "camaccess/processing/BvParameterCache.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

TEST(ParameterSetsTest, IdsGoToTheFirstIdOfTheirBlock)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},       {-5, -5},     {1999, 1999}, {1002, 1002}, {1003, 1003}, {1, 1},       {250, 1},
        {251, 251},   {500, 251},   {501, 501},   {1998, 501},  {2000, 2000}, {4000, 2000}, {4001, 4001},
        {5000, 4001}, {5001, 5001}, {6000, 5001}, {6001, 6001}, {11001, 6001}, {13001, 6001},
    };
    for (const auto& [id, first] : cases) {
        EXPECT_EQ(NormalizeBvParameterId(id), first) << id;
    }
}

// The facade's view of a set, for checking what the context wrote.
struct Set {
    std::vector<int> ints;
    std::vector<double> doubles;
};

Set ReadSet(ZaleqInterpolationsInterface& facade, int id)
{
    int n = 0;
    int m = 0;
    facade.GetParameterLen(id, &n, &m);
    Set set{std::vector<int>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(m))};
    facade.GetParameter(id, set.ints.data(), set.doubles.data());
    return set;
}

class ContextServicesTest : public ::testing::Test {
protected:
    std::unique_ptr<CBildverarbeitung> owned = std::make_unique<CBildverarbeitung>();
    CBildverarbeitung& context = *owned;
};

TEST_F(ContextServicesTest, ParameterSetsThroughTheFacade)
{
    ZaleqInterpolationsInterface& facade = *context.RawFacade();
    std::int32_t n = -1;
    std::int32_t m = -1;
    ASSERT_EQ(context.GetBvParameter(7, nullptr, &n, nullptr, &m), 0);
    int n1 = 0;
    int m1 = 0;
    facade.GetParameterLen(1, &n1, &m1);
    EXPECT_EQ(n, n1);
    EXPECT_EQ(m, m1);

    // A callback carried in integers 0 and 1 passes through untouched.
    const Set before = ReadSet(facade, 1002);
    std::vector<std::int32_t> ints = before.ints;
    std::vector<double> doubles = before.doubles;
    ASSERT_GE(ints.size(), 3U);
    const auto callback = reinterpret_cast<std::intptr_t>(&ReadSet);
    std::memcpy(ints.data(), &callback, sizeof callback);
    ints[2] = 17;
    ASSERT_EQ(context.SetBvParameter(1002, ints.data(), doubles.data()), 0);
    std::vector<std::int32_t> back(ints.size());
    std::vector<double> backDoubles(doubles.size() + 1);
    ASSERT_EQ(context.GetBvParameter(1002, back.data(), &n, backDoubles.data(), &m), 0);
    EXPECT_EQ(back, ints);
}

TEST_F(ContextServicesTest, ColourPlaneFiltersWriteTheirSetsInOrder)
{
    ZaleqInterpolationsInterface& facade = *context.RawFacade();
    std::vector<std::uint16_t> planes[3] = {std::vector<std::uint16_t>(64, 100), std::vector<std::uint16_t>(64, 200),
                                            std::vector<std::uint16_t>(64, 300)};
    LUMX_IMAGE image{};
    image.Channels = 3;
    image.Width = 8;
    image.Height = 8;
    image.BitsPerSample = 12;
    image.Red = planes[0].data();
    image.Green = planes[1].data();
    image.Blue = nullptr;
    const Set sharpening = ReadSet(facade, 11001);
    const Set noise = ReadSet(facade, 6001);
    EXPECT_EQ(context.FilterRgbPlanes(image, {9, 3, 5}), 1) << "a missing plane";
    EXPECT_EQ(ReadSet(facade, 11001).ints, sharpening.ints);
    EXPECT_EQ(ReadSet(facade, 6001).ints, noise.ints);

    image.Blue = planes[2].data();
    const std::int32_t result = context.FilterRgbPlanes(image, {9, 3, 5});
    const Set sharpened = ReadSet(facade, 11001);
    EXPECT_EQ(sharpened.ints[0], 3);
    EXPECT_EQ(sharpened.ints[1], 5);
    CI2Matrix r, g, b;
    r.Init(8, 8, planes[0].data());
    g.Init(8, 8, planes[1].data());
    b.Init(8, 8, planes[2].data());
    if (facade.SchaerfeFilterRGB(-1, &r, &g, &b) != 0) {
        // Until the facade sharpens, the noise set is left alone and the filter fails.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ReadSet(facade, 6001).ints, noise.ints);
    } else {
        const Set filtered = ReadSet(facade, 6001);
        EXPECT_EQ(std::vector<int>(filtered.ints.begin() + 31, filtered.ints.begin() + 35),
                  (std::vector<int>{2, 1, 1, 128}));
        EXPECT_EQ(result, facade.RauschFilterRGB(6017, &r, &g, &b) == 0 ? 0 : 1);
    }
}

// A three-plane 12-bit image whose planes hold one value each.
struct RgbImage {
    std::vector<std::uint16_t> planes[3];
    LUMX_IMAGE record{};

    RgbImage(std::uint32_t width, std::uint32_t height, std::array<std::uint16_t, 3> values)
    {
        for (int p = 0; p < 3; ++p) {
            planes[p].assign(std::size_t{width} * height, values[static_cast<std::size_t>(p)]);
        }
        record.Channels = 3;
        record.Width = width;
        record.Height = height;
        record.BitsPerSample = 12;
        record.Red = planes[0].data();
        record.Green = planes[1].data();
        record.Blue = planes[2].data();
    }
};

TEST_F(ContextServicesTest, LightCalibrationByTheBrightestMean)
{
    ASSERT_EQ(context.SetAwbBlackOffset(10), 0);
    struct Case {
        std::uint16_t brightest;
        std::int32_t result;
    };
    for (const Case c : {Case{3123, 52}, Case{2303, 51}, Case{2710, 0}}) {
        const RgbImage image(8, 4, {100, c.brightest, 200});
        double means[3] = {};
        EXPECT_EQ(context.GetAwbLightCalibration(&image.record, means), c.result) << c.brightest;
        EXPECT_EQ(means[0], 90.0);
        EXPECT_EQ(means[1], c.brightest - 10.0);
        EXPECT_EQ(means[2], 190.0);
    }
    RgbImage twoPlanes(8, 4, {100, 100, 100});
    twoPlanes.record.Blue = nullptr;
    double means[3] = {};
    EXPECT_EQ(context.GetAwbLightCalibration(&twoPlanes.record, means), 2);
}

TEST(WhiteBalanceTest, StatusByPercentage)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{89, 51}, {90, 0}, {100, 0}, {110, 0}, {111, 52}, {0, 51}};
    for (const auto& [percentage, status] : cases) {
        EXPECT_EQ(AwbStatus(percentage), status) << percentage;
    }
}

// Collects the callbacks of the context's worker.
struct Callbacks {
    struct Call {
        std::int32_t status;
        std::array<double, 3> gains;
        double value;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Call> calls;
    CBildverarbeitung* context = nullptr;
    const LUMX_IMAGE* next = nullptr;
    std::int32_t nextResult = -1;

    static void Receive(std::int32_t status, const double* gains, double value, std::intptr_t user)
    {
        auto* self = reinterpret_cast<Callbacks*>(user);
        if (self->next) {
            const LUMX_IMAGE* image = std::exchange(self->next, nullptr);
            self->nextResult = self->context->GetAwbFromImage(image, &Receive, user);
        }
        std::lock_guard lock(self->mutex);
        self->calls.push_back({status, {gains[0], gains[1], gains[2]}, value, std::this_thread::get_id()});
        self->arrived.notify_all();
    }
    // Waits for n callbacks (a hang guard, not a timing check).
    bool WaitFor(std::size_t n)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(60), [&] { return calls.size() >= n; });
    }
    std::intptr_t User() { return reinterpret_cast<std::intptr_t>(this); }
};

TEST_F(ContextServicesTest, WhiteBalanceCallsBackOnTheWorker)
{
    const RgbImage image(64, 48, {1800, 2000, 1500});
    Callbacks callbacks;
    ASSERT_EQ(context.GetAwbFromImage(&image.record, &Callbacks::Receive, callbacks.User()), 0);
    ASSERT_TRUE(callbacks.WaitFor(1));
    const Callbacks::Call call = callbacks.calls[0];
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.status, AwbStatus(context.AwbResultPercent()));
    // The gains are reciprocals of a white whose largest component is 1.
    EXPECT_DOUBLE_EQ(*std::min_element(call.gains.begin(), call.gains.end()), 1.0);

    EXPECT_EQ(context.GetAwbFromImage(&image.record, nullptr, 0), 2);
    RgbImage twoPlanes(8, 8, {1, 1, 1});
    twoPlanes.record.Green = nullptr;
    EXPECT_EQ(context.GetAwbFromImage(&twoPlanes.record, &Callbacks::Receive, callbacks.User()), 2);
}

TEST_F(ContextServicesTest, ASecondEstimateWaitsForTheFirstCallback)
{
    const RgbImage first(64, 48, {1800, 2000, 1500});
    const RgbImage other(64, 48, {3000, 500, 900});
    Callbacks reference;
    ASSERT_EQ(context.GetAwbFromImage(&first.record, &Callbacks::Receive, reference.User()), 0);
    ASSERT_TRUE(reference.WaitFor(1));

    Callbacks callbacks;
    {
        // Holding the context's lock keeps the worker from the job.
        TKCriticalSectionAutoBlock hold(context.Lock());
        ASSERT_EQ(context.GetAwbFromImage(&first.record, &Callbacks::Receive, callbacks.User()), 0);
        EXPECT_EQ(context.GetAwbFromImage(&other.record, &Callbacks::Receive, callbacks.User()), 2);
    }
    ASSERT_TRUE(callbacks.WaitFor(1));
    EXPECT_EQ(callbacks.calls[0].gains, reference.calls[0].gains) << "the job's planes are the first image's";
}

TEST_F(ContextServicesTest, ACallbackMayStartTheNextEstimate)
{
    const RgbImage image(64, 48, {1800, 2000, 1500});
    Callbacks callbacks;
    callbacks.context = &context;
    callbacks.next = &image.record;
    ASSERT_EQ(context.GetAwbFromImage(&image.record, &Callbacks::Receive, callbacks.User()), 0);
    ASSERT_TRUE(callbacks.WaitFor(2));
    EXPECT_EQ(callbacks.nextResult, 0);
    EXPECT_EQ(callbacks.calls[1].gains, callbacks.calls[0].gains);
}

TEST(WhiteBalanceTest, AContextEndsItsJobBeforeItGoes)
{
    const RgbImage image(64, 48, {1800, 2000, 1500});
    Callbacks callbacks;
    auto context = std::make_unique<CBildverarbeitung>();
    ASSERT_EQ(context->GetAwbFromImage(&image.record, &Callbacks::Receive, callbacks.User()), 0);
    // The job ends (or never runs) while the context is destroyed; a worker left running would
    // reach the freed context, which the sanitizers report.
    context.reset();
    std::lock_guard lock(callbacks.mutex);
    for (const Callbacks::Call& call : callbacks.calls) {
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
}

}  // namespace
}  // namespace vyk::lumbrix
