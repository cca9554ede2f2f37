/*
 * Walks half-period cells over the mosaic and writes their samples two output rows apart, then
 * fills the rows between from their neighbours. Prepare derives the cell geometry from the period
 * before RunThreePasses or InterpolateGrau starts; the step methods forward to ThreePassSteps and
 * move one shared cursor, so each pass must begin with its InitPointerBereich step. Rule is the
 * single place where a subclass picks the green formula and the red and blue mode.
 */
#include "imaging/demosaic/HFFarbinterpolationB001.h"

#include <typeinfo>

#include "imaging/demosaic/HFFarbinterpolation007.h"
#include "imaging/demosaic/HFFarbinterpolationB002.h"
#include "imaging/demosaic/HFFarbinterpolationB006.h"
#include "imaging/demosaic/HFFarbinterpolationB007.h"
#include "imaging/demosaic/HFFarbinterpolationB008.h"
#include "imaging/demosaic/HighFrameThreePass.h"

using namespace gravimund::hfinterp;
using Steps = ThreePassSteps;

HFFarbinterpolationB001::HFFarbinterpolationB001(int period) : HFFarbinterpolationA000(period, Output::DoubledRows)
{
    passCount = 3;
}

HFFarbinterpolationB001::HFFarbinterpolationB001(int period, Output output, int firstColumnBound,
                                                 const char* firstDescriptionLine)
    : HFFarbinterpolationA000(period, output, firstColumnBound, firstDescriptionLine)
{
    passCount = 3;
}

void HFFarbinterpolationB001::Prepare(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                      CI2Matrix* blueOut)
{
    Store(r, mosaicIn, redOut, greenOut, blueOut);
    cellStep = period / 2;
    // g is kept odd so that the site is on a green column of the red row: period 12 gives 3,
    // period 16 gives 4 and then 3.
    g = period / 4 - ((period / 4) % 2 == 0 ? 1 : 0);
    cellReach = Steps::CellReach(cellStep, g);
    ParameterInitUndCheck();
    pass = 0;
}

int HFFarbinterpolationB001::Interpolate(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* redOut,
                                         CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    if (redOut == nullptr || greenOut == nullptr || blueOut == nullptr)
        return 1;
    Prepare(r, mosaicIn, redOut, greenOut, blueOut);
    return RunThreePasses(*this);
}

int HFFarbinterpolationB001::InterpolateGrau(CBereich_Offset* r, CI2Matrix* mosaicIn, CI2Matrix* grey)
{
    // The grey image takes the place of the green plane; red and blue stay null, so the steps used
    // below must touch green alone.
    Prepare(r, mosaicIn, nullptr, grey, nullptr);
    InitPointerBereich_Gruen1();
    for (int row = 0; row < n; row += 2) {
        UpdatePointerUndWerteZeilenanfang_Gruen1();
        for (int col = 0; col < m; col += cellStep) {
            BayermaskenFarbuebernahme_Grau1();
            UpdatePointerBayerzelle_Gruen1();
        }
        UpdatePointerZeilenende_Gruen1();
    }
    // Evaluated once for the whole image: neither the type nor the buffers change between rows.
    const bool wholeRows = cellPath != CellPath::Checked && RunsWholeCells();
    InitPointerBereich_Grau2();
    // Odd rows lie between two raw rows, which the first loop has already written, so this loop
    // has to come second.
    for (int row = 1; row < nr; row += 2) {
        UpdatePointerUndWerteZeilenanfang_Grau2();
        if (wholeRows) {
            Steps::MiddleRow(*this, FormOf(cellPath), {green});
        } else {
            for (int col = 0; col < nc; ++col) {
                GrauMittenInterpolation();
                UpdatePointerPixelzelle_Gruen2();
            }
        }
        // The grey walk shares the row step and the pixel step of the second green pass, so a
        // change there affects both.
        UpdatePointerZeilenende_Gruen2();
    }
    return 1;
}

