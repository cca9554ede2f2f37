/*
 * Smooths an image with a mirrored binomial kernel in a single walk over its rows. Each row is
 * filtered along its length into a ring slot and from there enters the column stages, whose output
 * lags n rows behind the row being read. GaussMittelung drives this in phases: fill the ring,
 * start the columns at row n, stream the remaining rows, then replay the last ones from the ring.
 * The phases share row, outputRow and the buffers made by ParameterInitUndCheck.
 */
#include "imaging/base/GaussFilter000.h"

#include <cstring>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/GaussCascade.h"
#include "imaging/base/MeanKernels.h"

using gravimund::mean::MirroredIndex;

GaussFilter000::GaussFilter000(gravimund::simd::Form form_) : form(form_) {}

GaussFilter000::~GaussFilter000() = default;

int GaussFilter000::GaussMittelung(int n, const CI2Matrix* src_, CI2Matrix* dst_)
{
    radius = n;
    src = src_;
    dst = dst_;
    const int check = ParameterInitUndCheck();
    if (check < 0)
        return check;
    Puffer_Initialisierung();
    ZeilenFilter0();
    // Empty for n = 1. Both row loops end only because each step advances row through
    // Puffer_Umschaltung0, so an override has to do so too.
    while (row < radius)
        ZeilenFilter1();
    ZeilenFilter1_();
    while (row < rows)
        ZeilenFilter2();
    ZeilenFilter3();
    ParameterExit();
    return 1;
}

int GaussFilter000::ParameterInitUndCheck()
{
    // Checked before anything is allocated, so a negative return leaves no new buffers to free.
    const int check = gravimund::mean::CheckMirrored(src, dst, radius, true);
    if (check < 0)
        return check;
    rows = src->rows;
    cols = src->cols;
    window = 2 * radius + 1;
    rowStages = std::make_shared<gravimund::mean::CascadeRow>(cols + 2 * radius);
    columnStages = std::make_shared<gravimund::mean::StageLanes>(2 * radius, cols);
    ring = gravimund::mean::WorkBuffer<uint16_t>(static_cast<size_t>(radius + 1) * cols);
    return 1;
}

int GaussFilter000::ParameterExit()
{
    rowStages.reset();
    columnStages.reset();
    ring = {};
    return 1;
}

// With n = 2, rows 0 … 2 fill slots 0 … 2 and row 3 replaces row 0, which has entered the columns
// by then.
uint16_t* GaussFilter000::Ring(int r)
{
    return ring.data() + static_cast<ptrdiff_t>(r % (radius + 1)) * cols;
}

// Row 0 … n − 1: filtered into the ring only.
int GaussFilter000::ZeilenFilter0()
{
    ZR_Anfang();
    ZR_Mitte0();
    ZR_Ende0();
    return Puffer_Umschaltung0();
}

int GaussFilter000::ZeilenFilter1()
{
    ZR_Anfang();
    ZR_Mitte1();
    ZR_Ende1();
    return Puffer_Umschaltung0();
}

// Row n completes the mirrored start of the columns.
int GaussFilter000::ZeilenFilter1_()
{
    ZR_Anfang();
    ZR_Mitte1_();
    ZR_Ende1_();
    // Row n must already be in the ring, and both calls must finish before row n + 1 overwrites
    // row 0.
    SR_Anfang();
    SR_Anfang_();
    return Puffer_Umschaltung0();
}

int GaussFilter000::ZeilenFilter2()
{
    ZR_Anfang();
    ZR_Mitte2();
    ZR_Ende2();
    SR_Mitte();
    return Puffer_Umschaltung0();
}

// Rows rows − 2 … rows − 1 − n again, from the ring.
int GaussFilter000::ZeilenFilter3()
{
    // With n = 2 and 6 rows the ring holds rows 3 … 5; rows 4 and 3 enter and give output rows 4
    // and 5.
    for (int e = radius + rows; e < rows + 2 * radius; ++e)
        EnterColumns(MirroredIndex(e, rows, radius));
    return 1;
}

int GaussFilter000::Puffer_Initialisierung()
{
    columnStages->Restart(cols);
    row = 0;
    outputRow = 0;
    return 1;
}

const uint16_t* GaussFilter000::SourceRow() const
{
    return src->data + static_cast<ptrdiff_t>(row) * cols;
}

int GaussFilter000::ZR_Anfang()
{
    rowStages->MirroredHead(SourceRow(), cols, radius);
    return 1;
}

int GaussFilter000::ZR_Mitte0()
{
    rowStages->MirroredMiddle(SourceRow(), cols, radius);
    return 1;
}

int GaussFilter000::ZR_Mitte1()
{
    return ZR_Mitte0();
}

int GaussFilter000::ZR_Mitte1_()
{
    return ZR_Mitte0();
}

int GaussFilter000::ZR_Mitte2()
{
    return ZR_Mitte0();
}

int GaussFilter000::ZR_Ende0()
{
    // The result lies in the row stages' own buffer, which the next row reuses, so it is copied
    // out at once.
    std::memcpy(Ring(row), rowStages->MirroredTail(form, SourceRow(), cols, radius),
                static_cast<size_t>(cols) * sizeof(uint16_t));
    return 1;
}

int GaussFilter000::ZR_Ende1()
{
    return ZR_Ende0();
}

int GaussFilter000::ZR_Ende1_()
{
    return ZR_Ende0();
}

int GaussFilter000::ZR_Ende2()
{
    return ZR_Ende0();
}

// A filtered row enters the column stages; from the (2n + 1)-th entry on each gives an output
// row.
void GaussFilter000::EnterColumns(int r)
{
    columnStages->Enter(form, Ring(r));
    if (columnStages->Top() == 2 * radius) {
        // Output row r − n is written only after source row r has been read, which is what lets
        // src be dst.
        std::memcpy(dst->data + static_cast<ptrdiff_t>(outputRow) * cols, columnStages->Stage(2 * radius),
                    static_cast<size_t>(cols) * sizeof(uint16_t));
        ++outputRow;
    }
}

int GaussFilter000::SR_Anfang()
{
    for (int r = radius; r >= 1; --r)
        EnterColumns(r);
    return 1;
}

int GaussFilter000::SR_Anfang_()
{
    for (int r = 0; r <= radius; ++r)
        EnterColumns(r);
    return 1;
}

int GaussFilter000::SR_Mitte()
{
    EnterColumns(row);
    return 1;
}

int GaussFilter000::Puffer_Umschaltung0()
{
    ++row;
    return 1;
}

int GaussFilter000::Puffer_Umschaltung1()
{
    return Puffer_Umschaltung0();
}
