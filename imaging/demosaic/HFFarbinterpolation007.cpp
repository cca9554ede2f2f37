#include "imaging/demosaic/HFFarbinterpolation007.h"

#include "imaging/demosaic/HighFrameGreen.h"
#include "imaging/demosaic/HighFrameThreePass.h"

using namespace gravimund::hfinterp;
using Steps = ThreePassSteps;

HFFarbinterpolation007::HFFarbinterpolation007() : HFFarbinterpolation000(true)
{
    passCount = 3;
}

int HFFarbinterpolation007::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                        CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    region = r;
    mosaic = mosaicIn;
    red = redOut;
    green = greenOut;
    blue = blueOut;
    if (red == nullptr || green == nullptr || blue == nullptr)
        return 1;
    ParameterInitUndCheck();
    pass = 0;
    cellReach = Steps::CellReach(cellStep, g);
    return RunThreePasses(*this);
}

int HFFarbinterpolation007::InitPointerBereich_Gruen1()
{
    Steps::StartCells(*this);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerUndWerteZeilenanfang_Gruen1()
{
    Steps::RowStart(*this);
    return 1;
}

int HFFarbinterpolation007::UpdateWerteBayerzelle_Gruen1()
{
    return 1;
}

int HFFarbinterpolation007::UpdatePointerBayerzelle_Gruen1()
{
    Steps::NextCell(*this, cellStep);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerZeilenende_Gruen1()
{
    Steps::NextRowPair(*this);
    return 1;
}

int HFFarbinterpolation007::InitPointerBereich_RotBlau()
{
    Steps::StartCells(*this);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerUndWerteZeilenanfang_RotBlau()
{
    Steps::RowStart(*this);
    return 1;
}

int HFFarbinterpolation007::UpdateWerteBayerzelle_RotBlau()
{
    return 1;
}

int HFFarbinterpolation007::UpdatePointerBayerzelle_RotBlau()
{
    Steps::NextCell(*this, cellStep);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerZeilenende_RotBlau()
{
    Steps::NextRowPair(*this);
    return 1;
}

int HFFarbinterpolation007::InitPointerBereich_Gruen2()
{
    Steps::StartMiddleRows(*this);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerUndWerteZeilenanfang_Gruen2()
{
    outCol = ox;
    return 1;
}

int HFFarbinterpolation007::UpdateWertePixelzelle_Gruen2()
{
    return 1;
}

int HFFarbinterpolation007::UpdatePointerPixelzelle_Gruen2()
{
    Steps::NextPixel(*this);
    return 1;
}

int HFFarbinterpolation007::UpdatePointerZeilenende_Gruen2()
{
    Steps::NextMiddleRow(*this);
    return 1;
}

int HFFarbinterpolation007::BayermaskenFarbuebernahme_Gruen1()
{
    Steps::CopyGreen(*this, g);
    return 1;
}

int HFFarbinterpolation007::GruenAufBlauInterpolation()
{
    Reads reads(*this);
    const int v = DirectionalGreen(ReadCross(reads, cellRow + 1, cellCol + g, false));
    return Put(green, outRow + 2, outCol + 1, v, reads);
}

int HFFarbinterpolation007::GruenAufRotInterpolation()
{
    Reads reads(*this);
    const int v = DirectionalGreen(ReadCross(reads, cellRow, cellCol, false));
    return Put(green, outRow, outCol, v, reads);
}

int HFFarbinterpolation007::GruenMittenInterpolation()
{
    Steps::Middle(*this, {green, red, blue});
    return 1;
}

int HFFarbinterpolation007::RotMitGruenInterpolation()
{
    Steps::Red(*this, cellStep, g, false);
    return 1;
}

int HFFarbinterpolation007::BlauMitGruenInterpolation()
{
    Steps::Blue(*this, cellStep, g, false);
    return 1;
}

int HFFarbinterpolation007::GetMaxRand()
{
    return 10;
}
