#pragma once
// Photographic tone mapping into the 16-bit output range: each luminance value Y is divided by
// itself plus k times the image's mean luminance (global operator), the local operator adds
// S · ln(S / Y + 0.001) with S the box mean of the luminance around it. Colour samples keep
// their ratio to the luminance, raised to the exponent p. Input kinds: 0 8-bit and 1 16-bit grey
// planes, 2 8-bit and 3 16-bit Bayer mosaics (luminance per 2 × 2 cell), 4 8-bit and 5 16-bit RGB
// (three planes one after the other). The output has the input's layout in 16-bit values.
// A pixel of luminance 0 maps to 0.
#include <cstdint>
#include <memory>

#include "gravimund_export.h"

class GRAVIMUND_API CToneMappingIF {
public:
    // Sizes, kind and Bayer cell layout (0 R G / G B, 1 G R / B G, 2 B G / G R, 3 G B / R G) of
    // the next images. 0; 1 for a negative size or a failed allocation.
    virtual int Init(int width, int height, int kind, int bayerTyp) = 0;
    // k, p, and the filter: 0 global, 1-4 local with the window radius filter + 1.
    virtual int SetParameter(double factor, double exponent, int filter) = 0;
    virtual int GetParameter(double& factor, double& exponent, int& filter) = 0;
    // The global operator on three separate planes (kinds 4 and 5 only, else 1).
    virtual int ToneMapRGB(const void* red, const void* green, const void* blue, uint16_t* outRed,
                           uint16_t* outGreen, uint16_t* outBlue) = 0;
    // The global operator for every kind. 0; 1 for a kind outside 0-5, a Bayer layout outside 0-3
    // or missing buffers, with nothing written.
    virtual int ToneMap(const void* input, uint16_t* output) = 0;
    // The local operator on three separate planes for filters 1-4 (kinds 4 and 5 only, else 1);
    // for any other filter ToneMapRGB.
    virtual int ToneMapRGBLocal(const void* red, const void* green, const void* blue, uint16_t* outRed,
                                uint16_t* outGreen, uint16_t* outBlue) = 0;
    // ToneMap for filter 0, the local operator for 1-4, else 1. The local operator also returns 1,
    // with nothing written, for an image smaller than its window.
    virtual int ToneMapLocal(const void* input, uint16_t* output) = 0;
    virtual ~CToneMappingIF();
};

class GRAVIMUND_API CToneMapping : public CToneMappingIF {
public:
    CToneMapping();
    CToneMapping(const CToneMapping&) = delete;
    CToneMapping& operator=(const CToneMapping&) = delete;

    int Init(int width, int height, int kind, int bayerTyp) override;
    int SetParameter(double factor, double exponent, int filter) override;
    int GetParameter(double& factor, double& exponent, int& filter) override;
    int ToneMapRGB(const void* red, const void* green, const void* blue, uint16_t* outRed, uint16_t* outGreen,
                   uint16_t* outBlue) override;
    int ToneMap(const void* input, uint16_t* output) override;
    int ToneMapRGBLocal(const void* red, const void* green, const void* blue, uint16_t* outRed, uint16_t* outGreen,
                        uint16_t* outBlue) override;
    int ToneMapLocal(const void* input, uint16_t* output) override;
    ~CToneMapping() override;

    std::unique_ptr<uint16_t[]> m_pLuminanz;       // one value per pixel, per 2 × 2 cell for a mosaic
    std::unique_ptr<uint16_t[]> m_pLuminanzGlatt;  // its box mean (local operator)
    double m_dMittelwert = 0;
    int m_nBreite = 0;
    int m_nHoehe = 0;
    int m_nTyp = 0;
    int m_nBayerTyp = 0;
    int m_nFilter = 0;
    double m_dPotenz = 1;
    double m_dFaktor = 1;

private:
    // Luminance image size (cells for a mosaic); false when kind, layout or buffers do not fit.
    bool Shape(int& columns, int& rows) const;
    void ComputeLuminance(const void* input, int columns, int rows);
    void Smooth(int columns, int rows, int radius);
    int Run(const void* input, uint16_t* output, bool local);
    int RunPlanes(const void* red, const void* green, const void* blue, uint16_t* outRed, uint16_t* outGreen,
                  uint16_t* outBlue, bool local);

    long long allocated_ = 0;
};
