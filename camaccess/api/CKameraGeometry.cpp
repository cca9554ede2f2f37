// The camera object's image geometry: what an acquisition with given records delivers.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/StepRecordAccess.h"

#include <algorithm>

namespace vyk::lumbrix {

namespace {

std::int32_t dualHalfWidth(std::int32_t type) { return type == 16 ? 2520 : 3024; }
std::int32_t dualBottom(std::int32_t type) { return type == 16 ? 6668 : 8000; }

}  // namespace

void CKamera::AlignWindow(const LumxAcquisitionParameters& acq, Window& window, std::int32_t binning)
{
    m_nSubSampX = acq.SubSampX;
    m_nSubSampY = acq.SubSampY;
    if (acq.BinningMode == 0 && binning <= 1) {
        return;
    }
    if (acq.BinningMode != 0 && (m_nCameraType == 16 || m_nCameraType == 25)) {
        AlignDualOutputWindow({dualHalfWidth(m_nCameraType), dualBottom(m_nCameraType)}, acq.BinningX, acq.BinningY,
                              acq.SubSampX, window);
        return;
    }
    window = {EvenDown(window.x), EvenDown(window.y), EvenDown(window.width), EvenDown(window.height)};
}

std::int32_t CKamera::GetImageInfo(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& processing,
                                   LumxImageInfo* info)
{
    StepRecord steps{};
    CopyProcessingParameters(&processing, &steps);
    if (acq.Reduc8Bit == 4 && HasDibStep(steps)) {
        return 2;
    }
    Window win{steps.WindowX, steps.WindowY, steps.WindowWidth, steps.WindowHeight};
    AlignWindow(acq, win, steps.Binning);
    if (ClassifyStepList(steps, false).flags != 0) {
        return 2;
    }
    const bool ci = ClassifyStepList(steps, false).interpolation > 0;
    const bool colourSteps = ci || HasStep(steps, 10, 15);
    const bool dib = HasStep(steps, 34, 34);

    const std::int32_t type = m_nCameraType;
    const Geometry& g = m_geometry;
    const bool alternative = acq.AltFrame != 0 && (type == 5 || type == 7 || type == 18 || type == 19 ||
                                                   type == 20 || type == 21 || type == 24);
    std::int32_t sensorW = alternative ? g.secondWidth : g.width;
    std::int32_t sensorH = alternative ? g.secondHeight : g.height;
    const std::int32_t mode = acq.AcquisMode;
    if (type == 17 && (mode == 304 || mode == 305)) {
        info->Width = 1536;
        info->Height = mode == 304 ? 232 : 50;
        info->BitsPerSample = g.bitsPerSample;
        info->Channels = 1;
        return 0;
    }
    if (type == 15 || type == 17) {
        if (mode == 769) {
            sensorW = g.width - 8;
            sensorH = g.height;
        }
        if (std::int64_t{win.x} + win.width > sensorW) {
            win.x = 0;
            win.width = sensorW;
        }
        if (std::int64_t{win.y} + win.height > sensorH) {
            win.y = 0;
            win.height = sensorH;
        }
    }

    const bool colour = (m_cameraClass[0] >= 1 && m_cameraClass[0] <= 4) || type == 5;
    std::int64_t x = win.x;
    std::int64_t y = win.y;
    std::int64_t w = win.width;
    std::int64_t h = win.height;
    std::int32_t b = steps.Binning;
    if (b > 1 && colour) {
        b = EvenUp(b);
    }
    std::int32_t result = 0;
    const auto check = [&](bool ok) {
        if (!ok) {
            result = 2;
        }
    };
    // (colour) x, y even, w, h up.
    const auto colourAlign = [&] {
        if (colour) {
            x = EvenDown(x);
            y = EvenDown(y);
            w = EvenUp(w);
            h = EvenUp(h);
        }
    };
    const auto divideAll = [&](std::int64_t d) {
        x /= d;
        y /= d;
        w /= d;
        h /= d;
        colourAlign();
    };
    // The interpolating variants keep pairs of rows.
    const auto pairRows = [&](std::int64_t xd, std::int64_t wAdd, std::int64_t yd) {
        x /= xd;
        w = (w + wAdd) / xd;
        y = 2 * (y / yd);
        h /= yd;
        if (colour) {
            x = EvenDown(x);
            w = EvenUp(w);
            h = EvenUp(h);
        }
        h *= 2;
    };
    const auto typeIs = [&](std::initializer_list<std::int32_t> types) {
        check(std::find(types.begin(), types.end(), type) != types.end());
    };
    const auto limits = [&](std::int64_t wl, std::int64_t hl) {
        check(x >= 0 && y >= 0 && x + w <= wl && y + h <= hl);
    };

    const bool fullFrameMode = mode == 0 || mode == 512 || mode == 768;
    if (mode == 257 || (mode == 258 && !ci)) {
        typeIs({1, 3, 4});
        divideAll(6);
        limits(346, 258);
    } else if (mode == 258) {
        typeIs({1, 3, 4});
        pairRows(3, 2, 6);
        limits(694, 516);
    } else if (mode == 259) {
        typeIs({1, 3, 4});
        y /= 6;
        h /= 6;
        colourAlign();
        limits(sensorW, 258);
    } else if (mode == 273 || (mode == 274 && !ci)) {
        typeIs({9});
        divideAll(8);
        limits(322, 244);
    } else if (mode == 274) {
        typeIs({9});
        pairRows(4, 3, 8);
        limits(646, 488);
    } else if (mode == 275 || (mode == 276 && !ci)) {
        typeIs({9});
        divideAll(2);
        limits(sensorW / 2, sensorH / 2);
    } else if (mode == 276) {
        typeIs({9});
        y /= 2;
        h /= 2;
        colourAlign();
        y *= 2;
        h *= 2;
        limits(sensorW, sensorH);
    } else if ((mode == 277 || (mode == 278 && !ci)) && g.secondClass != 0) {
        typeIs({10});
        divideAll(4);
        limits(340, 256);
    } else if (mode == 277 || mode == 278) {
        typeIs({10});
        pairRows(2, 1, 4);
        limits(680, 512);
    } else if (mode == 289) {
        typeIs({2});
        colourAlign();
        limits(sensorW, sensorH);
    } else if (type == 20) {
        b = steps.Binning;
        std::int64_t wl = sensorW;
        std::int64_t hl = sensorH;
        const std::int64_t a = g.secondHeight;
        switch (mode) {
        case 290:
            w = 614;
            h = a / 5;
            break;
        case 291:
            w = 1228;
            h = 2 * (a / 5);
            break;
        case 292:
            w = 306;
            h = 232;
            hl = 232;
            break;
        case 293:
            w = 614;
            h = 466;
            break;
        case 294:
            x = EvenDown(x / 5);
            y = EvenDown(y / 5);
            w = EvenDown(w / 5 + 1);
            h = EvenDown(h / 5 + 1);
            wl = sensorW / 5;
            hl = sensorH / 5;
            break;
        case 295:
            x = EvenDown((2 * x) / 5);
            y = EvenDown(2 * (y / 5));
            w = EvenDown((2 * w) / 5 + 1);
            h = EvenDown(2 * (h / 5) + 1);
            hl = 932;
            break;
        case 308:
            w = sensorW / 2;
            h = a / 5;
            hl = a / 5;
            break;
        case 310:
            w = sensorW / 2;
            h = 232;
            hl = 232;
            break;
        case 311:
        case 312:
            check(w % 2 == 0 && h % 2 == 0 && h <= sensorH);
            break;
        case 313:
        case 320:
            check(w % 2 == 0 && h % 10 == 0);
            break;
        case 321:
            y /= 5;
            h /= 5;
            hl = sensorH / 5;
            break;
        default:
            break;
        }
        check(x + w <= wl && y + h <= hl);
    } else if (fullFrameMode && acq.BinningMode == 2 && (type == 16 || type == 25)) {
        std::int32_t bw = 0;
        std::int32_t bh = 0;
        DualOutputBinnedSize({dualHalfWidth(type), dualBottom(type)}, acq.BinningX, acq.BinningY, acq.SubSampX, win,
                             &bw, &bh);
        w = bw;
        h = bh;
        b = 1;
    } else if ((mode == 0 && acq.BinningMode == 1) || (fullFrameMode && acq.BinningMode == 2)) {
        const std::int64_t hb = acq.BinningMode == 1 ? acq.SubSampX : acq.BinningX;
        const std::int64_t vb = acq.BinningY;
        if (hb > 0 && vb > 0) {
            x /= hb;
            w /= hb;
            y /= vb;
            h /= vb;
        }
        if (colour) {
            x = EvenDown(x);
            y = EvenDown(y);
            w = EvenDown(w);
            h = EvenDown(h);
        }
        check(hb > 0 && vb > 0 && x >= 0 && (x + w) * hb <= sensorW && y >= 0 && (y + h) * vb <= sensorH);
    } else {
        colourAlign();
        if (m_nCurrentColourCode == 0 && !ci && b > 1) {
            w /= b;
            h /= b;
        }
        limits(sensorW, sensorH);
    }

    info->BitsPerSample = acq.Reduc8Bit == 4 ? 8 : g.bitsPerSample;
    info->BytesPerSample = (info->BitsPerSample + 7) / 8;
    info->Channels = 1;
    if (colourSteps) {
        info->Channels = 3;
        if (b > 1) {
            w = (w - 2) / b + 1;
            h = (h - 2) / b + 1;
        }
    }
    info->Width = static_cast<std::int32_t>(w);
    info->Height = static_cast<std::int32_t>(h);
    if (dib) {
        info->Channels = LUMX_CHANNELS_DIB;
        info->BitsPerSample = 8;
        info->BytesPerSample = 1;
    }
    return result;
}

std::int32_t CKamera::GetImageInfoScan(const LumxScanParameters& scan, const LumxProcessingParameters& processing,
                                       LumxImageInfo* info)
{
    StepRecord steps{};
    CopyProcessingParameters(&processing, &steps);
    const bool dib = HasDibStep(steps);
    if (scan.Reduc8Bit == 4 && dib) {
        return 2;
    }
    m_nSubSampX = 1;
    m_nSubSampY = 1;
    const bool colour = (m_cameraClass[0] >= 1 && m_cameraClass[0] <= 4) || m_nCameraType == 5;
    Window win{steps.WindowX, steps.WindowY, steps.WindowWidth, steps.WindowHeight};
    if (steps.Binning > 1 || colour) {
        win = {EvenDown(win.x), EvenDown(win.y), EvenDown(win.width), EvenDown(win.height)};
    }
    const Geometry& g = m_geometry;
    m_scanAssembler.SetColorMask(m_nCurrentColourCode);
    if (InvalidScanWindow(g.width, win.x, win.width) || InvalidScanWindow(g.height, win.y, win.height) ||
        m_scanAssembler.Setup(scan.ScanMode, g.width, g.height, g.bitsPerSample, win.x, win.y, win.width,
                              win.height) != 0) {
        return 2;
    }
    std::int32_t result = 0;
    const std::int32_t bits = g.rowBitDepth;
    info->BitsPerSample = bits;
    info->BytesPerSample = (bits + 7) / 8;
    if (scan.Assemble == 0) {
        const std::int32_t side = m_scanAssembler.GetShotsPerSide();
        info->ImageCount = side * side;
        info->Width = win.width;
        info->Height = win.height;
        info->Channels = 1;
        if (dib) {
            result = 2;
        }
    } else {
        info->ImageCount = 1;
        m_scanAssembler.GetImageSize(&info->Width, &info->Height, &info->Channels);
        if (m_scanAssembler.HasInterpolationStep(steps)) {
            info->Channels = 3;
            if (steps.Binning > 1) {
                const std::int32_t b = EvenUp(steps.Binning);
                info->Width = (info->Width - 2) / b + 1;
                info->Height = (info->Height - 2) / b + 1;
            }
        }
        if (dib) {
            info->Channels = LUMX_CHANNELS_DIB;
            info->BitsPerSample = 8;
            info->BytesPerSample = 1;
        }
    }
    if (scan.Reduc8Bit == 4) {
        info->BytesPerSample = 1;
        info->BitsPerSample = 8;
    }
    return result;
}

}  // namespace vyk::lumbrix
