// The processing services on a connected simulated camera's own context, not the library's
// offline one: the white balance of a frame the camera delivered, the parameter sets by the
// camera's id and the camera's defect list.
#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/DefectListCommands.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/ManagerFixture.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::HeaderFrame;
using testing::Id;
using testing::MakeId;
using testing::Processing;

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;
// The means of the camera's red, green and blue cells (a red-first mosaic).
constexpr std::array<std::uint16_t, 3> kCellMeans = {1800, 2000, 1500};

std::uint16_t MosaicLevel(std::uint32_t x, std::uint32_t y)
{
    if (y % 2 == 0)
        return x % 2 == 0 ? kCellMeans[0] : kCellMeans[1];
    return x % 2 == 0 ? kCellMeans[1] : kCellMeans[2];
}

// The first frame the camera's live delivers, copied in its callback.
struct FirstFrame {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::uint16_t> samples;

    static void Receive(std::int32_t status, LUMX_IMAGE* image, std::intptr_t user)
    {
        auto* self = reinterpret_cast<FirstFrame*>(user);
        if (status != LUMX_FRAME_STATUS_PROCESS_END || !image || !image->Plane)
            return;
        std::lock_guard lock(self->mutex);
        if (self->samples.empty()) {
            const auto* plane = static_cast<const std::uint16_t*>(image->Plane);
            self->samples.assign(plane, plane + std::size_t{image->Width} * image->Height);
            self->arrived.notify_all();
        }
    }
};

// Three half-size planes of a mosaic: the red, the first green and the blue cell of each 2 x 2.
struct CellPlanes {
    explicit CellPlanes(const std::vector<std::uint16_t>& mosaic)
    {
        for (std::size_t c = 0; c < 3; ++c)
            planes[c].reserve(mosaic.size() / 4);
        for (std::uint32_t y = 0; y + 1 < kHeight; y += 2) {
            for (std::uint32_t x = 0; x + 1 < kWidth; x += 2) {
                planes[0].push_back(mosaic[y * kWidth + x]);
                planes[1].push_back(mosaic[y * kWidth + x + 1]);
                planes[2].push_back(mosaic[(y + 1) * kWidth + x + 1]);
            }
        }
        record.Red = planes[0].data();
        record.Green = planes[1].data();
        record.Blue = planes[2].data();
        record.Channels = 3;
        record.Width = kWidth / 2;
        record.Height = kHeight / 2;
        record.BitsPerSample = 12;
    }
    std::array<std::vector<std::uint16_t>, 3> planes;
    LUMX_IMAGE record{};
};

// The white-balance callbacks, with the thread each came on.
struct Estimates {
    struct Call {
        std::int32_t status;
        std::array<double, 3> gains;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Call> calls;

    static void Receive(std::int32_t status, const double* gains, double, std::intptr_t user)
    {
        auto* self = reinterpret_cast<Estimates*>(user);
        std::lock_guard lock(self->mutex);
        self->calls.push_back({status, {gains[0], gains[1], gains[2]}, std::this_thread::get_id()});
        self->arrived.notify_all();
    }
    // A hang guard, not a timing check.
    bool WaitFor(std::size_t n)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(60), [&] { return calls.size() >= n; });
    }
    std::intptr_t User() { return reinterpret_cast<std::intptr_t>(this); }
};

class CameraContext : public testing::ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_SetFramePace(id.lo, id.hi, 5), 0);
        ASSERT_EQ(AmbrSim_SetFrameContent(id.lo, id.hi, frame.data(), static_cast<std::uint32_t>(frame.size())), 0);
    }
    CBildverarbeitung& context() { return manager.Kamera(id.lo, id.hi)->Processing(); }

    // One frame of the camera's live; live ends before the test's planes go.
    std::vector<std::uint16_t> TakeFrame()
    {
        std::vector<std::uint16_t> plane(std::size_t{kWidth} * kHeight);
        LUMX_IMAGE image{};
        image.Plane = plane.data();
        image.Channels = 1;
        image.Width = kWidth;
        image.Height = kHeight;
        image.BitsPerSample = 12;
        LUMX_IMAGE* targets[1] = {&image};
        LumxAcquisitionParameters acq{};
        acq.OnlineMode = 1;
        acq.stdTicks = 100;
        const LumxProcessingParameters proc = Processing({1}, 0, 0, kWidth, kHeight);
        FirstFrame first;
        EXPECT_EQ(LUMX_StartImageAcquisition(id.lo, id.hi, &acq, &proc, targets, 1, &FirstFrame::Receive,
                                             reinterpret_cast<std::intptr_t>(&first)),
                  0);
        {
            std::unique_lock lock(first.mutex);
            first.arrived.wait_for(lock, std::chrono::seconds(60), [&] { return !first.samples.empty(); });
        }
        EXPECT_EQ(LUMX_AbortAcquisition(id.lo, id.hi), 0);
        std::lock_guard lock(first.mutex);
        return first.samples;
    }

    Id id = MakeId(1100, 17);
    const std::vector<std::uint8_t> frame = HeaderFrame(kWidth, kHeight, MosaicLevel);
};

