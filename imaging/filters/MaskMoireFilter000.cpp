/*
 * Smooths colour without smoothing brightness: red and blue become shares of the pixel sum, the
 * shares are box-averaged, and red and blue are rebuilt from unchanged green and the averaged
 * shares. The Korrektur overloads store their planes and enter CompleteRun for whole images or
 * MaskedRun for marked pixels. Both runs check sizes, prepare work planes and point the role
 * references at work or output planes, which MaskTones reads and writes. Since planes change roles
 * between steps, the step order is fixed. InitForm and ExitForm bracket the work so that a
 * shortened filterLen is restored.
 */
#include "imaging/filters/MaskMoireFilter000.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <type_traits>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/algorithms/KastenFilter001.h"
#include "imaging/algorithms/KastenFilter003.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/BildCopy.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"

using gravimund::filters::StepText;

namespace {

// Three planes of one size in the colour roles.
template <class Sample>
struct PlaneImage {
    Sample* r;
    Sample* g;
    Sample* b;
    int cols;
    int Red(int row, int col) const { return r[Index(row, col)]; }
    int Green(int row, int col) const { return g[Index(row, col)]; }
    int Blue(int row, int col) const { return b[Index(row, col)]; }
    void Put(int row, int col, int red, int blue) const
    {
        // The cast would wrap a value beyond the sample range, so Rebuild clamps red and blue to
        // SampleLimit before it calls this.
        r[Index(row, col)] = static_cast<Sample>(red);
        b[Index(row, col)] = static_cast<Sample>(blue);
    }
    // Widening before the multiplication keeps the index of a large plane from overflowing int.
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * cols + col; }
};

// One plane of byte triples, rows stride bytes apart.
struct InterleavedImage {
    uint8_t* data;
    int stride;
    int Red(int row, int col) const { return data[Index(row, col)]; }
    int Green(int row, int col) const { return data[Index(row, col) + 1]; }
    int Blue(int row, int col) const { return data[Index(row, col) + 2]; }
    void Put(int row, int col, int red, int blue) const
    {
        data[Index(row, col)] = static_cast<uint8_t>(red);
        data[Index(row, col) + 2] = static_cast<uint8_t>(blue);
    }
    // The stride counts bytes and a pixel takes three of them: row 2, column 5 at stride 32 starts
    // at byte 2·32 + 3·5 = 79.
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * stride + 3 * static_cast<size_t>(col); }
};

// The view copies no samples, so Put writes straight into the matrices. The column count comes
// from red alone, which relies on PlanesFit having found all planes equal in size.
PlaneImage<uint16_t> Planes(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    return {r->data, g->data, b->data, r->cols};
}

PlaneImage<uint8_t> Planes(CI1Matrix* r, CI1Matrix* g, CI1Matrix* b)
{
    return {r->data, g->data, b->data, r->cols};
}

InterleavedImage Interleaved(CI1Matrix* plane)
{
    return {plane->data, plane->cols};
}

// Demands the exact size, because the planes are later walked with one common index.
bool Holds(const CI2Matrix* p, int rows, int cols)
{
    return p != nullptr && p->data != nullptr && p->rows == rows && p->cols == cols;
}

bool Holds(const CI1Matrix* p, int rows, int cols)
{
    return p != nullptr && p->data != nullptr && p->rows == rows && p->cols == cols;
}

template <class Plane>
bool HasImage(const Plane* p)
{
    return p != nullptr && p->data != nullptr && p->rows > 0 && p->cols > 0;
}

// The largest value a sample of the output may take.
template <class Image>
int SampleLimit(int gwMax)
{
    // A gwMax of 16383 stays as it is for 16-bit planes but becomes 255 for byte samples. A
    // negative one becomes 0.
    if constexpr (std::is_same_v<Image, PlaneImage<uint16_t>>)
        return std::clamp(gwMax, 0, 65535);
    else
        return std::clamp(gwMax, 0, 255);
}

}  // namespace

namespace gravimund::filters {

// The colour tone steps over any of the three image forms.
class MaskTones {
public:
    // Keeps a reference to the filter and must not outlive it; Tones and Rebuild create it as a
    // local object. rowDone may be empty and is tested before it is called.
    MaskTones(const MaskMoireFilter000& filter, bool maskedOnly, std::function<void()> rowDone)
        : f_(filter), maskedOnly_(maskedOnly), rowDone_(std::move(rowDone))
    {
    }

