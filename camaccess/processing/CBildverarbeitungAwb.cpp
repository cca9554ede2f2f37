/*
 * Estimates white-balance gains for a three-plane image on a worker and measures plane brightness
 * for light calibration. GetAwbFromImage copies the planes, marks the job pending and posts
 * message 0; AwbHandler passes it to RunAwbJob, which subsamples the copies less the black offset,
 * asks the facade for gains and calls back with their reciprocals. Hold and m_bAwbPending protect
 * the shared copies and callback fields, so at most one job is pending. The setters for bit depth,
 * matrix and calibration values go to the facade and answer 2 while there is none.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/PixelStatistics.h"
#include "imaging/colour/ZaleqAWBInterface.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

bool ThreePlanes(const LUMX_IMAGE* image)
{
    return image && image->Channels == 3 && image->Red && image->Green && image->Blue && image->Width > 0 &&
           image->Height > 0;
}

}  // namespace

// The accepted band is 90 to 110 inclusive: 89 gives 51, 111 gives 52 and both limits give 0.
std::int32_t AwbStatus(std::int32_t percentage) { return percentage < 90 ? 51 : percentage > 110 ? 52 : 0; }

std::int32_t CBildverarbeitung::SetAwbBitDepth(std::int32_t bits)
{
    auto hold = Hold();
    if (!m_pAwbFacade) {
        return 2;
    }
    // The clamp keeps the shift within a 32-bit int; 10 bits give 1023 and a negative count gives
    // 0.
    m_pAwbFacade->SetGwMax((1 << std::clamp(bits, 0, 30)) - 1);
    return 0;
}

std::int32_t CBildverarbeitung::SetAwbMatrix(const double* matrix)
{
    auto hold = Hold();
    if (!m_pAwbFacade || !matrix) {
        return 2;
    }
    m_pAwbFacade->SetFarbMatrix(matrix);
    return 0;
}

std::int32_t CBildverarbeitung::SetAwbCalibrationValues(const double* first, const double* second)
{
    auto hold = Hold();
    if (!m_pAwbFacade || !first || !second) {
        return 2;
    }
    m_pAwbFacade->SetFarbTripelA(second);
    m_pAwbFacade->SetFarbTripelB(first);
    return 0;
}

std::int32_t CBildverarbeitung::SetAwbBlackOffset(std::int32_t offset)
{
    auto hold = Hold();
    // A job that is already pending uses the new value too, since RunAwbJob reads the offset when
    // it runs and not when the image was submitted.
    m_nAwbBlackOffset = offset;
    return 0;
}

std::int32_t CBildverarbeitung::GetAwbLightCalibration(const LUMX_IMAGE* image, double* means)
{
    auto hold = Hold();
    if (!ThreePlanes(image) || !means || image->BitsPerSample < 1 || image->BitsPerSample > 16) {
        return 2;
    }
    std::array<double, 3> values{};
    AwbPlaneMeans(image->Red, image->Green, image->Blue, image->Width * image->Height,
                  static_cast<std::int32_t>((image->BitsPerSample + 7) / 8), values, m_nAwbBlackOffset);
    // The means are delivered even when the status is 51 or 52.
    std::copy(values.begin(), values.end(), means);
    const double brightest = std::max(*std::max_element(values.begin(), values.end()), 0.0);
    const double range = static_cast<double>((1 << image->BitsPerSample) - 1);
    // Judged by the brightest plane: at 8 bits the range is 255, so a mean below 142.8 gives 51
    // and one above 193.8 gives 52.
    if (brightest < 0.56 * range) {
        return 51;
    }
    return brightest > 0.76 * range ? 52 : 0;
}

std::int32_t CBildverarbeitung::GetAwbFromImage(const LUMX_IMAGE* image, LumxAwbCallback callback, std::intptr_t user)
{
    auto hold = Hold();
    // The worker reads the copies until its callback: a second estimate waits for it.
    if (m_bAwbPending || !callback || !ThreePlanes(image) || image->BitsPerSample < 1 || image->BitsPerSample > 16 ||
        !m_pAwbFacade) {
        return 2;
    }
    const auto rows = static_cast<int>(image->Height);
    const auto columns = static_cast<int>(image->Width);
    const std::size_t count = std::size_t{image->Width} * image->Height;
    const void* sources[3] = {image->Red, image->Green, image->Blue};
    for (int p = 0; p < 3; ++p) {
        CI2Matrix& plane = m_awbPlanes[p];
        if (plane.Create(rows, columns) != 0) {
            for (CI2Matrix& made : m_awbPlanes) {
                made.Clear();
            }
            return 2;
        }
        // The facade reads 16-bit samples: 8-bit ones are widened.
        if (image->BitsPerSample > 8) {
            std::memcpy(plane.data, sources[p], count * sizeof(std::uint16_t));
        } else {
            const auto* bytes = static_cast<const std::uint8_t*>(sources[p]);
            std::copy(bytes, bytes + count, plane.data);
        }
    }
    m_pAwbCallback = callback;
    m_nAwbUser = user;
    m_bAwbPending = true;
    // Hold lasts until the return, so the worker does not see the job half set up. If Start or
    // Post fails, no callback is due, so the copies and the pending flag are undone.
    if (Start(&CBildverarbeitung::AwbHandler, this) != 0 || Post(0) != 0) {
        for (CI2Matrix& plane : m_awbPlanes) {
            plane.Clear();
        }
        m_bAwbPending = false;
        return 2;
    }
    return 0;
}

std::int32_t CBildverarbeitung::AwbHandler(std::int32_t message, void* context)
{
    if (message == 0) {
        static_cast<CBildverarbeitung*>(context)->RunAwbJob();
    }
    return 0;
}

void CBildverarbeitung::RunAwbJob()
{
    // Starting values for a job without a facade: they are inverted below like computed gains, and
    // percentage 0 makes the status 51.
    std::array<double, 3> gains = {1.0, 1.1, 1.2};
    int value = 0;
    int percentage = 0;
    LumxAwbCallback callback = nullptr;
    std::intptr_t user = 0;
    {
        auto hold = Hold();
        if (!m_bAwbPending) {
            return;
        }
        auto width = static_cast<std::uint32_t>(m_awbPlanes[0].cols);
        auto height = static_cast<std::uint32_t>(m_awbPlanes[0].rows);
        AwbSubsampleMinusBlack(m_awbPlanes[0].data, m_awbPlanes[1].data, m_awbPlanes[2].data, width, height,
                               kAwbSamples16, 4, 4, m_nAwbBlackOffset);
        // The subsampling changes width and height, so the matrices must take the new size before
        // the facade reads them.
        for (CI2Matrix& plane : m_awbPlanes) {
            plane.rows = static_cast<int>(height);
            plane.cols = static_cast<int>(width);
        }
        if (m_pAwbFacade) {
            m_pAwbFacade->AWBBerechnung(0, &m_awbPlanes[0], &m_awbPlanes[1], &m_awbPlanes[2], gains.data(), value,
                                        percentage);
        }
        m_nAwbResultPercent = percentage;
        for (double& gain : gains) {
            gain = 1.0 / gain;
        }
        for (CI2Matrix& plane : m_awbPlanes) {
            plane.Clear();
        }
        callback = m_pAwbCallback;
        user = m_nAwbUser;
        // Done before the callback, which may start the next estimate.
        m_bAwbPending = false;
    }
    // Called outside the hold so that the callee can use this object again. The gains live in this
    // stack frame and are valid only during the call.
    callback(AwbStatus(percentage), gains.data(), value, user);
}

}  // namespace vyk::lumbrix
