#include "camaccess/api/ApiVersion.h"
#include "camaccess/api/Lumbrix.h"
#include "tests/camaccess/processing/PipelineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::TestImage;

// A processing record with a colour matrix of its own.
struct Processing {
    LumxProcessingParameters record{};
    std::array<double, 9> matrix{};

    Processing(std::initializer_list<std::int32_t> codes, double scale)
    {
        std::copy(codes.begin(), codes.end(), record.LumxStepList);
        matrix = {scale, 0, 0, 0, 1, 0, 0, 0, 1.0 / scale};
        record.MatrixData = matrix.data();
        record.WindowWidth = 8;
        record.WindowHeight = 8;
        record.Binning = 1;
        std::fill_n(record.BayerFactors, 4, 1.0);
        std::fill_n(record.ColorFactors, 3, 1.0);
    }
};

class ProcessImageTest : public ::testing::Test {
protected:
    void SetUp() override { SetApiVersion(4); }
    void TearDown() override
    {
        SetApiVersion(4);
        LUMX_Exit();
    }
};

TEST_F(ProcessImageTest, NullRecordsAreRejected)
{
    TestImage input = TestImage::Rgb(8, 8, 12);
    TestImage output = TestImage::Rgb(8, 8, 12);
    Processing processing({15}, 2.0);
    EXPECT_EQ(LUMX_ProcessImage(nullptr, &processing.record, &output.Record()), 2);
    EXPECT_EQ(LUMX_ProcessImage(&input.Record(), nullptr, &output.Record()), 2);
    EXPECT_EQ(LUMX_ProcessImage(&input.Record(), &processing.record, nullptr), 2);
    LumxImageInfo info{};
    EXPECT_EQ(LUMX_GetImageInfo(nullptr, &processing.record, &info), 2);
    EXPECT_EQ(LUMX_GetImageInfo(&input.Record(), &processing.record, nullptr), 2);
}

TEST_F(ProcessImageTest, WritesThePlanesButNotTheRecord)
{
    TestImage input = TestImage::Rgb(8, 8, 12, 10);
    input.Record().Ticks = 77;
    TestImage output = TestImage::Rgb(8, 8, 12);
    const LUMX_IMAGE before = output.Record();
    Processing processing({15}, 2.0);
    ASSERT_EQ(LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()), 0);
    EXPECT_EQ(std::memcmp(&before, &output.Record(), sizeof before), 0) << "the caller's output record";
    for (std::size_t i = 0; i < input.Plane(0).size(); ++i) {
        EXPECT_EQ(output.Plane(0)[i], 2 * input.Plane(0)[i]);
        EXPECT_EQ(output.Plane(1)[i], input.Plane(1)[i]);
    }
    LumxImageInfo info{};
    ASSERT_EQ(LUMX_GetImageInfo(&input.Record(), &processing.record, &info), 0);
    EXPECT_EQ(info.Width, 8);
    EXPECT_EQ(info.Channels, 3);

    Processing rejected({1}, 1.0);
    EXPECT_EQ(LUMX_ProcessImage(&input.Record(), &rejected.record, &output.Record()), 2) << "a raw step on three planes";
}

// A linearity descriptor given on another thread while images are processed offline.
TEST_F(ProcessImageTest, ALinearityGivenMeanwhileLeavesTheResult)
{
    TestImage input = TestImage::Rgb(8, 8, 12, 10);
    TestImage output = TestImage::Rgb(8, 8, 12);
    Processing processing({15}, 2.0);
    std::thread giver([] {
        for (std::uint32_t i = 0; i < 200; ++i) {
            LumxLinearity linearity{i, 0, nullptr};
            LUMX_Dispatch(0, 0, 6, &linearity);
        }
    });
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()), 0);
        EXPECT_EQ(output.Plane(0)[0], 2 * input.Plane(0)[0]);
    }
    giver.join();
}

TEST_F(ProcessImageTest, TheEmptyListCopiesTheMosaic)
{
    TestImage input = TestImage::Mono(8, 8, 12, 3);
    TestImage output = TestImage::Mono(8, 8, 12);
    Processing processing({}, 1.0);
    ASSERT_EQ(LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()), 0);
    EXPECT_EQ(output.Plane(0), input.Plane(0));
}

TEST_F(ProcessImageTest, OlderClientsLoseTheNewerWords)
{
    // With interface version 0 the additional ticks and the bit mask of both copies are 0, so
    // the crop has nothing of them to pass on; the caller's input keeps them.
    SetApiVersion(0);
    TestImage input = TestImage::Rgb(8, 8, 12, 10);
    input.Record().AdditionalTicks = 9;
    input.Record().BitMask = 0xFFF;
    TestImage output = TestImage::Rgb(8, 8, 12);
    Processing processing({15}, 2.0);
    ASSERT_EQ(LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()), 0);
    EXPECT_EQ(input.Record().AdditionalTicks, 9u);
    EXPECT_EQ(input.Record().BitMask, 0xFFFu);
}

TEST_F(ProcessImageTest, ThreadsShareTheOfflineContext)
{
    constexpr int kRounds = 40;
    const auto run = [](double scale, std::uint16_t first) {
        TestImage input = TestImage::Rgb(8, 8, 12, first);
        TestImage output = TestImage::Rgb(8, 8, 12);
        Processing processing({13, 15}, scale);
        std::vector<std::vector<std::uint16_t>> results;
        for (int i = 0; i < kRounds; ++i) {
            if (LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()) != 0) {
                return std::vector<std::vector<std::uint16_t>>{};
            }
            results.push_back(output.Plane(0));
            results.push_back(output.Plane(2));
        }
        return results;
    };
    const auto firstAlone = run(2.0, 1);
    const auto secondAlone = run(4.0, 300);
    ASSERT_FALSE(firstAlone.empty());
    ASSERT_NE(firstAlone, secondAlone);
    std::vector<std::vector<std::uint16_t>> first;
    std::vector<std::vector<std::uint16_t>> second;
    std::thread a([&] { first = run(2.0, 1); });
    std::thread b([&] { second = run(4.0, 300); });
    a.join();
    b.join();
    EXPECT_EQ(first, firstAlone);
    EXPECT_EQ(second, secondAlone);
}

// A client that ends without LUMX_Exit: the offline context goes with the library's static
// objects at exit, and the processing state it uses must still be there then. A fresh process,
// so that the library's objects are made in the order a client makes them.
TEST_F(ProcessImageTest, AProgramEndingWithoutExitLeavesTheOfflineContextSafely)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestImage input = TestImage::Rgb(8, 8, 12, 10);
            TestImage output = TestImage::Rgb(8, 8, 12);
            Processing processing({15}, 2.0);
            std::exit(LUMX_ProcessImage(&input.Record(), &processing.record, &output.Record()));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vyk::lumbrix