    // The tones of the (marked) pixels, 0 elsewhere.
    template <class Image>
    void Split(const Image& image, CI2Matrix* redTone, CI2Matrix* blueTone) const
    {
        const int64_t colMax = f_.colMax;
        for (int row = 0; row < f_.rows; ++row) {
            for (int col = 0; col < f_.cols; ++col) {
                const size_t i = static_cast<size_t>(row) * f_.cols + col;
                // Zero is written first, so skipped pixels and black ones end up with tone 0. It
                // also means that a tone plane must not share its data with the image read below.
                redTone->data[i] = 0;
                blueTone->data[i] = 0;
                if (maskedOnly_ && !Marked(row, col))
                    continue;
                const int64_t r = image.Red(row, col), g = image.Green(row, col), b = image.Blue(row, col);
                const int64_t s = r + g + b;
                // A black pixel has no colour shares, and the test avoids dividing by zero.
                if (s > 0) {
                    // With colMax 1000 and a pixel of red 50, green 100, blue 50, the sum is 200
                    // and both tones are 50·1000 / 200 = 250. Green's share is not stored, since
                    // it is what remains up to colMax.
                    redTone->data[i] = static_cast<uint16_t>(r * colMax / s);
                    blueTone->data[i] = static_cast<uint16_t>(b * colMax / s);
                }
            }
            if (rowDone_)
                rowDone_();
        }
    }

    // Red and blue of the (marked) pixels from green and the smoothed tones. The products are
    // formed in 64 bits: the pixel sum times a tone can leave 32 bits for 16-bit samples.
    template <class Image>
    void Rebuild(const Image& image) const
    {
        const int64_t colMax = f_.colMax;
        const int64_t limit = SampleLimit<Image>(f_.gwMax);
        for (int row = 0; row < f_.rows; ++row) {
            for (int col = 0; col < f_.cols; ++col) {
                // Unmarked pixels keep what the output image already holds, which is the input
                // copied there by MaskedRun.
                if (maskedOnly_ && !Marked(row, col))
                    continue;
                const size_t i = static_cast<size_t>(row) * f_.cols + col;
                int64_t r = f_.smoothRed->data[i];
                int64_t b = f_.smoothBlue->data[i];
                // Green's share is the rest up to colMax. It is the divisor below, so it must stay
                // above 0.
                int64_t g = colMax - r - b;
                // Separately smoothed tones can leave no room for green. They are then scaled to
                // add up to about colMax and green's share is set to 1: with colMax 1000, tones of
                // 600 and 600 become 500 and 500.
                if (r + b >= colMax) {
                    const int64_t tones = r + b;
                    r = r * colMax / tones;
                    b = b * colMax / tones;
                    g = 1;
                }
                // Green is read from the output image, so it must have been copied there before
                // this step. Put leaves it unchanged.
                const int64_t green = image.Green(row, col);
                // Estimates the pixel sum from green and its share: with colMax 1000, green 100
                // and share 500 it is 200, and a red tone of 250 then gives back red 50. The
                // second term caps the estimate when the share is tiny: at share 1 the quotient
                // 100000 is cut to 2100.
                const int64_t sum = std::min(colMax * green / g, 2 * colMax + green);
                int64_t red = 0;
                int64_t blue = 0;
                // Black green gives a sum of 0, and red and blue then become 0 too.
                if (sum > 0) {
                    red = std::clamp<int64_t>(sum * r / colMax, 0, limit);
                    blue = std::clamp<int64_t>(sum * b / colMax, 0, limit);
                }
                image.Put(row, col, static_cast<int>(red), static_cast<int>(blue));
            }
            if (rowDone_)
                rowDone_();
        }
    }

private:
    // Marked means strictly above the threshold. A 16-bit mask takes precedence; without one,
    // mask8 must be set. mask8 is indexed by its own row length, because the mask of an
    // interleaved image may be wider than the image.
    bool Marked(int row, int col) const
    {
        const int64_t threshold = f_.markierSwl;
        if (f_.mask16 != nullptr)
            return f_.mask16->data[static_cast<size_t>(row) * f_.cols + col] > threshold;
        return f_.mask8->data[static_cast<size_t>(row) * f_.mask8->cols + col] > threshold;
    }

    const MaskMoireFilter000& f_;
    bool maskedOnly_;
    std::function<void()> rowDone_;
};

}  // namespace gravimund::filters

using gravimund::filters::MaskTones;

