#pragma once

#include "app/image/BrightnessMeasure.h"
#include "app/util/C42Lut.h"

#include "Toolkit/Common/TKCriticalSection.h"

#include <array>
#include <cstdint>

class VykCmdProcIF;
class VykImg;
struct puxImg;

// The display image processor: turns a driver image into the display image with the user's tone
// tables, mirror or turn and border, and measures white balance, tone and brightness. The
// owner's settings (special colour mode, frame skip, setting 0, colour-mode word) are read from
// the command processor; without one the defaults apply (no special mode, no border, converting,
// no turn).
class VykImgProc {
public:
    // SetLutParam codes.
    enum LutCode : int { kLutGain = 1, kLutRange = 2, kLutChannel = 3, kLutGamma = 5, kLutContrast = 6, kLutBrightness = 7 };

    explicit VykImgProc(VykCmdProcIF* owner = nullptr);

    // A copy of the LUT of `code` (1 gain, 2 range, 3 first channel LUT, 5 gamma, 6 contrast,
    // 7 brightness, other: the first combined LUT).
    C42Lut GetLut(int code) const;
    // The per-channel LUT set merged in special colour mode (0 red, 1 green, 2 blue).
    C42Lut& ChannelLut(int channel) { return channel_[static_cast<std::size_t>(channel)]; }
    void SetLutParam(int code, double dVal1, double dVal2);
    void ResetLuts();

    bool ProcessImg(VykImg* display, const puxImg* driver, int nDepth, int nCol);
    bool UpdateDisplayImage(int width, int height, const puxImg* driver, VykImg* display);
    bool MakeRgb16(int width, int height, const puxImg* driver, VykImg* display);
    bool MakeBw16(int width, int height, const puxImg* driver, VykImg* display);
    void ConvertPuxToBitmap(const puxImg* driver, VykImg* display);
    bool PuxDibToBitmap(const puxImg* driver, VykImg* display, int code);
    bool PuxRgbToBitmap(const puxImg* driver, VykImg* display, int code);
    bool PuxGreyToBitmap(const puxImg* driver, VykImg* display, int code);

    // The mean of the LUT-mapped grey samples of the pixel and its in-image neighbours, / 256.
    static bool GetPixelValue3x3(C42Lut& lut, const VykImg& image, int x, int y, double& out);
    bool MeasureBrightness(BrightnessMeasure& record) const;

    // Serialises a conversion with a change of the tables.
    TKCriticalSection& GetLock() { return lock_; }

private:
    bool Make16(int width, int height, const puxImg* driver, VykImg* display, bool colour);
    int OrientationCodeNow() const;
    bool Converting() const;

    VykCmdProcIF* owner_;
    std::array<C42Lut, 3> combined_;
    std::array<C42Lut, 3> channel_;
    C42Lut brightness_;
    C42Lut contrast_;
    C42Lut gain_;
    C42Lut range_;
    C42Lut gamma_;
    TKCriticalSection lock_;
    bool updatePending_ = false;
};

// White-balance factors from the colour around (x, y): the measured colour, turned back through
// `matrix` (3 x 3, rows) and divided by the old factors, gives factors that make it grey. A
// channel measured as 0 leaves the factors as they were and answers false.
bool VykProcessWhiteBalance(const VykImg& image, int x, int y, const double* matrix, double* factors);
