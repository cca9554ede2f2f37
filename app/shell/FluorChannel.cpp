#include "app/shell/FluorChannel.h"

#include "app/shell/WavelengthColors.h"

namespace {

constexpr int kShortestWavelength = 390;
constexpr std::uint32_t kShortestColor = 0x7F0005;
constexpr int kLongestWavelength = 700;
constexpr std::uint32_t kLongestColor = 0x00007F;
constexpr std::uint32_t kLargestGreyWavelength = 99;

} // namespace

void FluorChannel::SetWavelength(int wavelength)
{
    if (wavelength < kFirstTableWavelength) {
        m_nWavelength = kShortestWavelength;
        m_crColor = kShortestColor;
    } else if (wavelength > kLastTableWavelength) {
        m_nWavelength = kLongestWavelength;
        m_crColor = kLongestColor;
    } else {
        const WavelengthRgb rgb = WavelengthColorTable()[wavelength - kFirstTableWavelength];
        m_nWavelength = wavelength;
        m_crColor = static_cast<std::uint32_t>(rgb.blue) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.red;
    }
}

void FluorChannel::ApplyLoadedWavelength(int wavelength)
{
    if (static_cast<std::uint32_t>(wavelength) <= kLargestGreyWavelength) {
        m_nWavelength = wavelength;
        m_crColor = kGrey;
    } else {
        SetWavelength(wavelength);
    }
}