MaskMoireFilter000::MaskMoireFilter000() : timeTable(std::make_unique<CTimeTable>()) {}

// The assignment writes through timeTable, so the new object needs its own table before it starts.
MaskMoireFilter000::MaskMoireFilter000(const MaskMoireFilter000& other) : timeTable(std::make_unique<CTimeTable>())
{
    *this = other;
}

// Copies the plane and mask pointers, not the samples, so both objects then refer to the same
// matrices. The time table is copied by content and each object keeps its own.
MaskMoireFilter000& MaskMoireFilter000::operator=(const MaskMoireFilter000& other)
{
    if (this == &other)
        return *this;
    redIn16 = other.redIn16;
    greenIn16 = other.greenIn16;
    blueIn16 = other.blueIn16;
    redOut16 = other.redOut16;
    greenOut16 = other.greenOut16;
    blueOut16 = other.blueOut16;
    mask16 = other.mask16;
    redIn8 = other.redIn8;
    greenIn8 = other.greenIn8;
    blueIn8 = other.blueIn8;
    redOut8 = other.redOut8;
    greenOut8 = other.greenOut8;
    blueOut8 = other.blueOut8;
    rgbIn = other.rgbIn;
    rgbOut = other.rgbOut;
    mask8 = other.mask8;
    // The role references point at work planes of the other object or at plane references,
    // which a copy does not run on: they are set anew by every run.
    monitor = other.monitor;
    rows = other.rows;
    cols = other.cols;
    step = other.step;
    *timeTable = *other.timeTable;
    gwMax = other.gwMax;
    filterLen = other.filterLen;
    savedFilterLen = other.savedFilterLen;
    markierSwl = other.markierSwl;
    return *this;
}

MaskMoireFilter000::~MaskMoireFilter000() = default;

// Reads two ints, so the array must hold at least two. Values below 1 become 1, a null array
// changes nothing, and the doubles are ignored.
int MaskMoireFilter000::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        filterLen = ints[0] > 0 ? ints[0] : 1;
        markierSwl = ints[1] > 0 ? ints[1] : 1;
    }
    return 1;
}

int MaskMoireFilter000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = filterLen;
        ints[1] = markierSwl;
    }
    return 1;
}

// The monitor may be null; Report and InitForm test it before use. It is also handed on to the box
// filters.
int MaskMoireFilter000::SetAblaufUeberwachung(AblaufUeberwachung* newMonitor)
{
    monitor = newMonitor;
    return 1;
}

// The estimate grows with the rows of the given plane, ten counts for each, and is 0 without a
// plane.
int MaskMoireFilter000::GetMaxSendCount(CBereich_Offset*, CI1Matrix* plane)
{
    return plane != nullptr ? 10 * plane->rows : 0;
}

int MaskMoireFilter000::GetMaxSendCount(CBereich_Offset*, CI2Matrix* plane)
{
    return plane != nullptr ? 10 * plane->rows : 0;
}

// The current step is the entry's number and is advanced afterwards. Both runs set step to 0 and
// reset the table together, so the numbering starts again with each run.
int MaskMoireFilter000::UpdateZeitTabelle(const char* text)
{
    timeTable->AddEintrag(step, StepText("%s : %d %d %d %d ", text, rows, cols, 0, 0).text);
    ++step;
    return 1;
}

// Callers pass 64-bit counts, while the counter is given an int; larger counts are cut to
// INT32_MAX instead of wrapping.
void MaskMoireFilter000::Report(int64_t pixels)
{
    if (monitor != nullptr)
        monitor->UpdatePixelCounter(static_cast<int>(std::min<int64_t>(pixels, INT32_MAX)));
}

int64_t MaskMoireFilter000::Pixels() const
{
    return int64_t{rows} * cols;
}

// --- parameter checks ---

