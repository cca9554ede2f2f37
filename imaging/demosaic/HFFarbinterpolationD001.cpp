#include "imaging/demosaic/HFFarbinterpolationD001.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "imaging/demosaic/HFFarbinterpolationD001Cells.h"
#include "imaging/demosaic/HFFarbinterpolationD002.h"

using namespace gravimund::hfinterp;

namespace {

// Reads relative to the current cell: mosaic (row, col) from its red site, plane values from its
// output (0,0); checked or not as the cell needs.
template <class Base>
struct CellReads : Base {
    explicit CellReads(const HighFrameBase& o) : Base(o), o(o) {}
    int In(int row, int col) { return Base::In(o.cellRow + row, o.cellCol + col); }
    int P(const CI2Matrix* plane, int row, int col) { return Base::Of(plane, o.outRow + row, o.outCol + col); }
    const HighFrameBase& o;
};

}  // namespace

HFFarbinterpolationD001::HFFarbinterpolationD001(int period) : HFFarbinterpolationA000(period, Output::FourColumns)
{
    passCount = 4;
}

int HFFarbinterpolationD001::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                         CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (!Store(r, mosaicIn, redOut, greenOut, blueOut))
        return 1;
    const int h = period / 2, q = period / 4 + ((period / 4) % 2 == 0 ? 1 : 0);
    sites[0] = 0;
    sites[1] = q;
    sites[2] = h;
    sites[3] = h + q;
    // Green two samples around a site, colour differences a mosaic row and two output rows away,
    // a period to the right.
    cellReach = {2, 3, 2, period + 1, 2, 6, 0, 3};
    ParameterInitUndCheck();
    pass = 0;

    // The passes' walks: each pass's cursor is kept while the others run.
    struct Cursor {
        int cellRow, cellCol, outRow, outCol;
        bool cellInside;
    };
    const auto save = [this] { return Cursor{cellRow, cellCol, outRow, outCol, cellInside}; };
    const auto load = [this](const Cursor& c) {
        cellRow = c.cellRow;
        cellCol = c.cellCol;
        outRow = c.outRow;
        outCol = c.outCol;
        cellInside = c.cellInside;
    };
    // The batch form stands for the steps of this class and of D002 only.
    const std::type_info& type = typeid(*this);
    const int* shifts = nullptr;
    bool batches = gravimund::simd::Choose(form, false, true) && period <= kMaxBatchPeriod;
    if (type == typeid(HFFarbinterpolationD002)) {
        const std::vector<int>& table = static_cast<const HFFarbinterpolationD002&>(*this).table;
        shifts = table.data();
        batches = batches && table.size() == static_cast<size_t>(kShiftTableSize);
    } else if (type != typeid(HFFarbinterpolationD001)) {
        batches = false;
    }
    // Buffers that share samples would see the writes in another order.
    const auto apart = [](const CI2Matrix* a, const CI2Matrix* b) {
        const auto from = [](const CI2Matrix* p) { return reinterpret_cast<std::uintptr_t>(p->data); };
        const auto to = [&](const CI2Matrix* p) {
            return from(p) + static_cast<std::uintptr_t>(std::max(p->rows, 0)) * std::max(p->cols, 0) * 2;
        };
        return to(a) <= from(b) || to(b) <= from(a);
    };
    batches = batches && mosaic != nullptr && mosaic->data != nullptr && apart(red, this->green) && apart(red, blue) &&
              apart(this->green, blue) && apart(mosaic, red) && apart(mosaic, this->green) && apart(mosaic, blue);
    using Batches = void (*)(const FourColumnCells&);
    const auto cellRowOf = [this, batches, shifts](Batches kernel, auto&& rowStart, auto&& cell, auto&& nextCell,
                                                   auto&& nextRow) {
        rowStart();
        const int cells = m > 0 && period > 0 ? (m + period - 1) / period : 0;
        for (int j = 0; j < cells;) {
            const int run = batches ? CellsInside(cells - j) : 0;
            if (run < kCellBatch) {
                cell();
                nextCell();
                ++j;
                continue;
            }
            const long at = static_cast<long>(outRow) * planeCols + outCol;
            kernel({mosaic->data + static_cast<long>(cellRow) * mosaicCols + cellCol, mosaicCols, red->data + at,
                    green->data + at, blue->data + at, planeCols, period, {sites[0], sites[1], sites[2], sites[3]},
                    run, lowest, highest, shifts});
            cellCol += run * period;
            outCol += 4 * run;
            MarkCell();
            j += run;
        }
        nextRow();
    };
    const auto green = [&] {
        cellRowOf(FourColumnGreen, [&] { UpdatePointerUndWerteZeilenanfang_Gruen1(); },
                  [&] {
                      BayermaskenFarbuebernahme_Gruen1();
                      for (int k = 0; k < 4; ++k) {
                          if (sites[k] % 2 == 0)
                              GruenAufFarbeInterpolation(Packed(0, sites[k]), Packed(0, k));
                          else
                              GruenAufFarbeInterpolation(Packed(1, sites[k]), Packed(2, k));
                      }
                  },
                  [&] { UpdatePointerBayerzelle_Gruen1(); }, [&] { UpdatePointerZeilenende_Gruen1(); });
    };
    // A row of cells of a colour pass: its two steps per cell (called virtually).
    using Step = int (HFFarbinterpolationD001::*)();
    const auto colourPass = [&](Batches kernel, Step first, Step second) {
        return [&, kernel, first, second] {
            cellRowOf(kernel, [&] { UpdatePointerUndWerteZeilenanfang_RotBlau(); },
                      [&] {
                          (this->*first)();
                          (this->*second)();
                      },
                      [&] { UpdatePointerBayerzelle_RotBlau(); }, [&] { UpdatePointerZeilenende_RotBlau(); });
        };
    };
    const auto atGreen = colourPass(FourColumnAtGreen, &HFFarbinterpolationD001::RotAufGruenInterpolation,
                                    &HFFarbinterpolationD001::BlauAufGruenInterpolation);
    const auto atColour = colourPass(FourColumnAtColour, &HFFarbinterpolationD001::RotAufBlauInterpolation,
                                     &HFFarbinterpolationD001::BlauAufRotInterpolation);
    const auto oddRow = [&] {
        UpdatePointerUndWerteZeilenanfang_Gruen2();
        if (batches) {
            // The steps' checks for the whole row at once: rows above and below, columns inside.
            const int from = std::max(outCol, 0), to = std::min(outCol + nc, planeCols);
            if (outRow >= 1 && outRow + 1 < planeRows && from < to)
                for (CI2Matrix* plane : {red, this->green, blue})
                    OddRowMeans(plane->data + static_cast<long>(outRow) * planeCols + from, planeCols, to - from);
            outCol += std::max(nc, 0);
        } else {
            for (int col = 0; col < nc; ++col) {
                GruenMittenInterpolation();
                UpdatePointerPixelzelle_Gruen2();
            }
        }
        UpdatePointerZeilenende_Gruen2();
    };
    // Rows of cells of the first pass and of the two colour passes, odd output rows of the last,
    // in the area as it stands.
    const auto cellRows = [this] { return std::max(0, (n + 1) / 2); };
    const auto colourRows = [this] { return std::max(0, (n - 1) / 2); };
    const auto oddRows = [this] { return std::max(0, nr / 2); };

    // Without insets every pass walks the same area, and a row of cells needs only the rows of
    // cells around it: green of the cell rows above and below, red and blue of the pass before
    // in the cell rows beside it, and the odd output rows the finished even rows on either side.
    // So the passes follow each other a cell row apart while the rows they share are still in
    // the cache. Insets change the area between passes: then each pass runs whole in turn.
    const bool interleaved = std::all_of(insets, insets + 4, [](int inset) { return inset == 0; });
    if (!interleaved) {
        const auto whole = [this](Step init, auto&& rows, auto&& row) {
            (this->*init)();
            for (int i = 0, count = rows(); i < count; ++i)
                row();
        };
        whole(&HFFarbinterpolationD001::InitPointerBereich_Gruen1, cellRows, green);
        whole(&HFFarbinterpolationD001::InitPointerBereich_RotBlau, colourRows, atGreen);
        whole(&HFFarbinterpolationD001::InitPointerBereich_RotBlau, colourRows, atColour);
        whole(&HFFarbinterpolationD001::InitPointerBereich_Gruen2, oddRows, oddRow);
        return 1;
    }
    Cursor cursors[4];
    InitPointerBereich_Gruen1();
    cursors[0] = save();
    InitPointerBereich_RotBlau();
    cursors[1] = save();
    InitPointerBereich_RotBlau();
    cursors[2] = save();
    InitPointerBereich_Gruen2();
    cursors[3] = save();
    const auto step = [&](int which, auto&& row) {
        load(cursors[which]);
        row();
        cursors[which] = save();
    };
    // Odd output row t lies between the even rows 2t and 2t + 2, of cell rows t / 2 and (t + 1) / 2;
    // a cell row's even rows are final once the third pass has passed it (or, beyond the rows it
    // walks, once every pass has run).
    const int firstRows = cellRows(), secondRows = colourRows(), lastRows = oddRows();
    int odd = 0;
    for (int j = 0; j < firstRows || j - 2 < secondRows; ++j) {
        if (j < firstRows)
            step(0, green);
        if (j - 1 >= 0 && j - 1 < secondRows)
            step(1, atGreen);
        if (j - 2 >= 0 && j - 2 < secondRows) {
            step(2, atColour);
            for (; odd < lastRows && (odd + 1) / 2 <= j - 2; ++odd)
                step(3, oddRow);
        }
    }
    for (; odd < lastRows; ++odd)
        step(3, oddRow);
    // The members end as the passes in turn leave them.
    load(cursors[2]);
    outRow = cursors[3].outRow;
    outCol = cursors[3].outCol;
    return 1;
}

