// The offline entry points against the real layers: the parameter blocks of the manager's and a
// connected simulated camera's processing context, the colour-matrix fit through the colour
// facade, and the white balance of the manager's context.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/ColourReferences.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/ManagerFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

struct Block {
    std::vector<std::int32_t> ints;
    std::vector<double> doubles;
    bool operator==(const Block&) const = default;
};

// A block of a context's facade as the facade holds it.
Block FacadeBlock(CBildverarbeitung& context, std::int32_t id)
{
    int n = 0;
    int m = 0;
    context.RawFacade()->GetParameterLen(id, &n, &m);
    Block block{std::vector<std::int32_t>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(m))};
    context.RawFacade()->GetParameter(id, block.ints.data(), block.doubles.data());
    return block;
}

Block CachedBlock(const BvParameterCache& cache, std::int32_t id)
{
    std::int32_t n = 0;
    std::int32_t m = 0;
    if (cache.GetSizes(id, &n, &m) != 0) {
        return {};
    }
    Block block{std::vector<std::int32_t>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(m))};
    cache.Get(id, block.ints.data(), &n, block.doubles.data(), &m);
    return block;
}

// Distinct values of a block's size.
Block Marked(const Block& shape, int base)
{
    Block block = shape;
    for (std::size_t i = 0; i < block.ints.size(); ++i) {
        block.ints[i] = base + static_cast<std::int32_t>(i);
    }
    for (std::size_t i = 0; i < block.doubles.size(); ++i) {
        block.doubles[i] = base + 0.5 * static_cast<double>(i);
    }
    return block;
}

class OfflineParameters : public testing::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
    }
    CBildverarbeitung& global() { return *manager.GetBildverarbeitung(); }
};