int MaskMoireFilter000::Prepare(int imageRows, int imageCols, int count)
{
    // Sets the size that Pixels, the log entries and the tone steps use from here on.
    rows = imageRows;
    cols = imageCols;
    // The length may be shortened below for this image. The caller's value is kept so that
    // ParameterExit can put it back.
    savedFilterLen = filterLen;
    int n = 2 * filterLen + 1;
    // The window of 2·filterLen + 1 must fit into the width less 2. With 10 columns and length 5,
    // 11 exceeds 8, so the length becomes (10 - 3) / 2 = 3 and the window 7.
    if (cols - 2 < n) {
        filterLen = (cols - 3) / 2;
        n = 2 * filterLen + 1;
    }
    // Tests the window already fitted to the width, so the smaller of the two dimensions decides.
    if (rows - 2 < n) {
        filterLen = (rows - 3) / 2;
        n = 2 * filterLen + 1;
    }
    // Keeps the window at 253 or less: length 127 would give 255, length 126 gives 253.
    if (n > 254)
        filterLen = 126;
    // An int raised while a plane is made becomes the return value. Planes made before it are left
    // for ExitForm, which InitForm calls on any nonzero code.
    try {
        gravimund::filters::WorkPlane* planes[4] = {&work1, &work2, &work3, &work4};
        for (int i = 0; i < count; ++i)
            planes[i]->Make(rows, cols);
    } catch (int code) {
        return code;
    }
    return 0;
}

// Reads redIn16 without a test, so PlanesFit must have succeeded first. Three work planes are
// enough here, because the 16-bit runs also use output planes as scratch.
int MaskMoireFilter000::ParameterInitUndCheck()
{
    return Prepare(redIn16->rows, redIn16->cols, 3);
}

int MaskMoireFilter000::BParameterInitUndCheck()
{
    return Prepare(redIn8->rows, redIn8->cols, 4);
}

// cols already holds the pixel width given to Korrektur. The matrix's own column count is a row
// length in bytes and would be wrong here.
int MaskMoireFilter000::RGBParameterInitUndCheck()
{
    return Prepare(rgbIn->rows, cols, 4);
}

// Belongs after Prepare, which fills savedFilterLen. It handles all four work planes, whichever of
// them the form had made.
int MaskMoireFilter000::ParameterExit()
{
    filterLen = savedFilterLen;
    for (gravimund::filters::WorkPlane* plane : {&work1, &work2, &work3, &work4})
        plane->Clear();
    return 1;
}

int MaskMoireFilter000::BParameterExit()
{
    return ParameterExit();
}

int MaskMoireFilter000::RGBParameterExit()
{
    return ParameterExit();
}

// --- tone steps ---

int MaskMoireFilter000::Tones(Kind kind, bool maskedOnly)
{
    // The interleaved steps report each row they finish.
    const MaskTones steps(*this, maskedOnly, kind == Kind::Interleaved ? std::function<void()>([this] { Report(cols); })
                                                                       : nullptr);
    // Tones reads the input images, whereas Rebuild works on the output images. Both rely on the
    // role references that the run has set.
    switch (kind) {
    case Kind::Planes16: steps.Split(Planes(redIn16, greenIn16, blueIn16), redTone, blueTone); break;
    case Kind::Planes8: steps.Split(Planes(redIn8, greenIn8, blueIn8), redTone, blueTone); break;
    case Kind::Interleaved: steps.Split(Interleaved(rgbIn), redTone, blueTone); break;
    }
    return 1;
}

int MaskMoireFilter000::Rebuild(Kind kind, bool maskedOnly)
{
    const MaskTones steps(*this, maskedOnly, kind == Kind::Interleaved ? std::function<void()>([this] { Report(cols); })
                                                                       : nullptr);
    switch (kind) {
    case Kind::Planes16: steps.Rebuild(Planes(redOut16, greenOut16, blueOut16)); break;
    case Kind::Planes8: steps.Rebuild(Planes(redOut8, greenOut8, blueOut8)); break;
    case Kind::Interleaved: steps.Rebuild(Interleaved(rgbOut)); break;
    }
    return 1;
}

// The names combine three choices: Reduziert handles marked pixels and Komplett all of them,
// Invers rebuilds colours instead of forming tones, and the prefixes B and RGB select byte planes
// and interleaved bytes.
int MaskMoireFilter000::Farb_TonReduziert() { return Tones(Kind::Planes16, true); }
int MaskMoireFilter000::Farb_TonReduziertInvers() { return Rebuild(Kind::Planes16, true); }
int MaskMoireFilter000::BFarb_TonReduziert() { return Tones(Kind::Planes8, true); }
int MaskMoireFilter000::BFarb_TonReduziertInvers() { return Rebuild(Kind::Planes8, true); }
int MaskMoireFilter000::Farb_TonKomplett() { return Tones(Kind::Planes16, false); }
int MaskMoireFilter000::Farb_TonKomplettInvers() { return Rebuild(Kind::Planes16, false); }
int MaskMoireFilter000::BFarb_TonKomplett() { return Tones(Kind::Planes8, false); }
int MaskMoireFilter000::BFarb_TonKomplettInvers() { return Rebuild(Kind::Planes8, false); }
int MaskMoireFilter000::RGBFarb_TonReduziert() { return Tones(Kind::Interleaved, true); }
int MaskMoireFilter000::RGBFarb_TonReduziertInvers() { return Rebuild(Kind::Interleaved, true); }
int MaskMoireFilter000::RGBFarb_TonKomplett() { return Tones(Kind::Interleaved, false); }
int MaskMoireFilter000::RGBFarb_TonKomplettInvers() { return Rebuild(Kind::Interleaved, false); }

