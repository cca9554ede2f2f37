/*
 * Smooths an image with a mirrored binomial kernel in one direction per call. The row operation
 * passes each row through a CascadeRow; the column operation takes bands of up to 128 columns and
 * enters their rows one after another into StageLanes. The flag columns, set before the checks,
 * decides which checks apply, which buffer is made and whether Puffer_Umschaltung1 moves on by a
 * row or a band. ParameterExit drops the buffers after a completed call.
 */
#include "imaging/base/GaussZeilenFilter000.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GaussCascade.h"
#include "imaging/base/MeanKernels.h"

using gravimund::mean::MirroredIndex;

namespace {

// Columns per band of the column pass.
constexpr int kBand = 128;

}  // namespace

GaussZeilenFilter000::GaussZeilenFilter000(gravimund::simd::Form form_) : form(form_) {}

GaussZeilenFilter000::~GaussZeilenFilter000() = default;

int GaussZeilenFilter000::ZeilenMittelung(int n, const CI2Matrix* src_, CI2Matrix* dst_)
{
    radius = n;
    src = src_;
    dst = dst_;
    columns = false;
    const int check = ParameterInitUndCheck();
    if (check < 0)
        return check;
    for (row = 0; row < rows; Puffer_Umschaltung1())
        ZeilenFilter();
    ParameterExit();
    return 1;
}

int GaussZeilenFilter000::SpaltenMittelung(int n, const CI2Matrix* src_, CI2Matrix* dst_)
{
    radius = n;
    src = src_;
    dst = dst_;
    columns = true;
    const int check = ParameterInitUndCheck();
    if (check < 0)
        return check;
    // SpaltenFilter sets bandWidth, so the advance after it uses the width just done: 300 columns
    // go as 128, 128 and 44.
    for (column = 0; column < cols; Puffer_Umschaltung1())
        SpaltenFilter();
    ParameterExit();
    return 1;
}

int GaussZeilenFilter000::ParameterInitUndCheck()
{
    // The row pass skips the test on the row count, so a single-row image is accepted; the limit
    // on the columns applies to both passes.
    const int check = gravimund::mean::CheckMirrored(src, dst, radius, columns);
    if (check < 0)
        return check;
    rows = src->rows;
    cols = src->cols;
    window = 2 * radius + 1;
    srcSamples = src->data;
    if (columns) {
        // The mirrored tail reads rows again after outputs went there.
        if (src->data == dst->data) {
            // With n = 1 and 5 rows, entry 5 reads row 4 and writes row 3; entry 6 then needs the
            // unfiltered row 3 again.
            sourceCopy = gravimund::mean::WorkBuffer<uint16_t>(static_cast<size_t>(rows) * cols);
            std::copy(src->data, src->data + sourceCopy.size(), sourceCopy.begin());
            srcSamples = sourceCopy.data();
        }
        columnStages = std::make_shared<gravimund::mean::StageLanes>(2 * radius, std::min(kBand, cols));
    } else {
        rowStages = std::make_shared<gravimund::mean::CascadeRow>(cols + 2 * radius);
    }
    return 0;
}

int GaussZeilenFilter000::ParameterExit()
{
    rowStages.reset();
    columnStages.reset();
    sourceCopy = {};
    // It may point into sourceCopy, which has just been freed.
    srcSamples = nullptr;
    return 1;
}

const uint16_t* GaussZeilenFilter000::Source(int r) const
{
    return srcSamples + static_cast<ptrdiff_t>(r) * cols;
}

int GaussZeilenFilter000::ZeilenFilter()
{
    ZR_Anfang();
    ZR_Mitte();
    ZR_Ende();
    return 1;
}

int GaussZeilenFilter000::ZR_Anfang()
{
    rowStages->MirroredHead(Source(row), cols, radius);
    return 1;
}

int GaussZeilenFilter000::ZR_Mitte()
{
    rowStages->MirroredMiddle(Source(row), cols, radius);
    return 1;
}

int GaussZeilenFilter000::ZR_Ende()
{
    // The tail step finishes reading the source row before the copy overwrites it, so rows need no
    // source copy when src is dst.
    std::memcpy(dst->data + static_cast<ptrdiff_t>(row) * cols, rowStages->MirroredTail(form, Source(row), cols, radius),
                static_cast<size_t>(cols) * sizeof(uint16_t));
    return 1;
}

int GaussZeilenFilter000::SpaltenFilter()
{
    Puffer_Initialisierung();
    SR_Anfang();
    SR_Mitte();
    SR_Ende();
    return 1;
}

int GaussZeilenFilter000::Puffer_Initialisierung()
{
    bandWidth = std::min(kBand, cols - column);
    columnStages->Restart(bandWidth);
    entered = 0;
    return 1;
}

void GaussZeilenFilter000::EnterColumnRow(int r)
{
    columnStages->Enter(form, Source(r) + column);
    // Entry e completes the kernel centred on row e − 2n. With n = 2 and 6 rows, entries 0 … 3
    // only fill the stages and entries 4 … 9 write rows 0 … 5.
    if (entered >= 2 * radius)
        std::memcpy(dst->data + static_cast<ptrdiff_t>(entered - 2 * radius) * cols + column,
                    columnStages->Stage(2 * radius), static_cast<size_t>(bandWidth) * sizeof(uint16_t));
    ++entered;
}

int GaussZeilenFilter000::SR_Anfang()
{
    for (int e = 0; e < radius; ++e)
        EnterColumnRow(MirroredIndex(e, rows, radius));
    return 1;
}

int GaussZeilenFilter000::SR_Mitte()
{
    for (int r = 0; r < rows; ++r)
        EnterColumnRow(r);
    return 1;
}

int GaussZeilenFilter000::SR_Ende()
{
    for (int e = radius + rows; e < rows + 2 * radius; ++e)
        EnterColumnRow(MirroredIndex(e, rows, radius));
    return 1;
}

int GaussZeilenFilter000::Puffer_Umschaltung1()
{
    if (columns)
        column += bandWidth;
    else
        ++row;
    return 1;
}