// The estimate of a camera frame comes on the camera context's worker, with the status of its
// percentage and gains that are the reciprocals of the white the camera's facade finds; the
// library's offline context has estimated nothing.
TEST_F(CameraContext, TheWhiteBalanceOfACameraFrameCallsBackOnTheCamerasWorker)
{
    const std::vector<std::uint16_t> mosaic = TakeFrame();
    ASSERT_EQ(mosaic.size(), std::size_t{kWidth} * kHeight);
    ASSERT_EQ(mosaic[0], kCellMeans[0]) << "the camera delivered the simulated mosaic";
    const CellPlanes rgb(mosaic);
    // The client's calibration of the camera's facade: 12 bits, a camera matrix, a warm and a
    // cold white.
    ZaleqAWBInterface& awb = *context().AwbFacade();
    awb.SetGwMax(4095);
    const double matrix[9] = {0.49, 0.31, 0.20, 0.177, 0.812, 0.011, 0.0, 0.01, 0.99};
    awb.SetFarbMatrix(matrix);
    const double warm[3] = {1, 0.75, 0.45};
    const double cold[3] = {0.6, 0.8, 1};
    awb.SetFarbTripelA(cold);
    awb.SetFarbTripelB(warm);
    // The planes hold one value each, so the facade finds the same white in the subsampled ones.
    std::array<double, 3> white{};
    int value = 0;
    int percentage = 0;
    {
        CellPlanes copy(mosaic);
        CI2Matrix red, green, blue;
        red.Init(static_cast<int>(copy.record.Height), static_cast<int>(copy.record.Width), copy.planes[0].data());
        green.Init(static_cast<int>(copy.record.Height), static_cast<int>(copy.record.Width), copy.planes[1].data());
        blue.Init(static_cast<int>(copy.record.Height), static_cast<int>(copy.record.Width), copy.planes[2].data());
        TKCriticalSectionAutoBlock hold(context().Lock());
        ASSERT_EQ(awb.AWBBerechnung(0, &red, &green, &blue, white.data(), value, percentage), 0);
    }

    Estimates estimates;
    ASSERT_EQ(context().GetAwbFromImage(&rgb.record, &Estimates::Receive, estimates.User()), 0);
    ASSERT_TRUE(estimates.WaitFor(1));
    const Estimates::Call call = estimates.calls[0];
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(context().AwbResultPercent(), percentage);
    EXPECT_EQ(call.status, AwbStatus(percentage));
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(call.gains[c], 1.0 / white[c]) << c;
    EXPECT_DOUBLE_EQ(*std::min_element(call.gains.begin(), call.gains.end()), 1.0);
    EXPECT_GT(call.gains[2], call.gains[1]) << "blue, the weakest cell, is raised";
    std::int32_t offlinePercent = -1;
    ASSERT_EQ(LUMX_Dispatch(0, 0, 34, &offlinePercent), 0);
    EXPECT_EQ(offlinePercent, 0) << "command 34 answers the offline context's estimate";

    // While an estimate waits for the worker a second one is refused and leaves its planes.
    Estimates held;
    const CellPlanes other(std::vector<std::uint16_t>(std::size_t{kWidth} * kHeight, 3000));
    {
        TKCriticalSectionAutoBlock hold(context().Lock());
        ASSERT_EQ(context().GetAwbFromImage(&rgb.record, &Estimates::Receive, held.User()), 0);
        EXPECT_EQ(context().GetAwbFromImage(&other.record, &Estimates::Receive, held.User()), 2);
    }
    ASSERT_TRUE(held.WaitFor(1));
    EXPECT_EQ(held.calls[0].gains, call.gains);
}