// Takes the first cols bytes of each mask row and skips the rest, widening them to 16 bits. This
// packs a mask with longer rows into a plane of exactly the image width.
int MaskMoireFilter000::ConvertMrk()
{
    for (int row = 0; row < rows; ++row) {
        const uint8_t* src = mask8->data + static_cast<size_t>(row) * mask8->cols;
        std::copy_n(src, cols, maskPlane->data + static_cast<size_t>(row) * cols);
    }
    return 0;
}

int MaskMoireFilter000::CopyRGBinRGBout()
{
    // When both matrices share one buffer, the output already holds the image.
    if (rgbIn->data == rgbOut->data)
        return 0;
    // Equal row lengths allow a single block copy, including any bytes behind the last pixel of a
    // row.
    if (rgbIn->cols == rgbOut->cols) {
        const size_t bytes = static_cast<size_t>(rows) * rgbIn->cols;
        std::memcpy(rgbOut->data, rgbIn->data, bytes);
        Report(static_cast<int64_t>(bytes));
        return 0;
    }
    // With row lengths 32 and 30, 30 bytes are copied per row. No pixel is cut off, because
    // PlanesFit has required 3·cols bytes in both.
    const int rowBytes = std::min(rgbIn->cols, rgbOut->cols);
    for (int row = 0; row < rows; ++row)
        std::memcpy(rgbOut->data + static_cast<size_t>(row) * rgbOut->cols,
                    rgbIn->data + static_cast<size_t>(row) * rgbIn->cols, static_cast<size_t>(rowBytes));
    Report(int64_t{rows} * rowBytes);
    return 0;
}

// --- runs ---

int MaskMoireFilter000::InitForm(Kind kind)
{
    // Goes through the form's own check method, so an override of it would take part if it is
    // virtual.
    const int code = kind == Kind::Planes16 ? ParameterInitUndCheck()
                     : kind == Kind::Planes8 ? BParameterInitUndCheck()
                                             : RGBParameterInitUndCheck();
    // A failed check does not go on with missing work planes.
    if (code != 0) {
        ExitForm(kind);
        return code;
    }
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(cols);
    return 0;
}

// Called after success, after a failed check and after a raised code, so filterLen is restored on
// all three ways out.
void MaskMoireFilter000::ExitForm(Kind kind)
{
    if (kind == Kind::Planes16)
        ParameterExit();
    else if (kind == Kind::Planes8)
        BParameterExit();
    else
        RGBParameterExit();
}

// Must succeed before the form's check method runs, since that one reads the first input plane
// unguarded. The first plane sets the size and the other five have to match it.
bool MaskMoireFilter000::PlanesFit(Kind kind) const
{
    switch (kind) {
    case Kind::Planes16: {
        if (!HasImage(redIn16))
            return false;
        const int r = redIn16->rows, c = redIn16->cols;
        for (const CI2Matrix* p : {greenIn16, blueIn16, redOut16, greenOut16, blueOut16})
            if (!Holds(p, r, c))
                return false;
        return true;
    }
    case Kind::Planes8: {
        if (!HasImage(redIn8))
            return false;
        const int r = redIn8->rows, c = redIn8->cols;
        for (const CI1Matrix* p : {greenIn8, blueIn8, redOut8, greenOut8, blueOut8})
            if (!Holds(p, r, c))
                return false;
        return true;
    }
    case Kind::Interleaved:
        // A row of the image needs 3 × width bytes in both planes.
        return HasImage(rgbIn) && HasImage(rgbOut) && cols > 0 && rgbOut->rows == rgbIn->rows &&
               int64_t{rgbIn->cols} >= 3 * int64_t{cols} && int64_t{rgbOut->cols} >= 3 * int64_t{cols};
    }
    return false;
}

