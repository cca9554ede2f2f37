// Binning of a delivered scan image in place, by the factor its assembly was set up with.

#include "camaccess/api/CKamera.h"

#include <cstring>

namespace vyk::lumbrix {

void CKamera::BinDeliveredImage()
{
    const std::int32_t f = m_nScanBinningFactor;
    LUMX_IMAGE* image = m_pDeliveredImage;
    if (f <= 1 || !image) {
        return;
    }
    const auto width = static_cast<std::int32_t>(image->Width);
    const auto height = static_cast<std::int32_t>(image->Height);
    const std::int32_t bytes = image->BitsPerSample > 8 ? 2 : 1;
    const std::int32_t binnedWidth = width / f;
    const std::int32_t binnedHeight = height / f;
    // The binned rows follow each other from the start of their plane, as a record lays them out.
    RowTable binned;
    const auto binPlane = [&](RowTable& rows, void* from, void* to) {
        if (!from || !to) {
            return;
        }
        rows.Attach(from, width, height, bytes);
        binned.Attach(to, binnedWidth, binnedHeight, bytes);
        rows.BinRows(f, f, binned);
    };
    switch (m_nScanBinningMode) {
    case 0:
        binPlane(m_binningRows[0], image->Red, image->Red);
        binPlane(m_binningRows[1], image->Green, image->Green);
        binPlane(m_binningRows[2], image->Blue, image->Blue);
        break;
    case 2:
        binPlane(m_binningRows[3], image->Plane, image->Plane);
        break;
    case 4: {
        // The planes go back to their colours: red takes the blue plane, green the red and blue
        // the green. The old green data are binned aside until the red plane is free for them.
        void* red = image->Red;
        void* green = image->Green;
        void* blue = image->Blue;
        if (!red || !green || !blue) {
            return;
        }
        const std::size_t planeBytes = std::size_t(binnedWidth) * std::size_t(binnedHeight) * std::size_t(bytes);
        if (m_sparePlanes.AllocateMono(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                       image->BitsPerSample) != 0) {
            return;
        }
        void* spare = m_sparePlanes.Record().Plane;
        binPlane(m_binningRows[1], green, spare);
        binPlane(m_binningRows[2], blue, green);
        binPlane(m_binningRows[0], red, blue);
        std::memcpy(red, spare, planeBytes);
        image->Red = blue;
        image->Green = red;
        image->Blue = green;
        break;
    }
    default:
        return;
    }
    image->Width = static_cast<std::uint32_t>(binnedWidth);
    image->Height = static_cast<std::uint32_t>(binnedHeight);
}

}  // namespace vyk::lumbrix