int HFFarbinterpolationB001::InitPointerBereich_Gruen1()
{
    Steps::StartCells(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerUndWerteZeilenanfang_Gruen1()
{
    Steps::RowStart(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerBayerzelle_Gruen1()
{
    Steps::NextCell(*this, cellStep);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerZeilenende_Gruen1()
{
    Steps::NextRowPair(*this);
    return 1;
}

int HFFarbinterpolationB001::InitPointerBereich_RotBlau()
{
    Steps::StartCells(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerUndWerteZeilenanfang_RotBlau()
{
    Steps::RowStart(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerBayerzelle_RotBlau()
{
    Steps::NextCell(*this, cellStep);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerZeilenende_RotBlau()
{
    Steps::NextRowPair(*this);
    return 1;
}

int HFFarbinterpolationB001::InitPointerBereich_Gruen2()
{
    Steps::StartMiddleRows(*this);
    return 1;
}

int HFFarbinterpolationB001::InitPointerBereich_Grau2()
{
    Steps::StartMiddleRows(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerUndWerteZeilenanfang_Gruen2()
{
    outCol = ox;
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerUndWerteZeilenanfang_Grau2()
{
    outCol = ox;
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerPixelzelle_Gruen2()
{
    Steps::NextPixel(*this);
    return 1;
}

int HFFarbinterpolationB001::UpdatePointerZeilenende_Gruen2()
{
    Steps::NextMiddleRow(*this);
    return 1;
}

int HFFarbinterpolationB001::BayermaskenFarbuebernahme_Gruen1()
{
    Steps::CopyGreen(*this, g);
    return 1;
}

int HFFarbinterpolationB001::BayermaskenFarbuebernahme_Grau1()
{
    Steps::CopyGrey(*this, g);
    return 1;
}

int HFFarbinterpolationB001::GreenAt(int row, int col, int outputRow, int outputCol)
{
    const CellRule rule = Rule();
    // WithRule turns the run-time rule into a compile-time constant, so GreenOf and the cross
    // width are fixed for each rule.
    return WithRule(rule.green, [&](auto kind) {
        constexpr GreenRule chosen = decltype(kind)::value;
        Reads reads(*this);
        const int v = GreenOf<chosen>(ReadCross(reads, row, col, Wide(chosen)), rule.table);
        return Put(green, outputRow, outputCol, v, reads);
    });
}

int HFFarbinterpolationB001::GruenAufBlauInterpolation()
{
    // The blue row is one mosaic row down but two output rows down, leaving the row between for
    // GruenMittenInterpolation.
    return GreenAt(cellRow + 1, cellCol + g, outRow + 2, outCol + 1);
}

int HFFarbinterpolationB001::GruenAufRotInterpolation()
{
    return GreenAt(cellRow, cellCol, outRow, outCol);
}

int HFFarbinterpolationB001::GruenMittenInterpolation()
{
    // Red and blue get their middle rows in the same step as green, so their neighbouring rows
    // must be complete by then.
    Steps::Middle(*this, {green, red, blue});
    return 1;
}

int HFFarbinterpolationB001::GrauMittenInterpolation()
{
    Steps::Middle(*this, {green});
    return 1;
}

int HFFarbinterpolationB001::RotMitGruenInterpolation()
{
    Steps::Red(*this, cellStep, g, Rule().colourDifferences);
    return 1;
}

int HFFarbinterpolationB001::BlauMitGruenInterpolation()
{
    Steps::Blue(*this, cellStep, g, Rule().colourDifferences);
    return 1;
}

int HFFarbinterpolationB001::GetMaxRand()
{
    return 6;
}

bool HFFarbinterpolationB001::RunsWholeCells() const
{
    const std::type_info& type = typeid(*this);
    // typeid gives the exact dynamic type, so a class derived from a listed one fails the test and
    // goes through its virtual steps; a new subclass has to be listed here to run in whole cells.
    const bool known = type == typeid(HFFarbinterpolationB001) || type == typeid(HFFarbinterpolation007) ||
                       type == typeid(HFFarbinterpolationB002) || type == typeid(HFFarbinterpolationB004) ||
                       type == typeid(HFFarbinterpolationB006) || type == typeid(HFFarbinterpolationB007) ||
                       type == typeid(HFFarbinterpolationB008);
    return known && BuffersApart();
}

CellRule HFFarbinterpolationB001::Rule() const
{
    // No table goes with this rule; HFFarbinterpolationB008 is the class that supplies one.
    return {GreenRule::Directional, false, nullptr};
}