// A mask16 that is present but empty counts as no mask, and mask8 is then not consulted.
bool MaskMoireFilter000::MaskHoldsPixels() const
{
    return mask16 != nullptr ? HasImage(mask16) : HasImage(mask8);
}

int MaskMoireFilter000::CompleteRun(Kind kind)
{
    // No mask applies here. Clearing both also covers the call from MaskedRun with an empty mask
    // and pointers left by an earlier run.
    mask8 = nullptr;
    mask16 = nullptr;
    if (!PlanesFit(kind))
        return 8;
    step = 0;
    timeTable->Reset();
    UpdateZeitTabelle("Start Mask");
    const int code = InitForm(kind);
    if (code != 0)
        return code;
    smoothRed = &work1;
    smoothBlue = &work2;
    // The 16-bit form keeps its tones in the red and blue outputs, which are overwritten with
    // final values only at the end. Byte outputs cannot serve, because the tones are 16-bit
    // values.
    redTone = kind == Kind::Planes16 ? redOut16 : &work3;
    blueTone = kind == Kind::Planes16 ? blueOut16 : &work4;
    const int64_t p = Pixels();
    try {
        switch (kind) {
        case Kind::Planes16: Farb_TonKomplett(); break;
        case Kind::Planes8: BFarb_TonKomplett(); break;
        case Kind::Interleaved: RGBFarb_TonKomplett(); break;
        }
        UpdateZeitTabelle(StepText("Farb_TonKomplett  ColMax = %d ", colMax).text);
        Report(kind == Kind::Interleaved ? p : 2 * p);
        KastenFilter000 box;
        box.monitor = monitor;
        // Smoothing goes from the tone planes into separate work planes. Both colours must be done
        // before the rebuild, which needs the two tones together.
        box.KastenMittelung(filterLen, redTone, smoothRed);
        UpdateZeitTabelle(StepText("KastenFilterKrt Rot FilterLen = %d ", filterLen).text);
        Report(p);
        box.KastenMittelung(filterLen, blueTone, smoothBlue);
        UpdateZeitTabelle(StepText("KastenFilterKrt Blau FilterLen = %d ", filterLen).text);
        Report(p);
        if (kind == Kind::Interleaved) {
            CopyRGBinRGBout();
            UpdateZeitTabelle("Korrektur CopyRGBinRGBout");
            Report(3 * p);
        } else {
            // Copying green is enough, because the rebuild computes red and blue for every pixel.
            // It has to come first, since the rebuild reads green from the output.
            if (kind == Kind::Planes16)
                SchnelleBildCopy(greenIn16, greenOut16);
            else
                SchnelleBildCopy(greenIn8, greenOut8);
            UpdateZeitTabelle("Korrektur SchnelleBildCopy");
            Report(2 * p);
        }
        switch (kind) {
        case Kind::Planes16: Farb_TonKomplettInvers(); break;
        case Kind::Planes8: BFarb_TonKomplettInvers(); break;
        case Kind::Interleaved: RGBFarb_TonKomplettInvers(); break;
        }
        UpdateZeitTabelle(StepText("Farb_TonKomplettInvers  ColMax = %d ", colMax).text);
        Report(kind == Kind::Interleaved ? p : 2 * p);
    } catch (int raised) {
        // Restores filterLen and clears the work planes before the raised code is returned.
        ExitForm(kind);
        return raised;
    }
    ExitForm(kind);
    return 0;
}

