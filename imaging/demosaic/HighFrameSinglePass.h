#pragma once
// The cell walk of the single-pass HighFrame classes: every row pair of the working area, every
// period of its columns, each cell through the object's steps in their fixed order.
namespace gravimund::hfinterp {

template <class Object>
concept CachesCellValues = requires(Object& object) { object.UpdateWerteBayerzelle(); };

template <class Object>
int RunSinglePass(Object& object)
{
    object.ParameterInitUndCheck();
    object.pass = 0;
    object.InitPointerBereich();
    for (int row = 0; row < object.n; row += 2) {
        object.UpdatePointerUndWerteZeilenanfang();
        for (int col = 0; col < object.m; col += object.period) {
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
        object.UpdatePointerZeilenende();
    }
    return 1;
}

}  // namespace gravimund::hfinterp
