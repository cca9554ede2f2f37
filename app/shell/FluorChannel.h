#pragma once

#include <cstdint>
#include <string>

// One fluorescence channel of the preferences: dye, use, exposure and emission wavelength. The
// display colour is not stored; it follows from the wavelength.
struct FluorChannel {
    static constexpr std::uint32_t kGrey = 0x808080;

    // Clamps the wavelength to 390..700 nm and takes its colour (0x00BBGGRR).
    void SetWavelength(int wavelength);
    // After loading: wavelengths up to 99 (compared unsigned) keep the grey colour and stay as
    // they are; others go through SetWavelength.
    void ApplyLoadedWavelength(int wavelength);

    std::string m_strDye;
    bool m_bUse = false;
    double m_dExposure = 0.0;
    std::int32_t m_nWavelength = 0;
    std::uint32_t m_crColor = kGrey;

    bool operator==(const FluorChannel&) const = default;
};