// By the camera's id the sets reach the camera's facade: set 7 answers set 1's lengths, and a
// callback carried in integers 0 and 1 of set 1002 arrives unchanged.
TEST_F(CameraContext, ParameterSetsByTheCamerasIdReachItsFacade)
{
    ZaleqInterpolationsInterface& facade = *context().RawFacade();
    int n1 = 0;
    int m1 = 0;
    facade.GetParameterLen(1, &n1, &m1);
    std::int32_t n = -1;
    std::int32_t m = -1;
    ASSERT_EQ(context().GetBvParameter(7, nullptr, &n, nullptr, &m), 0);
    EXPECT_EQ(n, n1);
    EXPECT_EQ(m, m1);

    int n1002 = 0;
    int m1002 = 0;
    facade.GetParameterLen(1002, &n1002, &m1002);
    ASSERT_GE(n1002, 3);
    std::vector<std::int32_t> ints(static_cast<std::size_t>(n1002));
    std::vector<double> doubles(static_cast<std::size_t>(m1002));
    facade.GetParameter(1002, ints.data(), doubles.data());
    const auto callback = reinterpret_cast<std::intptr_t>(&FirstFrame::Receive);
    std::memcpy(ints.data(), &callback, sizeof callback);
    ints[2] = 23;
    ASSERT_EQ(LUMX_SetBVParameter(id.lo, id.hi, 1002, 0, ints.data(), doubles.data()), 0);
    std::vector<std::int32_t> back(ints.size(), -1);
    facade.GetParameter(1002, back.data(), doubles.data());
    EXPECT_EQ(std::vector<std::int32_t>(back.begin(), back.begin() + 3), std::vector<std::int32_t>(ints.begin(), ints.begin() + 3));
    std::vector<std::int32_t> offline(ints.size(), -1);
    manager.GetBildverarbeitung()->RawFacade()->GetParameter(1002, offline.data(), doubles.data());
    EXPECT_NE(offline[2], 23) << "the offline context's set is its own";
}

// The packed record of a defect-list command.
std::array<std::uint8_t, kListCommandBytes> ListCommand(std::uint16_t code, std::int32_t value1, std::int32_t value2,
                                                         const void* data)
{
    std::array<std::uint8_t, kListCommandBytes> bytes{};
    std::memcpy(bytes.data(), &code, 2);
    std::memcpy(bytes.data() + 2, &value1, 4);
    std::memcpy(bytes.data() + 6, &value2, 4);
    std::memcpy(bytes.data() + 10, &data, sizeof data);
    return bytes;
}

std::int32_t Value2(const std::array<std::uint8_t, kListCommandBytes>& bytes)
{
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + 6, 4);
    return v;
}

// Points added to the camera's list come back from it in their order; the offline list, which
// command 3 of LUMX_Dispatch works on, stays empty.
TEST_F(CameraContext, TheCamerasDefectListIsItsOwn)
{
    auto run = [](CBildverarbeitung& on, std::uint16_t code, std::int32_t value1, std::int32_t value2,
                  const void* data) {
        auto command = ListCommand(code, value1, value2, data);
        EXPECT_EQ(on.BlemishListCommand(command.data()), 0);
        return command;
    };
    run(context(), 18, kWidth, kHeight, nullptr);
    const std::vector<std::vector<std::uint16_t>> points = {{17, 3}, {30, 7}, {2, 40}};
    for (const auto& point : points)
        run(context(), 14, 0, 0, point.data());

    std::vector<std::uint16_t> listed(6, 0);
    EXPECT_EQ(Value2(run(context(), 5, 6, 0, listed.data())), 3);
    EXPECT_EQ(listed, (std::vector<std::uint16_t>{17, 3, 30, 7, 2, 40}));

    auto offline = ListCommand(4, 0, 0, nullptr);
    ASSERT_EQ(LUMX_Dispatch(0, 0, 3, offline.data()), 0);
    EXPECT_EQ(Value2(offline), 0);
}

}  // namespace
}  // namespace vyk::lumbrix