int MaskMoireFilter000::MaskedRun(Kind kind)
{
    // Without a usable mask the whole image is treated, not left unchanged.
    if (!MaskHoldsPixels())
        return CompleteRun(kind);
    if (!PlanesFit(kind))
        return 8;
    // The interleaved form takes its width from cols, which Korrektur has set, and the plane forms
    // take theirs from the red input.
    const int imageRows = kind == Kind::Planes16 ? redIn16->rows : kind == Kind::Planes8 ? redIn8->rows : rgbIn->rows;
    const int imageCols = kind == Kind::Planes16 ? redIn16->cols : kind == Kind::Planes8 ? redIn8->cols : cols;
    // The mask has the image's rows; a plane form's mask its columns, the interleaved one's
    // row length at least the width.
    const bool maskFits = mask16 != nullptr ? Holds(mask16, imageRows, imageCols)
                                            : mask8->rows == imageRows &&
                                                  (kind == Kind::Interleaved ? mask8->cols >= imageCols
                                                                             : mask8->cols == imageCols);
    // The masked 16-bit forms use their outputs as scratch planes while the inputs are read.
    bool outputsApart = true;
    // Compares every output with every input, not just matching colours, because the red, green
    // and blue outputs are filled while inputs are still to be read or copied.
    if (kind == Kind::Planes16)
        for (const CI2Matrix* out : {redOut16, greenOut16, blueOut16})
            for (const CI2Matrix* in : {redIn16, greenIn16, blueIn16})
                outputsApart = outputsApart && out->data != in->data;
    if (!maskFits || !outputsApart)
        return 8;
    step = 0;
    timeTable->Reset();
    // The masked run logs the same start text as the sigma filters.
    UpdateZeitTabelle("Start Sigma");
    const int code = InitForm(kind);
    if (code != 0)
        return code;
    // In the byte forms work3 is first the mask and later the blue tones. That works because the
    // counts are formed from the mask before the tones are written.
    maskPlane = &work3;
    countPlane = kind == Kind::Planes16 ? greenOut16 : &work4;
    // In the byte forms work2 also has two roles: red tones first, smoothed blue later. Red must
    // therefore be smoothed before blue, or its tones would be overwritten.
    redTone = kind == Kind::Planes16 ? redOut16 : &work2;
    blueTone = kind == Kind::Planes16 ? blueOut16 : &work3;
    smoothRed = &work1;
    smoothBlue = &work2;
    const int64_t p = Pixels();
    const bool planes = kind != Kind::Interleaved;
    try {
        if (mask16 != nullptr) {
            SchnelleBildCopy(mask16, maskPlane);
            UpdateZeitTabelle("SchnelleBildCopy ");
        } else {
            // Either way maskPlane becomes a 16-bit copy, so the caller's mask stays unchanged by
            // the next step and Marked can still read it.
            if (kind == Kind::Interleaved)
                ConvertMrk();
            else
                Convert(mask8, maskPlane);
            UpdateZeitTabelle("Convert");
        }
        Report(p);
        // Marked asks for values above markierSwl, which for whole numbers means from markierSwl +
        // 1 upwards. The test keeps INT_MAX from overflowing.
        const int threshold = markierSwl < INT_MAX ? markierSwl + 1 : INT_MAX;
        Digitalisierung(threshold, 0, 1, maskPlane);
        UpdateZeitTabelle(StepText("Digitalisierung MarkierSwl = %d ", markierSwl).text);
        Report(p);
        KastenFilter001 counter;
        counter.monitor = monitor;
        // The normalising factors go into countPlane and are needed by both smoothing calls below.
        // In the 16-bit form that is the green output, which must not receive green before then.
        counter.KastenMittelung(filterLen, maskPlane, countPlane);
        UpdateZeitTabelle(StepText("Normierungsfaktoren FilterLen = %d ", filterLen).text);
        switch (kind) {
        case Kind::Planes16: Farb_TonReduziert(); break;
        case Kind::Planes8: BFarb_TonReduziert(); break;
        case Kind::Interleaved: RGBFarb_TonReduziert(); break;
        }
        UpdateZeitTabelle(StepText("Farb_TonReduziert  ColMax = %d ", colMax).text);
        // The interleaved form has already reported row by row from within the tone step.
        if (planes)
            Report(p);
        KastenFilter003 means;
        means.monitor = monitor;
        means.KastenMittelung(filterLen, redTone, smoothRed, countPlane);
        UpdateZeitTabelle(StepText("KastenFilterKrt Rot FilterLen = %d ", filterLen).text);
        means.KastenMittelung(filterLen, blueTone, smoothBlue, countPlane);
        UpdateZeitTabelle(StepText("KastenFilterKrt Blau FilterLen = %d ", filterLen).text);
        if (kind == Kind::Interleaved) {
            CopyRGBinRGBout();
            UpdateZeitTabelle("Korrektur CopyRGBinRGBout");
        } else {
            // All three colours are copied, since the rebuild skips unmarked pixels and these must
            // show the input. In the 16-bit form this overwrites the tones and counts, so it has
            // to follow both smoothing calls.
            const CI2Matrix* in16[3] = {redIn16, greenIn16, blueIn16};
            CI2Matrix* out16[3] = {redOut16, greenOut16, blueOut16};
            const CI1Matrix* in8[3] = {redIn8, greenIn8, blueIn8};
            CI1Matrix* out8[3] = {redOut8, greenOut8, blueOut8};
            for (int colour = 0; colour < 3; ++colour) {
                if (kind == Kind::Planes16)
                    SchnelleBildCopy(in16[colour], out16[colour]);
                else
                    SchnelleBildCopy(in8[colour], out8[colour]);
                UpdateZeitTabelle("Korrektur SchnelleBildCopy");
                Report(p);
            }
        }
        // Works on the copied image and changes red and blue of marked pixels. The marks come from
        // the caller's mask, as work3 may no longer hold them.
        switch (kind) {
        case Kind::Planes16: Farb_TonReduziertInvers(); break;
        case Kind::Planes8: BFarb_TonReduziertInvers(); break;
        case Kind::Interleaved: RGBFarb_TonReduziertInvers(); break;
        }
        UpdateZeitTabelle(StepText("Farb_TonReduziertInver  ColMax = %d ", colMax).text);
        if (planes)
            Report(p);
    } catch (int raised) {
        ExitForm(kind);
        return raised;
    }
    ExitForm(kind);
    return 0;
}