TEST_F(OfflineParameters, GlobalBlocksReachTheFacadeOrTheManagersCache)
{
    std::int32_t n = 0;
    std::int32_t m = 0;
    EXPECT_EQ(LUMX_GetBVParameter(0, 0, 1, nullptr, &n, nullptr, &m), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(m, 11);
    EXPECT_EQ(LUMX_GetBVParameter(0, 0, 1, nullptr, nullptr, nullptr, nullptr), 2);

    // 1002 is the progress callback (two words) and its interval: set in the facade at once.
    std::vector<std::int32_t> control(40);
    std::vector<double> unused(20);
    control[2] = 7;
    ASSERT_EQ(LUMX_SetBVParameter(0, 0, 1002, 0, control.data(), unused.data()), 0);
    std::vector<std::int32_t> back(40, -1);
    ASSERT_EQ(LUMX_GetBVParameter(0, 0, 1002, back.data(), &n, unused.data(), &m), 0);
    EXPECT_EQ(back[2], 7);

    // Any other id only fills the manager's cache; the facade answers with its block.
    const Block block1 = FacadeBlock(global(), 1);
    Block five = Marked(block1, 90);
    ASSERT_EQ(LUMX_SetBVParameter(0, 0, 5, 0, five.ints.data(), five.doubles.data()), 0);
    EXPECT_EQ(CachedBlock(manager.ParameterCache(), 5), five);
    Block read = Marked(block1, -1);
    ASSERT_EQ(LUMX_GetBVParameter(0, 0, 5, read.ints.data(), &n, read.doubles.data(), &m), 0);
    EXPECT_EQ(read, block1);

    // Block 1 is global whatever the camera id; blocks of other ids need the camera.
    const Block seven = Marked(block1, 70);
    EXPECT_EQ(LUMX_SetBVParameter(0x1234, 0x5678, 7, 0, seven.ints.data(), seven.doubles.data()), 0);
    EXPECT_EQ(CachedBlock(manager.ParameterCache(), 7), seven);
    EXPECT_EQ(LUMX_SetBVParameter(0x1234, 0x5678, 2000, 0, seven.ints.data(), seven.doubles.data()), 9);
    EXPECT_EQ(LUMX_GetBVParameter(0x1234, 0x5678, 2000, nullptr, &n, nullptr, &m), 9);

    // A known entry keeps its size; a null list leaves that list as it was.
    const Block again = Marked(block1, 30);
    ASSERT_EQ(LUMX_SetBVParameter(0, 0, 5, 0, again.ints.data(), nullptr), 0);
    EXPECT_EQ(CachedBlock(manager.ParameterCache(), 5), (Block{again.ints, five.doubles}));
}

TEST_F(OfflineParameters, CameraBlocksGoToTheCamerasNumberedCaches)
{
    const std::uint32_t lo = (24u << 16) | 7u;
    const std::uint32_t hi = 1100u << 8;
    ASSERT_EQ(AmbrSim_AddCamera(lo, hi, 0), 0);
    ASSERT_EQ(LUMX_ConnectCamera(lo, hi, nullptr, 0), 0);
    CKamera& camera = *manager.Kamera(lo, hi);

    const Block shape = FacadeBlock(camera.Processing(), 2000);
    std::int32_t n = 0;
    std::int32_t m = 0;
    ASSERT_EQ(LUMX_GetBVParameter(lo, hi, 2000, nullptr, &n, nullptr, &m), 0);
    EXPECT_EQ(n, static_cast<std::int32_t>(shape.ints.size()));
    EXPECT_EQ(m, static_cast<std::int32_t>(shape.doubles.size()));

    const Block values = Marked(shape, 40);
    for (const std::int32_t number : {40, -1}) {
        EXPECT_EQ(LUMX_SetBVParameter(lo, hi, 2000, number, values.ints.data(), values.doubles.data()), 2) << number;
    }
    ASSERT_EQ(LUMX_SetBVParameter(lo, hi, 2000, 39, values.ints.data(), values.doubles.data()), 0);
    EXPECT_EQ(CachedBlock(*camera.ParameterCache(39), 2000), values);
    EXPECT_EQ(CachedBlock(manager.ParameterCache(), 2000), Block{}) << "nothing reaches the manager's cache";
    EXPECT_EQ(FacadeBlock(camera.Processing(), 2000), shape) << "nor the camera's facade";
}

// ---- Colour charts -----------------------------------------------------------------------

TEST(ColourCharts, BuiltInChartsAnswerTheirCountsAndValues)
{
    struct Case {
        std::int32_t type, result, patches, reference;
    };
    for (const Case& c : {Case{1, 0, 24, 3}, Case{2, 0, 140, 44}, Case{3, 0, 240, 113}, Case{4, 2, -1, -1},
                          Case{0, 2, -1, -1}}) {
        std::int32_t patches = -1;
        std::int32_t reference = -1;
        EXPECT_EQ(LUMX_Get_StandardXYZMatrix(c.type, nullptr, &patches, &reference), c.result) << c.type;
        EXPECT_EQ(patches, c.patches) << c.type;
        EXPECT_EQ(reference, c.reference) << c.type;
    }
    std::vector<double> xyz(3 * 24, -1);
    std::int32_t patches = 0;
    std::int32_t reference = 0;
    ASSERT_EQ(LUMX_Get_StandardXYZMatrix(1, xyz.data(), &patches, &reference), 0);
    // The table's first and last patches, to the digits they are published with.
    const double ends[6] = {11.5429, 10.1, 7.2143, 3.0411, 3.1, 3.669};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(xyz[i < 3 ? i : xyz.size() - 6 + i], ends[i], 5e-5) << i;
    }
    EXPECT_EQ(reference, 3);

    EXPECT_EQ(LUMX_Get_StandardXYZMatrix(1, xyz.data(), nullptr, &reference), 2);
    EXPECT_EQ(LUMX_Get_StandardXYZMatrix(1, xyz.data(), &patches, nullptr), 2);

    // The measured charts' values are not held: asking for them writes nothing.
    for (const std::int32_t type : {2, 3}) {
        std::vector<double> none(3 * 240, -1);
        patches = -1;
        EXPECT_EQ(LUMX_Get_StandardXYZMatrix(type, none.data(), &patches, &reference), 2) << type;
        EXPECT_EQ(patches, -1);
        EXPECT_EQ(none, std::vector<double>(3 * 240, -1));
    }
}

// Camera RGB from XYZ, invertible.
constexpr double kCamera[3][3] = {{0.9, 0.3, 0.1}, {0.2, 1.0, 0.2}, {0.05, 0.25, 1.1}};

