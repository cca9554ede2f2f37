// The overlay burnt into an image's planes.
#include "app/image/VykImg.h"
#include "app/measure/Form.h"
#include "app/measure/FormManager.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/measure/OverlayWindow.h"
#include "app/util/UserPrompt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace {

// Samples of one byte come from the colour rows and wider ones from the 16-bit planes, so callers
// handle one unsigned value for both depths. A channel other than 0 or 1 reads plane 2.
unsigned Sample(const VykImg& image, int channel, int x, int y)
{
    if (image.GetBytesPerSample() < 2)
        return image.GetColourRow(channel, y)[x];
    switch (channel) {
    case 0: return image.GetRow16Plane0(y)[x];
    case 1: return image.GetRow16Plane1(y)[x];
    default: return image.GetRow16Plane2(y)[x];
    }
}

// Picks the row the way Sample does, so a value returns to where it was read. The casts keep just
// the low 8 or 16 bits.
void Store(VykImg& image, int channel, int x, int y, unsigned value)
{
    if (image.GetBytesPerSample() < 2) {
        image.GetColourRow(channel, y)[x] = static_cast<std::uint8_t>(value);
        return;
    }
    std::uint16_t* row = channel == 0 ? image.GetRow16Plane0(y) : channel == 1 ? image.GetRow16Plane1(y)
                                                                              : image.GetRow16Plane2(y);
    row[x] = static_cast<std::uint16_t>(value);
}

// The depth the samples need: every sample at least k doubles k, twice over all samples.
int EstimateBitDepth(const VykImg& image)
{
    // k stays equal to 1 << bits and stops growing once it exceeds the largest sample: with a
    // maximum of 1000 it can reach 1024, so bits is at most 10. A sample counts once per visit,
    // and the second pass lets bright samples met early count again.
    unsigned k = 1;
    int bits = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int channel = 0; channel < 3; ++channel)
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    if (Sample(image, channel, x, y) >= k) {
                        k *= 2;
                        ++bits;
                    }
    return bits;
}

// Shows the wait cursor while it lives, when there is a screen to show it on.
class WaitCursor {
public:
    // The cast gives null without an application object or with a console one. The answer is kept
    // so that the destructor pops a cursor exactly when one was pushed.
    WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

} // namespace

int FormManager::RenderToBitmap(FormManager* manager, VykImg* image, int bitsPerChannel, bool includeScale)
{
    return manager && image && manager->MergeInto(*image, bitsPerChannel, includeScale) ? 1 : 0;
}

// Scales the planes down to an 8-bit picture, lets the forms paint on it and scales the result
// back into the planes. The forms are laid out for the image's own size meanwhile, so the
// on-screen view has to be restored at the end.
bool FormManager::MergeInto(VykImg& image, int bits, bool includeScale)
{
    if (current_ || forms_.empty())
        return false;
    if (!image.HasPlanes() && !image.PreparePlanes())
        return false;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    if (w <= 0 || h <= 0)
        return false;
    WaitCursor wait;
    image.FreeBitmap();
    if (bits < 1)
        bits = EstimateBitDepth(image);
    // A dark image estimated below 8 bits is shifted as an 8-bit one: a negative shift would
    // clear its samples.
    bits = std::clamp(bits, 8, 8 * std::max(image.GetBytesPerSample(), 1));
    // 12-bit samples give a shift of 4: 4095 becomes 255 in the picture and 4080 when written
    // back, so the round trip loses the low bits.
    const int shift = bits - 8;

    const bool turned = GetOverlayWindow() && (GetOverlayWindow()->ColorMode() & 0xA0) != 0;
    // View, clip, fonts and form regions now describe the unzoomed image instead of the window.
    // The regions come last because they are rebuilt from the state set before.
    view_ = FormView{};
    view_.scale = static_cast<float>(turned ? h : w);
    view_.visible = {0, 0, w, h};
    clip_ = QRegion(0, 0, w, h);
    cache_->RescaleFonts(h, 1.0f);
    for (const auto& form : forms_)
        form->UpdateRegions();
    std::vector<Form*> merged;
    for (Form* form : drawingOrder_)
        if (IsDrawn(*form) && (!HasScaleBar() || includeScale || form->GetId() > 0))
            merged.push_back(form);
    // The painter is destroyed when the lambda returns, so painting has ended before the pixels
    // are read.
    const auto drawInto = [&](QImage& target) {
        QPainter dc(&target);
        dc.setBackgroundMode(Qt::TransparentMode);
        dc.setBrush(Qt::NoBrush);
        dc.setClipRegion(clip_);
        for (Form* form : merged)
            form->Draw(dc, &clip_, false);
    };

    bool result = false;
    try {
        QImage mask;
        // The forms are also painted on a transparent image, whose alpha tells which pixels they
        // touched. The other pixels are skipped on writing back and keep their full depth. With a
        // shift of 0 no mask is needed.
        if (shift > 0) {
            mask = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
            if (mask.isNull())
                throw std::bad_alloc();
            mask.fill(Qt::transparent);
            drawInto(mask);
        }
        QImage picture(w, h, QImage::Format_RGB32);
        if (picture.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgb(static_cast<int>((Sample(image, 0, x, y) >> shift) & 0xFF),
                              static_cast<int>((Sample(image, 1, x, y) >> shift) & 0xFF),
                              static_cast<int>((Sample(image, 2, x, y) >> shift) & 0xFF));
        }
        drawInto(picture);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            const auto* touched = shift > 0 ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
            for (int x = 0; x < w; ++x) {
                if (touched && qAlpha(touched[x]) == 0)
                    continue;
                Store(image, 0, x, y, static_cast<unsigned>(qRed(row[x])) << shift);
                Store(image, 1, x, y, static_cast<unsigned>(qGreen(row[x])) << shift);
                Store(image, 2, x, y, static_cast<unsigned>(qBlue(row[x])) << shift);
            }
        }
        image.MarkPlanesChanged();
        result = image.UpdateBitmap();
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        result = false;
    }
    // Reached after a caught exception too: it recomputes view, fonts and regions for the window.
    OnViewChanged();
    return result;
}