int HFFarbinterpolationD001::CellsInside(int count) const
{
    if (!cellInside || count <= 0 || period <= 0)
        return 0;
    // The current cell is inside: only the right edges of the mosaic and the planes bound the run.
    const long byMosaic = 1 + (static_cast<long>(mosaicCols) - 1 - cellReach.right - cellCol) / period;
    const long byPlanes = 1 + (static_cast<long>(planeCols) - 1 - cellReach.outRight - outCol) / 4;
    return static_cast<int>(std::min({static_cast<long>(count), byMosaic, byPlanes}));
}

int HFFarbinterpolationD001::InitPointerBereich_Gruen1()
{
    UpdateArbeitsbereich();
    cellRow = ys;
    outRow = oy;
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang_Gruen1()
{
    cellCol = xs;
    outCol = ox;
    MarkCell();
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerBayerzelle_Gruen1()
{
    cellCol += period;
    outCol += 4;
    MarkCell();
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerZeilenende_Gruen1()
{
    cellRow += 2;
    outRow += 4;
    return 1;
}

int HFFarbinterpolationD001::InitPointerBereich_RotBlau()
{
    return InitPointerBereich_Gruen1();
}

int HFFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang_RotBlau()
{
    return UpdatePointerUndWerteZeilenanfang_Gruen1();
}

int HFFarbinterpolationD001::UpdatePointerBayerzelle_RotBlau()
{
    return UpdatePointerBayerzelle_Gruen1();
}

int HFFarbinterpolationD001::UpdatePointerZeilenende_RotBlau()
{
    return UpdatePointerZeilenende_Gruen1();
}

int HFFarbinterpolationD001::InitPointerBereich_Gruen2()
{
    UpdateArbeitsbereich();
    outRow = oy + 1;
    outCol = ox;
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang_Gruen2()
{
    outCol = ox;
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerPixelzelle_Gruen2()
{
    ++outCol;
    return 1;
}

int HFFarbinterpolationD001::UpdatePointerZeilenende_Gruen2()
{
    outRow += 2;
    return 1;
}

int HFFarbinterpolationD001::BayermaskenFarbuebernahme_Gruen1()
{
    WithCellReads([&]<class R>(std::type_identity<R>) {
        for (int k = 0; k < 4; ++k) {
            CellReads<R> reads(*this);
            const bool greenInFirstRow = sites[k] % 2 != 0;
            const int v = reads.In(greenInFirstRow ? 0 : 1, sites[k]);
            Put(green, outRow + (greenInFirstRow ? 0 : 2), outCol + k, v, reads);
        }
    });
    return 1;
}

int HFFarbinterpolationD001::GruenAufFarbeInterpolation(int mosaicOffset, int outputOffset)
{
    return GreenAt(DirectionalGreen, false, mosaicOffset, outputOffset);
}

int HFFarbinterpolationD001::GruenMittenInterpolation()
{
    const int row = outRow, col = outCol, stride = planeCols;
    if (row < 1 || row + 1 >= planeRows || !InPlanes(row, col))
        return 0;
    const long at = static_cast<long>(row) * stride + col;
    const auto mean = [&](uint16_t* data) {
        data[at] = static_cast<uint16_t>((data[at - stride] + data[at + stride]) >> 1);
    };
    mean(red->data);
    mean(green->data);
    mean(blue->data);
    return 0;
}

int HFFarbinterpolationD001::GrauMittenInterpolation()
{
    const int row = outRow, col = outCol, stride = planeCols;
    if (row < 1 || row + 1 >= planeRows || !InPlanes(row, col))
        return 0;
    const long at = static_cast<long>(row) * stride + col;
    green->data[at] = static_cast<uint16_t>((green->data[at - stride] + green->data[at + stride]) >> 1);
    return 0;
}

// Row 0: red sites copied, green sites between their red neighbours; row 2: green sites by the
// red colour difference of the mosaic rows above and below against the greens of rows 0 and 4.
int HFFarbinterpolationD001::RotAufGruenInterpolation()
{
    WithCellReads([&]<class R>(std::type_identity<R>) {
        for (int k = 0; k < 4; ++k) {
            const int c = sites[k];
            if (c % 2 == 0) {
                CellReads<R> reads(*this);
                Put(red, outRow, outCol + k, reads.In(0, c), reads);
            } else {
                CellReads<R> reads(*this);
                Put(red, outRow, outCol + k, (reads.In(0, c - 1) + reads.In(0, c + 1)) >> 1, reads);
            }
            if (c % 2 == 0) {
                CellReads<R> reads(*this);
                const int v = reads.P(green, 2, k) +
                              ((reads.In(0, c) + reads.In(2, c) - reads.P(green, 0, k) - reads.P(green, 4, k)) >> 1);
                Put(red, outRow + 2, outCol + k, Limit(v), reads);
            }
        }
    });
    return 1;
}

// Row 2: blue sites copied, green sites between their blue neighbours; row 0: green sites by the
// blue colour difference of the mosaic rows above and below against the greens of rows -2 and 2.
int HFFarbinterpolationD001::BlauAufGruenInterpolation()
{
    WithCellReads([&]<class R>(std::type_identity<R>) {
        for (int k = 0; k < 4; ++k) {
            const int c = sites[k];
            if (c % 2 != 0) {
                CellReads<R> reads(*this);
                Put(blue, outRow + 2, outCol + k, reads.In(1, c), reads);
                CellReads<R> diff(*this);
                const int v = diff.P(green, 0, k) +
                              ((diff.In(-1, c) + diff.In(1, c) - diff.P(green, -2, k) - diff.P(green, 2, k)) >> 1);
                Put(blue, outRow, outCol + k, Limit(v), diff);
            } else {
                CellReads<R> reads(*this);
                Put(blue, outRow + 2, outCol + k, (reads.In(1, c - 1) + reads.In(1, c + 1)) >> 1, reads);
            }
        }
    });
    return 1;
}

// At the blue sites of row 2, from the red of rows 0 and 4.
int HFFarbinterpolationD001::RotAufBlauInterpolation()
{
    WithCellReads([&]<class R>(std::type_identity<R>) {
        for (int k = 0; k < 4; ++k) {
            if (sites[k] % 2 == 0)
                continue;
            CellReads<R> reads(*this);
            const int v = reads.P(green, 2, k) + ((reads.P(red, 0, k) + reads.P(red, 4, k) - reads.P(green, 0, k) -
                                                   reads.P(green, 4, k)) >>
                                                  1);
            Put(red, outRow + 2, outCol + k, Limit(v), reads);
        }
    });
    return 1;
}

// At the red sites of row 0, from the blue of rows -2 and 2.
int HFFarbinterpolationD001::BlauAufRotInterpolation()
{
    WithCellReads([&]<class R>(std::type_identity<R>) {
        for (int k = 0; k < 4; ++k) {
            if (sites[k] % 2 != 0)
                continue;
            CellReads<R> reads(*this);
            const int v = reads.P(green, 0, k) + ((reads.P(blue, -2, k) + reads.P(blue, 2, k) -
                                                   reads.P(green, -2, k) - reads.P(green, 2, k)) >>
                                                  1);
            Put(blue, outRow, outCol + k, Limit(v), reads);
        }
    });
    return 1;
}

int HFFarbinterpolationD001::GetMaxRand()
{
    return 6;
}