std::vector<double> MeasuredChart()
{
    std::vector<double> rgb;
    for (const std::array<double, 3>& xyz : StandardXyzMatrixByType(1)->patches) {
        for (const auto& row : kCamera) {
            rgb.push_back(100 * (row[0] * xyz[0] + row[1] * xyz[1] + row[2] * xyz[2]));
        }
    }
    return rgb;
}

// The facade prepared as the library does it, fitted: its colour matrix.
std::vector<double> FacadeFit(const std::vector<double>& rgb, std::int32_t colourSpace)
{
    std::unique_ptr<ZaleqFarbmanagementInterface> facade(CreateZaleqFarbmanagementInterface(16383));
    const OutputPrimaries& p = OutputPrimariesByType(colourSpace);
    CIE_XYZ red(p.redX, p.redY, 1 - p.redX - p.redY);
    CIE_XYZ green(p.greenX, p.greenY, 1 - p.greenX - p.greenY);
    CIE_XYZ blue(p.blueX, p.blueY, 1 - p.blueX - p.blueY);
    CIE_XYZ white(p.whiteX, p.whiteY, 1 - p.whiteX - p.whiteY);
    facade->SetFarbraumPrimaervalenzen(&red, &green, &blue, &white);
    CIE_XYZ d50(0.3457, 0.3586, 0.2957);
    facade->SetReferenzWeiss(&d50);
    CIE_XYZVektor reference(24);
    Sensor_RGBVektor measured(24);
    for (std::size_t i = 0; i < 24; ++i) {
        const std::array<double, 3>& xyz = StandardXyzMatrixByType(1)->patches[i];
        reference.AddXYZ(xyz[0], xyz[1], xyz[2]);
        measured.AddRGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    facade->SetReferenzXYZ(&reference, 3, 3);
    IVektor mask;
    mask.Create(24, 0);
    facade->SetPatchMaske(&mask);
    CIE_LabVektor differences(24);
    EXPECT_EQ(facade->Kalibrierung(1, &measured, &differences, nullptr), 0);
    DMatrix matrix(3, 3);
    facade->GetFarbMatrix(&matrix);
    return std::vector<double>(matrix.data, matrix.data + 9);
}

TEST(ColourCharts, TheMatrixFitsAnExactChartRowByRow)
{
    const std::vector<double> rgb = MeasuredChart();
    for (const std::int32_t space : {1, 2, 3}) {
        std::vector<double> matrix(9, -1);
        std::vector<double> statistics(3, -1);
        ASSERT_EQ(LUMX_ComputeColorMatrix9(1, nullptr, rgb.data(), 24, 0, space, matrix.data(), statistics.data()), 0);
        EXPECT_EQ(matrix, FacadeFit(rgb, space)) << space;
        for (const double s : statistics) {
            EXPECT_NEAR(s, 0, 1e-6) << space;
        }
    }

    // A client chart with the same values fits the same matrix.
    std::vector<double> reference;
    for (const std::array<double, 3>& xyz : StandardXyzMatrixByType(1)->patches) {
        reference.insert(reference.end(), xyz.begin(), xyz.end());
    }
    std::vector<double> builtIn(9);
    std::vector<double> client(9);
    std::vector<double> statistics(3);
    ASSERT_EQ(LUMX_ComputeColorMatrix9(1, nullptr, rgb.data(), 24, 0, 1, builtIn.data(), statistics.data()), 0);
    ASSERT_EQ(LUMX_ComputeColorMatrix9(0, reference.data(), rgb.data(), 24, 3, 1, client.data(), statistics.data()), 0);
    EXPECT_EQ(client, builtIn);
}

TEST(ColourCharts, UnfitCallsWriteNothing)
{
    const std::vector<double> rgb = MeasuredChart();
    std::vector<double> reference(3 * 240, 50);
    std::vector<double> matrix(9, -1);
    std::vector<double> statistics(3, -1);
    struct Case {
        const char* what;
        std::int32_t type;
        const double* reference;
        const double* measured;
        std::int32_t patches;
        double* matrix;
        double* statistics;
    };
    const std::vector<double> many(3 * 240, 20);
    const std::vector<double> black(3 * 24, 0);
    const Case cases[] = {
        {"a built-in chart of another count", 2, nullptr, many.data(), 139, matrix.data(), statistics.data()},
        {"a chart whose values are not held", 2, nullptr, many.data(), 140, matrix.data(), statistics.data()},
        {"the 24-patch chart with 23", 1, nullptr, rgb.data(), 23, matrix.data(), statistics.data()},
        {"a client chart without reference", 0, nullptr, rgb.data(), 24, matrix.data(), statistics.data()},
        {"a client chart without patches", 0, reference.data(), rgb.data(), 0, matrix.data(), statistics.data()},
        {"no measured values", 1, nullptr, nullptr, 24, matrix.data(), statistics.data()},
        {"no matrix", 1, nullptr, rgb.data(), 24, nullptr, statistics.data()},
        {"no statistics", 1, nullptr, rgb.data(), 24, matrix.data(), nullptr},
        {"a fit that cannot be solved", 1, nullptr, black.data(), 24, matrix.data(), statistics.data()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LUMX_ComputeColorMatrix9(c.type, c.reference, c.measured, c.patches, 3, 1, c.matrix, c.statistics), 2)
            << c.what;
        EXPECT_EQ(matrix, std::vector<double>(9, -1)) << c.what;
        EXPECT_EQ(statistics, std::vector<double>(3, -1)) << c.what;
    }
}

// ---- White balance -----------------------------------------------------------------------

// Three planes of one value each.
struct ColourImage {
    ColourImage(std::array<std::uint16_t, 3> means, std::uint32_t bits = 12)
    {
        for (std::size_t c = 0; c < 3; ++c) {
            planes[c].assign(64 * 48, means[c]);
        }
        record.Red = planes[0].data();
        record.Green = planes[1].data();
        record.Blue = planes[2].data();
        record.Channels = 3;
        record.Width = 64;
        record.Height = 48;
        record.BitsPerSample = bits;
    }
    std::array<std::vector<std::uint16_t>, 3> planes;
    LUMX_IMAGE record{};
};

class OfflineWhiteBalance : public testing::ManagerFixture {
protected:
    ZaleqAWBInterface& facade() { return *manager.GetBildverarbeitung()->AwbFacade(); }
};

TEST_F(OfflineWhiteBalance, LightCalibrationRatesTheBrightestChannel)
{
    ASSERT_EQ(LUMX_SetAwbBlackOffset(0), 0);
    struct Case {
        std::array<std::uint16_t, 3> means;
        std::int32_t result;
    };
    for (const Case& c : {Case{{2200, 2100, 2000}, 51}, Case{{3200, 3000, 2900}, 52}, Case{{2300, 2200, 2100}, 0}}) {
        ColourImage image(c.means);
        std::array<double, 3> values{};
        EXPECT_EQ(LUMX_GetAwbLightCalibrationBright(&image.record, values.data()), c.result) << c.means[0];
        EXPECT_EQ(values, (std::array<double, 3>{double(c.means[0]), double(c.means[1]), double(c.means[2])}));
        EXPECT_EQ(LUMX_GetAwbLightCalibrationDark(&image.record, values.data()), c.result) << c.means[0];
    }
    ColourImage image({2300, 2200, 2100});
    ASSERT_EQ(LUMX_SetAwbBlackOffset(100), 0);
    std::array<double, 3> values{};
    EXPECT_EQ(LUMX_GetAwbLightCalibrationBright(&image.record, values.data()), 51);
    EXPECT_EQ(values, (std::array<double, 3>{2200, 2100, 2000}));

    std::array<double, 3> untouched{-1, -1, -1};
    ColourImage twoPlanes({2300, 2200, 2100});
    twoPlanes.record.Blue = nullptr;
    EXPECT_EQ(LUMX_GetAwbLightCalibrationBright(&twoPlanes.record, untouched.data()), 2);
    EXPECT_EQ(LUMX_GetAwbLightCalibrationBright(nullptr, untouched.data()), 2);
    EXPECT_EQ(LUMX_GetAwbLightCalibrationBright(&image.record, nullptr), 2);
    EXPECT_EQ(untouched, (std::array<double, 3>{-1, -1, -1}));
}

TEST_F(OfflineWhiteBalance, SettingsReachTheFacade)
{
    ASSERT_EQ(LUMX_SetAwbBitDepth(12), 0);
    int maximum = 0;
    facade().GetGwMax(maximum);
    EXPECT_EQ(maximum, 4095);
    for (const std::int32_t bits : {0, 17, -3, 40}) {
        EXPECT_EQ(LUMX_SetAwbBitDepth(bits), 2) << bits;
    }
    facade().GetGwMax(maximum);
    EXPECT_EQ(maximum, 4095);

    const std::array<double, 9> matrix = {1.5, -0.25, -0.25, -0.3, 1.6, -0.3, 0.1, -0.6, 1.5};
    ASSERT_EQ(LUMX_SetAwbMatrix(matrix.data()), 0);
    std::array<double, 9> held{};
    facade().GetFarbMatrix(held.data());
    EXPECT_EQ(held, matrix);
    EXPECT_EQ(LUMX_SetAwbMatrix(nullptr), 2);

    // The second triple is the facade's first (warm) reference, the first its second.
    const std::array<double, 3> first = {1.0, 0.8, 0.6};
    const std::array<double, 3> second = {0.5, 0.7, 1.0};
    ASSERT_EQ(LUMX_SetAwbCalibrationValues(first.data(), second.data()), 0);
    std::array<double, 3> a{};
    std::array<double, 3> b{};
    facade().GetFarbTripelA(a.data());
    facade().GetFarbTripelB(b.data());
    EXPECT_EQ(a, second);
    EXPECT_EQ(b, first);
    EXPECT_EQ(LUMX_SetAwbCalibrationValues(first.data(), nullptr), 2);
    EXPECT_EQ(LUMX_SetAwbCalibrationValues(nullptr, second.data()), 2);
}

struct AwbAnswer {
    std::int32_t result;
    std::array<double, 3> factors;
};

void OnAwb(std::int32_t result, const double* factors, double, intptr_t user)
{
    reinterpret_cast<std::promise<AwbAnswer>*>(user)->set_value({result, {factors[0], factors[1], factors[2]}});
}

TEST_F(OfflineWhiteBalance, TheEstimateCallsBackFromTheContextsWorker)
{
    ColourImage image({1800, 2000, 1600});
    EXPECT_EQ(LUMX_GetAwbFromImage(&image.record, nullptr, 0), 2);
    ColourImage twoPlanes({1800, 2000, 1600});
    twoPlanes.record.Channels = 2;
    std::promise<AwbAnswer> answer;
    EXPECT_EQ(LUMX_GetAwbFromImage(&twoPlanes.record, &OnAwb, reinterpret_cast<intptr_t>(&answer)), 2);
    EXPECT_EQ(LUMX_GetAwbFromImage(nullptr, &OnAwb, reinterpret_cast<intptr_t>(&answer)), 2);

    ASSERT_EQ(LUMX_SetAwbBitDepth(12), 0);
    ASSERT_EQ(LUMX_GetAwbFromImage(&image.record, &OnAwb, reinterpret_cast<intptr_t>(&answer)), 0);
    const AwbAnswer got = answer.get_future().get();
    for (const double factor : got.factors) {
        EXPECT_GT(factor, 0) << got.result;
    }
}

// A client called back with the estimate may call into the library while the library exits:
// the exit ends the context's worker before it takes the lock that call needs.
TEST_F(OfflineWhiteBalance, AnExitDuringTheCallbackLetsTheClientsCallIntoTheLibraryReturn)
{
    struct Client {
        std::promise<void> entered;
        std::atomic<std::int32_t> dispatched{-1};
        static void OnAwb(std::int32_t, const double*, double, intptr_t user)
        {
            auto* self = reinterpret_cast<Client*>(user);
            self->entered.set_value();
            // Gives the exit time to begin; the call must return whether it has or not.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::int32_t percent = 0;
            self->dispatched.store(LUMX_Dispatch(0, 0, 34, &percent));
        }
    } client;
    ColourImage image({1800, 2000, 1600});
    ASSERT_EQ(LUMX_SetAwbBitDepth(12), 0);
    ASSERT_EQ(LUMX_GetAwbFromImage(&image.record, &Client::OnAwb, reinterpret_cast<intptr_t>(&client)), 0);
    client.entered.get_future().wait();
    EXPECT_EQ(LUMX_Exit(), 0);
    EXPECT_EQ(client.dispatched.load(), 0) << "the client's call returned before the exit ended";
}

}  // namespace
}  // namespace vyk::lumbrix
