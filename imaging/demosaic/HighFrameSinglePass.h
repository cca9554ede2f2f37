#pragma once
// The cell walk of the single-pass HighFrame classes: every row pair of the working area, every
// period of its columns, each cell through the object's steps in their fixed order. The cells of
// a row pair that lie inside the buffers run as one whole row when the object offers it; the
// cells near the edges always take the checked steps.
#include "imaging/demosaic/HighFrameSinglePassRows.h"

namespace gravimund::hfinterp {

template <class Object>
concept CachesCellValues = requires(Object& object) { object.UpdateWerteBayerzelle(); };

template <class Object>
void RunCellSteps(Object& object)
{
    if constexpr (CachesCellValues<Object>)
        object.UpdateWerteBayerzelle();
    object.BayermaskenFarbuebernahme();
    object.GruenAufBlauInterpolation();
    object.GruenAufRotInterpolation();
    object.RotAufHellgruenInterpolation();
    object.RotAufDunkelgruenInterpolation();
    object.BlauAufHellgruenInterpolation();
    object.BlauAufDunkelgruenInterpolation();
    object.RotAufBlauInterpolation();
    object.BlauAufRotInterpolation();
    object.UpdatePointerBayerzelle();
}

template <class Object>
int RunSinglePass(Object& object)
{
    object.ParameterInitUndCheck();
    object.pass = 0;
    object.InitPointerBereich();
    const int cells = object.m > 0 ? (object.m + object.period - 1) / object.period : 0;
    object.PlanInteriorCells(cells);
    for (int row = 0; row < object.n; row += 2) {
        object.UpdatePointerUndWerteZeilenanfang();
        const CellSpan interior = object.InteriorCells(cells);
        for (int cell = 0; cell < interior.first; ++cell)
            RunCellSteps(object);
        object.RunInteriorCells(interior.count);
        for (int cell = interior.first + interior.count; cell < cells; ++cell)
            RunCellSteps(object);
        object.UpdatePointerZeilenende();
    }
    return 1;
}

}  // namespace gravimund::hfinterp