// --- the seven forms ---

int MaskMoireFilter000::Korrektur(int width, CI1Matrix* in, CI1Matrix* out)
{
    // The width in pixels is passed separately because a row of the matrix may be longer than
    // 3·width bytes. PlanesFit checks it against both matrices.
    cols = width;
    rgbIn = in;
    rgbOut = out;
    return CompleteRun(Kind::Interleaved);
}

int MaskMoireFilter000::Korrektur(int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out)
{
    cols = width;
    rgbIn = in;
    rgbOut = out;
    mask8 = mask;
    // Marked and MaskedRun prefer mask16, so one left from an earlier call would hide the new
    // mask.
    mask16 = nullptr;
    return MaskedRun(Kind::Interleaved);
}

int MaskMoireFilter000::Korrektur(CI1Matrix* rIn, CI1Matrix* gIn, CI1Matrix* bIn, CI1Matrix* rOut, CI1Matrix* gOut,
                                  CI1Matrix* bOut)
{
    redIn8 = rIn;
    greenIn8 = gIn;
    blueIn8 = bIn;
    redOut8 = rOut;
    greenOut8 = gOut;
    blueOut8 = bOut;
    return CompleteRun(Kind::Planes8);
}

// The mask must have exactly the size of the planes; otherwise MaskedRun returns 8 before any
// work.
int MaskMoireFilter000::Korrektur(CI1Matrix* mask, CI1Matrix* rIn, CI1Matrix* gIn, CI1Matrix* bIn, CI1Matrix* rOut,
                                  CI1Matrix* gOut, CI1Matrix* bOut)
{
    redIn8 = rIn;
    greenIn8 = gIn;
    blueIn8 = bIn;
    redOut8 = rOut;
    greenOut8 = gOut;
    blueOut8 = bOut;
    mask8 = mask;
    mask16 = nullptr;
    return MaskedRun(Kind::Planes8);
}

// Combines a byte mask with 16-bit planes: MaskedRun widens the mask into its work plane, and
// Marked compares the original bytes.
int MaskMoireFilter000::Korrektur(CI1Matrix* mask, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                                  CI2Matrix* gOut, CI2Matrix* bOut)
{
    redIn16 = rIn;
    greenIn16 = gIn;
    blueIn16 = bIn;
    redOut16 = rOut;
    greenOut16 = gOut;
    blueOut16 = bOut;
    mask8 = mask;
    mask16 = nullptr;
    return MaskedRun(Kind::Planes16);
}

// The masks need no clearing here, since CompleteRun does that itself.
int MaskMoireFilter000::Korrektur(CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut, CI2Matrix* gOut,
                                  CI2Matrix* bOut)
{
    redIn16 = rIn;
    greenIn16 = gIn;
    blueIn16 = bIn;
    redOut16 = rOut;
    greenOut16 = gOut;
    blueOut16 = bOut;
    return CompleteRun(Kind::Planes16);
}

// A null or empty mask is accepted and leads to the complete run.
int MaskMoireFilter000::Korrektur(CI2Matrix* mask, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn, CI2Matrix* rOut,
                                  CI2Matrix* gOut, CI2Matrix* bOut)
{
    redIn16 = rIn;
    greenIn16 = gIn;
    blueIn16 = bIn;
    redOut16 = rOut;
    greenOut16 = gOut;
    blueOut16 = bOut;
    mask8 = nullptr;
    mask16 = mask;
    return MaskedRun(Kind::Planes16);
}
