/*
 * Runs the colour-tone demosaicing as a fixed chain of steps over shrinking areas and keeps the
 * pointers those steps walk with. BeginRun stores the planes, checks them and allocates the work
 * planes A, B and C; three green steps then fill the green plane from the mosaic, and three more
 * run the same code with the green plane standing in for the mosaic. The final steps compute tones
 * in the red and blue planes, smooth them through B and C, spread them to the green positions and
 * turn them into colour. A step places its groups, visits its cells and ends with EndStep, whose
 * step number selects the border and progress interval of the next one. The order is therefore
 * binding: a later step reads what an earlier one wrote, inside an area that the earlier step
 * covered.
 */
#include "imaging/demosaic/BMFarbinterpolationD001.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <tuple>

#include "imaging/base/KehrwertTabelle.h"
#include "imaging/demosaic/WorkPlaneAllocation.h"

namespace {

// The groups each traversal set walks.
constexpr unsigned kSet1 = BMFarbinterpolationD000::kMosaicGroup | BMFarbinterpolationD001::kGroupA;
// A holds the green estimates made by the first step; the tone step reads them and fills B and C
// beside them.
constexpr unsigned kSet2 = kSet1 | BMFarbinterpolationD001::kGroupB | BMFarbinterpolationD001::kGroupC;
// The third step needs all three work planes as input and adds the green plane as its target.
constexpr unsigned kSet3 = kSet2 | BMFarbinterpolationD000::kGreenGroup;
// The last set that walks the mosaic, so the real mosaic has to be back in place when its step
// runs.
constexpr unsigned kSet4 =
    BMFarbinterpolationD000::kMosaicGroup | BMFarbinterpolationD000::kGreenGroup | BMFarbinterpolationD001::kGroupB;
constexpr unsigned kOutputGroups =
    BMFarbinterpolationD000::kRedGroup | BMFarbinterpolationD000::kGreenGroup | BMFarbinterpolationD000::kBlueGroup;
constexpr unsigned kSet5 = kOutputGroups | BMFarbinterpolationD001::kGroupB;
// C joins for the smoothing: values for red wait in B, values for blue in C.
constexpr unsigned kSet6 = kSet5 | BMFarbinterpolationD001::kGroupC;
constexpr unsigned kSet7 = kOutputGroups;

constexpr int kNameLength = CTimeTable::kNameLength;

// Sets the row pointer alone; StartSetRow derives the slot pointers from it. The row is widened
// before the product so that a large plane cannot overflow int. Row 3, column 5 at stride 100
// gives sample 305.
void PlaceWorkGroup(BMFarbinterpolationD001::WorkGroup& group, CI2Matrix* plane, int row, int col, int stride)
{
    group.row = plane->data + static_cast<std::ptrdiff_t>(row) * stride + col;
}

} // namespace

// The base is already built here, so maximum holds 0x3FFF and the cap starts at 32766;
// ParameterInitUndCheck derives it again because maximum can be changed between runs.
BMFarbinterpolationD001::BMFarbinterpolationD001() : sumCap(2 * maximum), reciprocal(KehrwertTabelle())
{
    // A starting value only: ParameterInitUndCheck, GetMaxRand and GetMaxSendCount replace it with
    // the count that follows from the smoothing passes.
    stepCount = 20;
    for (int k = 0; k < kMaxSteps; ++k) {
        // An even border moves the area's first cell by whole Bayer cells, so (0,0) keeps its
        // colour from step to step. An odd one would swap sites and green positions; the
        // one-column moves that do this on purpose are in MoveFirstColumn.
        border[k] = 2;
        sendInterval[k] = 10000;
    }
}

// Freed outright: an object with static storage may end after this thread's kept blocks.
BMFarbinterpolationD001::~BMFarbinterpolationD001()
{
    for (CI2Matrix* plane : {&workA, &workB, &workC})
        plane->Clear();
}

void BMFarbinterpolationD001::ReleaseWorkPlanes()
{
    for (CI2Matrix* plane : {&workA, &workB, &workC})
        gravimund::demosaic::ReleaseWorkPlane(*plane);
}

// Everything up to the first step. The planes are stored first because the checks read them from
// the members, and the work planes exist once it returns 0.
int BMFarbinterpolationD001::BeginRun(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                      CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    region = newRegion;
    mosaic = newMosaic;
    red = newRed;
    green = newGreen;
    blue = newBlue;
    entryCounter = 0;
    // An earlier run that ended in an exception may have left steps queued; they hold pointers
    // into that run's planes and must not be carried over.
    gathering_ = false;
    wavefront_.clear();
    const int init = ParameterInitUndCheck();
    if (init != 0) {
        // Interpolate sets up its release guard after this call has succeeded, so a failed start
        // has to free here whatever was allocated before the failure.
        ParameterExit();
        return init;
    }
    timeTable->Reset();
    // Entry 0 belongs to the initialisation, so the entry of step k gets number k + 1.
    timeTable->AddEintrag(entryCounter++, "ParameterInitUndCheck");
    step = 0;
    if (monitor != nullptr)
        monitor->SetSendCountIntervall(sendInterval[0]);
    return 0;
}

// The green steps run twice around a change of topology. The first round estimates green at the
// red and blue sites, the second at the positions where green was measured, this time from the
// completed green plane.
int BMFarbinterpolationD001::Interpolate(CBereich_Offset* newRegion, CI2Matrix* newMosaic, CI2Matrix* newRed,
                                         CI2Matrix* newGreen, CI2Matrix* newBlue)
{
    const int init = BeginRun(newRegion, newMosaic, newRed, newGreen, newBlue);
    if (init != 0)
        return init;
    // Declared after the successful start and before the first step, so an exception from a
    // progress call also passes through it.
    const WorkPlaneRelease release(*this);
    RunGreenSteps("GruenAufBlauInterpolation...", "GruenWichtungAufRot...", true);
    // The three calls belong together: the green plane becomes the input, and the one-column move
    // puts the measured green positions at (0,0) and (1,1), where the green steps write.
    ChangeTopologieBMtoGruen();
    MoveFirstColumn();
    RunGreenSteps("2. IP GruenAufBlauInterpolation...", "2. IP GruenWichtungAufRot...", false);
    ChangeTopologieBMtoGruenBack();
    // The second move makes the shift two columns, one whole cell, so the sites at (0,0) and (1,1)
    // have their first colours again.
    MoveFirstColumn();
    RunFinalSteps();
    return 0;
}

// Smoothing comes before the tone step so that the tones at the green positions are interpolated
// from smoothed ones. With 0 passes the tones go there directly.
void BMFarbinterpolationD001::RunFinalSteps()
{
    RunSecondToneSteps();
    for (int pass = 0; pass < smoothingPasses; ++pass)
        RunSmoothingPass();
    RunToneStep("FarbtonInterpolation...");
    RunColourStep();
}

// Both coordinate pairs move together; otherwise mosaic and plane pointers would stand on
// different pixels. The width is left alone, so the right edge of the area moves along too.
void BMFarbinterpolationD001::MoveFirstColumn()
{
    ++areaCol;
    ++planeAreaCol;
}

// Adapts the colours along the finished green, then forms the tones from them. The first step
// reads the mosaic, the second works on planes alone, so the topology must have been changed back
// before this call.
void BMFarbinterpolationD001::RunSecondToneSteps()
{
    VisitCells([this] { InitPointerBereich4(); }, [this] { UpdatePointerUndWerteZeilenanfang4(); },
               [this] {
                   RotWertAnpassungAnGruenRichtung();
                   BlauWertAnpassungAnGruenRichtung();
               },
               [this] { UpdatePointerBayerzelle4(); }, [this] { UpdatePointerZeilenende4(); });
    // Ending the step raises step, which the next placement uses to look up its border and
    // interval; it has to come after the visit and before the next set is placed.
    EndStep("RotWertAnpassungAnGruenRichtung...");

    char name[kNameLength];
    nodeCount = 0;
    extremeCount = 0;
    std::snprintf(name, sizeof name, "FarbtonAufRotBerechnung... KntAnz %d ExtAnz %d", nodeCount, extremeCount);
    VisitCells([this] { InitPointerBereich5(); }, [this] { UpdatePointerUndWerteZeilenanfang5(); },
               [this] {
                   FarbtonAufRotBerechnungNeu();
                   FarbtonAufBlauBerechnungNeu();
                   FarbtonAnpassungRotUndBlau();
               },
               [this] { UpdatePointerBayerzelle5(); }, [this] { UpdatePointerZeilenende5(); });
    EndStep(name);
}

// Two separate traversals: the first stores smoothing values in B and C, the second changes the
// tones. Done in one traversal, cells visited later would be judged against neighbours already
// smoothed in the same pass. A pass uses up two steps and thus two borders.
void BMFarbinterpolationD001::RunSmoothingPass()
{
    VisitCells([this] { InitPointerBereich6(); }, [this] { UpdatePointerUndWerteZeilenanfang6(); },
               [this] {
                   *groupB.p00 = static_cast<uint16_t>(FarbtonGlaettung(redGroup.p00, greenGroup.p00));
                   *groupB.p11 = static_cast<uint16_t>(FarbtonGlaettung(redGroup.p11, greenGroup.p11));
                   *groupC.p00 = static_cast<uint16_t>(FarbtonGlaettung(blueGroup.p00, greenGroup.p00));
                   *groupC.p11 = static_cast<uint16_t>(FarbtonGlaettung(blueGroup.p11, greenGroup.p11));
               },
               [this] { UpdatePointerBayerzelle6(); }, [this] { UpdatePointerZeilenende6(); });
    EndStep("FarbtonGlaettung...");

    // Reset for each pass, so an entry counts its own pass; the name is built after the traversal,
    // when the count is complete.
    smoothingCount = 0;
    VisitCells([this] { InitPointerBereich6_1(); }, [this] { UpdatePointerUndWerteZeilenanfang6(); },
               [this] {
                   FarbtonGlaettung1(groupB.p00, redGroup.p00);
                   FarbtonGlaettung1(groupC.p00, blueGroup.p00);
                   FarbtonGlaettung1(groupB.p11, redGroup.p11);
                   FarbtonGlaettung1(groupC.p11, blueGroup.p11);
               },
               [this] { UpdatePointerBayerzelle6(); }, [this] { UpdatePointerZeilenende6(); });
    // The entry reports how many values the finished step applied.
    char name[kNameLength];
    std::snprintf(name, sizeof name, "FarbtonGlaettung1... Anz %d ", smoothingCount);
    EndStep(name);
}

// Visits (0,1) and (1,0) alone, the green positions of the cell; the tones at the two sites are
// left as they are.
void BMFarbinterpolationD001::RunToneStep(const char* name)
{
    VisitCells([this] { InitPointerBereich7(); }, [this] { UpdatePointerUndWerteZeilenanfang7(); },
               [this] {
                   FarbtonInterpolation(redGroup.p01, greenGroup.p01);
                   FarbtonInterpolation(redGroup.p10, greenGroup.p10);
                   FarbtonInterpolation(blueGroup.p01, greenGroup.p01);
                   FarbtonInterpolation(blueGroup.p10, greenGroup.p10);
               },
               [this] { UpdatePointerBayerzelle7(); }, [this] { UpdatePointerZeilenende7(); });
    EndStep(name);
}

// Covers all four positions and writes colour over the tones in the red and blue planes. It has to
// be last, since no tone is left inside its area afterwards.
void BMFarbinterpolationD001::RunColourStep()
{
    VisitCells([this] { InitPointerBereich8(); }, [this] { UpdatePointerUndWerteZeilenanfang8(); },
               [this] {
                   FarbBerechnung(redGroup.p00, greenGroup.p00, blueGroup.p00);
                   FarbBerechnung(redGroup.p01, greenGroup.p01, blueGroup.p01);
                   FarbBerechnung(redGroup.p10, greenGroup.p10, blueGroup.p10);
                   FarbBerechnung(redGroup.p11, greenGroup.p11, blueGroup.p11);
               },
               [this] { UpdatePointerBayerzelle8(); }, [this] { UpdatePointerZeilenende8(); });
    EndStep("FarbBerechnung...");
}

// Runs three steps, each either as a whole-row form or cell by cell. The choice is made per step,
// so a class may supply some forms and leave others null. Both ways use the same placing and end
// the step under the same name.
void BMFarbinterpolationD001::RunGreenSteps(const char* greenName, const char* weightName, bool copyGreens)
{
    const RowForms& rows = ApplyingRowForms();
    // The row steps keep what their rows need, as the traversal sets place and move it: row i of
    // a set starts 2i mosaic or plane rows below its first.
    const std::ptrdiff_t ms = mosaicCols, ps = planeCols;
    if (rows.directionalGreen != nullptr) {
        InitPointerBereich1();
        // The lambda copies the pointers and sizes instead of reading the members: a queued step
        // may run after later steps have moved them. Row i = 3 starts 6 mosaic rows below the
        // first, and the second call handles the site one row down and one column right.
        TakeRowStep(PlacedRowStep([form = rows.directionalGreen, m = mosaicRow, a = groupA.row, cols = cellCols, ms, ps,
                                   lo = minimum, hi = maximum](int i) {
                        const uint16_t* site = m + 2 * i * ms;
                        uint16_t* slots = a + 2 * i * ps;
                        form(site, cols, ms, slots, lo, hi);
                        form(site + ms + 1, cols, ms, slots + ps + 1, lo, hi);
                    }),
                    greenName);
    } else {
        VisitCells([this] { InitPointerBereich1(); }, [this] { UpdatePointerUndWerteZeilenanfang1(); },
                   [this] {
                       GruenAufBlauInterpolation();
                       GruenAufRotInterpolation();
                   },
                   [this] { UpdatePointerBayerzelle1(); }, [this] { UpdatePointerZeilenende1(); });
        EndStep(greenName);
    }

    char name[kNameLength];
    nodeCount = 0;
    extremeCount = 0;
    std::snprintf(name, sizeof name, "FarbtonAufRotBerechnung... KntAnz %d ExtAnz %d", nodeCount, extremeCount);
    if (rows.pairedFirstForm != nullptr) {
        InitPointerBereich2();
        // Describes the first row at the red site. The order of the values must match the fields
        // of PairedToneRow.
        const gravimund::demosaic::PairedToneRow first{
            mosaicRow,      groupA.row,    groupB.row, groupC.row, cellCols, mosaicDiagMinus, mosaicDiagPlus,
            planeDiagMinus, planeDiagPlus, true,       minimum,    maximum,  toneScale,       reciprocal};
        TakeRowStep(PlacedRowStep([form = rows.pairedFirstForm, first, ms, ps](int i) {
                        // Works on a copy, because the offsets count from the first row; moving
                        // the captured one would add them up from row to row.
                        gravimund::demosaic::PairedToneRow row = first;
                        row.site += 2 * i * ms;
                        row.a += 2 * i * ps;
                        row.red += 2 * i * ps;
                        row.blue += 2 * i * ps;
                        form(row);
                        // The same row again for the other site of each cell, one row down and one
                        // column right, now marked as not red.
                        row.site += ms + 1;
                        row.a += ps + 1;
                        row.red += ps + 1;
                        row.blue += ps + 1;
                        row.redSite = false;
                        form(row);
                    }),
                    name);
    } else {
        VisitCells([this] { InitPointerBereich2(); }, [this] { UpdatePointerUndWerteZeilenanfang2(); },
                   [this] {
                       FarbtonAufRotBerechnung();
                       FarbtonAufBlauBerechnung();
                   },
                   [this] { UpdatePointerBayerzelle2(); }, [this] { UpdatePointerZeilenende2(); });
        EndStep(name);
    }

    if (rows.weighedGreen != nullptr) {
        InitPointerBereich3();
        TakeRowStep(PlacedRowStep([form = rows.weighedGreen, m = mosaicRow, a = groupA.row, b = groupB.row,
                                   c = groupC.row, g = greenGroup.row, cols = cellCols, ms, ps, copyGreens](int i) {
                        const std::ptrdiff_t at = 2 * i * ps, cell = ps + 1;
                        const uint16_t* site = m + 2 * i * ms;
                        // The copy target is given relative to the green site: +1 leads from (0,0)
                        // to (0,1), and -1 in the second call from (1,1) to (1,0). These are the
                        // two greens that the cell form copies.
                        form(a + at, b + at, c + at, cols, ps, g + at, copyGreens ? site + 1 : nullptr, 1);
                        form(a + at + cell, b + at + cell, c + at + cell, cols, ps, g + at + cell,
                             copyGreens ? site + ms : nullptr, -1);
                    }),
                    weightName);
    } else {
        VisitCells([this] { InitPointerBereich3(); }, [this] { UpdatePointerUndWerteZeilenanfang3(); },
                   [this, copyGreens] {
                       // In the second round mosaic and green are the same plane at the same
                       // position, so copying would only write the values back onto themselves.
                       if (copyGreens) {
                           *greenGroup.p01 = mosaicCell[1];
                           *greenGroup.p10 = mosaicCell[mosaicCols];
                       }
                       GruenWichtungAufRot();
                       GruenWichtungAufBlau();
                   },
                   [this] { UpdatePointerBayerzelle3(); }, [this] { UpdatePointerZeilenende3(); });
        EndStep(weightName);
    }
}

// Keeps the address of the type description, which stays valid because type_info objects live
// until the program ends.
void BMFarbinterpolationD001::TakeRowForms(const RowForms& forms, const std::type_info& owner)
{
    rowForms_ = forms;
    rowFormsOwner_ = &owner;
}

// Compares the exact dynamic type. If a class hands in forms with itself as owner and another
// class derives from it, an object of the derived class gets the empty set and runs its virtual
// cell operations, so its overrides are not bypassed.
const BMFarbinterpolationD001::RowForms& BMFarbinterpolationD001::ApplyingRowForms() const
{
    static const RowForms none;
    return rowFormsOwner_ != nullptr && typeid(*this) == *rowFormsOwner_ ? rowForms_ : none;
}

int BMFarbinterpolationD001::ParameterInitUndCheck()
{
    // Comes first because the offsets and work planes below need the plane sizes it determines.
    const int checked = BMFarbinterpolationD000::ParameterInitUndCheck();
    if (checked != 0)
        return checked;
    // Diagonal neighbours as sample offsets: in a mosaic 100 columns wide, 99 leads down and left,
    // 101 down and right. The planes need their own pair since their width may differ.
    mosaicDiagMinus = mosaicCols - 1;
    mosaicDiagPlus = mosaicCols + 1;
    planeDiagMinus = planeCols - 1;
    planeDiagPlus = planeCols + 1;
    sumCap = 2 * maximum;
    if (toneOffset < 1)
        toneOffset = 1;
    if (smoothingPasses > kMaxSmoothingPasses)
        smoothingPasses = kMaxSmoothingPasses;
    // Six green steps, two for the second tones, one for the tone at green and one for the colour
    // make 10; a smoothing pass adds two. With 2 passes that is 14, with the limit of 10 it is 30,
    // below kMaxSteps.
    stepCount = 10 + 2 * smoothingPasses;
    // When a later plane fails, the ones before it remain allocated; BeginRun frees them through
    // ParameterExit.
    for (CI2Matrix* plane : {&workA, &workB, &workC})
        if (gravimund::demosaic::CreateWorkPlane(*plane, planeRows, planeCols) != 0)
            return 2;
    // The traversal sets reach the work planes through these pointers, so they are set again for
    // every run.
    planeA = &workA;
    planeB = &workB;
    planeC = &workC;
    return 0;
}

int BMFarbinterpolationD001::ParameterExit()
{
    ReleaseWorkPlanes();
    return 1;
}

// May be asked before any run, so it limits the passes and derives the step count itself. With the
// default borders and 2 passes the result is 4 + 14 * 2 = 32.
int BMFarbinterpolationD001::GetMaxRand()
{
    if (smoothingPasses > kMaxSmoothingPasses)
        smoothingPasses = kMaxSmoothingPasses;
    stepCount = 10 + 2 * smoothingPasses;
    int sum = 4;
    for (int k = 0; k < stepCount && k < kMaxSteps; ++k)
        sum += border[k];
    return sum;
}

int BMFarbinterpolationD001::GetMaxSendCount(CBereich_Offset* newRegion, CI2Matrix* newMosaic)
{
    // The step count has to fit the current passes before the base makes its prediction, as no run
    // need have set it yet.
    if (smoothingPasses > kMaxSmoothingPasses)
        smoothingPasses = kMaxSmoothingPasses;
    stepCount = 10 + 2 * smoothingPasses;
    return BMFarbinterpolationD000::GetMaxSendCount(newRegion, newMosaic);
}

// The array must reach at least to element 5. The passes are capped at once, while a tone offset
// below 1 is stored as given and raised to 1 when the next run is checked.
int BMFarbinterpolationD001::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        smoothingPasses = ints[4] > kMaxSmoothingPasses ? kMaxSmoothingPasses : ints[4];
        toneOffset = ints[5];
    }
    return 1;
}

int BMFarbinterpolationD001::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[4] = smoothingPasses;
        ints[5] = toneOffset;
    }
    return 1;
}

// Exchanges the mosaic's geometry for that of the green plane, so code written for the mosaic
// reads green without a change. There is one set of saved values: a second call before the change
// back would overwrite them with the green geometry.
int BMFarbinterpolationD001::ChangeTopologieBMtoGruen()
{
    savedMosaicCols = mosaicCols;
    savedMosaicRows = mosaicRows;
    savedMosaicCols2 = mosaicCols2;
    savedMosaicDiagMinus = mosaicDiagMinus;
    savedMosaicDiagPlus = mosaicDiagPlus;
    savedAreaRow = areaRow;
    savedAreaCol = areaCol;
    savedPlaneAreaRow = planeAreaRow;
    savedPlaneAreaCol = planeAreaCol;
    savedMosaic = mosaic;
    mosaic = green;
    mosaicCols = planeCols;
    mosaicRows = planeRows;
    mosaicCols2 = planeCols2;
    mosaicDiagMinus = planeDiagMinus;
    mosaicDiagPlus = planeDiagPlus;
    // Mosaic and plane coordinates now describe the same plane and must agree, or input and target
    // would lie apart.
    areaRow = planeAreaRow;
    areaCol = planeAreaCol;
    return 1;
}

int BMFarbinterpolationD001::ChangeTopologieBMtoGruenBack()
{
    mosaicCols = savedMosaicCols;
    mosaicRows = savedMosaicRows;
    mosaicCols2 = savedMosaicCols2;
    mosaicDiagMinus = savedMosaicDiagMinus;
    mosaicDiagPlus = savedMosaicDiagPlus;
    // The area has gone on shrinking in the meantime, so the saved position is advanced by the
    // distance covered in plane coordinates. Three borders of 2 and one column move give 6 rows
    // and 7 columns.
    areaRow = savedAreaRow + (planeAreaRow - savedPlaneAreaRow);
    areaCol = savedAreaCol + (planeAreaCol - savedPlaneAreaCol);
    mosaic = savedMosaic;
    return 1;
}

// One mask serves both classes: the base's groups use bits 0 to 3, the work planes' bits 4 to 6.
// If the area holds no whole cell, it returns before forming a pointer, and the visit has no rows
// to run.
void BMFarbinterpolationD001::PlaceSet(unsigned groups)
{
    if (!PlaceArea(groups))
        return;
    for (auto [bit, group, plane] :
         {std::tuple{kGroupA, &groupA, planeA}, {kGroupB, &groupB, planeB}, {kGroupC, &groupC, planeC}})
        if (groups & bit)
            PlaceWorkGroup(*group, plane, planeAreaRow, planeAreaCol, planeCols);
}

// Sets the slots of the two sites in a cell: (0,0) and (0,1) for the first, (1,1) and (1,2) for
// the second. At 100 columns these are offsets 0, 1, 101 and 102. The last one already lies one
// column right of the cell, so the last cell of a row reaches beyond the area.
void BMFarbinterpolationD001::StartSetRow(unsigned groups)
{
    StartRow(groups);
    for (auto [bit, group] : {std::pair{kGroupA, &groupA}, {kGroupB, &groupB}, {kGroupC, &groupC}}) {
        if (groups & bit) {
            group->p00 = group->row;
            group->p11 = group->row + planeCols + 1;
            group->p01 = group->row + 1;
            group->p12 = group->row + planeCols + 2;
        }
    }
}

// Two columns make one cell. In the lower row the sites at columns 1 and 3 own columns 1 to 2 and
// 3 to 4, so slots of neighbouring cells do not overlap.
void BMFarbinterpolationD001::AdvanceSetCell(unsigned groups)
{
    AdvanceCell(groups);
    for (auto [bit, group] : {std::pair{kGroupA, &groupA}, {kGroupB, &groupB}, {kGroupC, &groupC}}) {
        if (groups & bit) {
            group->p00 += 2;
            group->p11 += 2;
            group->p01 += 2;
            group->p12 += 2;
        }
    }
}

// Moves the row pointer alone; the slot pointers still stand in the old row until StartSetRow
// runs. VisitRows calls this just when another row of cells follows.
void BMFarbinterpolationD001::AdvanceSetRow(unsigned groups)
{
    AdvanceRow(groups);
    for (auto [bit, group] : {std::pair{kGroupA, &groupA}, {kGroupB, &groupB}, {kGroupC, &groupC}})
        if (groups & bit)
            group->row += 2 * static_cast<std::ptrdiff_t>(planeCols);
}

// The numbered traversal sets: each walks the groups of its step.
int BMFarbinterpolationD001::InitPointerBereich1()
{
    // Placing also shrinks the area by the step's border, so it may happen only once per step; the
    // row forms call it directly in place of VisitCells.
    PlaceSet(kSet1);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang1()
{
    StartSetRow(kSet1);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle1()
{
    AdvanceSetCell(kSet1);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende1()
{
    AdvanceSetRow(kSet1);
    return 1;
}
int BMFarbinterpolationD001::InitPointerBereich2()
{
    PlaceSet(kSet2);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang2()
{
    StartSetRow(kSet2);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle2()
{
    AdvanceSetCell(kSet2);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende2()
{
    AdvanceSetRow(kSet2);
    return 1;
}
int BMFarbinterpolationD001::InitPointerBereich3()
{
    PlaceSet(kSet3);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang3()
{
    StartSetRow(kSet3);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle3()
{
    AdvanceSetCell(kSet3);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende3()
{
    AdvanceSetRow(kSet3);
    return 1;
}
int BMFarbinterpolationD001::InitPointerBereich4()
{
    PlaceSet(kSet4);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang4()
{
    StartSetRow(kSet4);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle4()
{
    AdvanceSetCell(kSet4);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende4()
{
    AdvanceSetRow(kSet4);
    return 1;
}
int BMFarbinterpolationD001::InitPointerBereich5()
{
    PlaceSet(kSet5);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang5()
{
    StartSetRow(kSet5);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle5()
{
    AdvanceSetCell(kSet5);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende5()
{
    AdvanceSetRow(kSet5);
    return 1;
}
// Set 6 reads the tones and writes B and C; set 6_1 walks the same groups the other way round.
int BMFarbinterpolationD001::InitPointerBereich6()
{
    PlaceSet(kSet6);
    return 1;
}
// Places the same groups as set 6 but belongs to a step of its own, so the area shrinks once more.
// The smoothing values are thus applied inside the area where the previous step wrote them.
int BMFarbinterpolationD001::InitPointerBereich6_1()
{
    PlaceSet(kSet6);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang6()
{
    StartSetRow(kSet6);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle6()
{
    AdvanceSetCell(kSet6);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende6()
{
    AdvanceSetRow(kSet6);
    return 1;
}
// Sets 7 and 8 share their placing and their move down.
int BMFarbinterpolationD001::InitPointerBereich7()
{
    PlaceSet(kSet7);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang7()
{
    StartSetRow(kSet7);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle7()
{
    AdvanceSetCell(kSet7);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende7()
{
    AdvanceSetRow(kSet7);
    return 1;
}
// Goes through the virtual function of set 7, so an override there changes this set as well. The
// same holds for the move down, but not for the row start and the cell move, which act on the
// groups directly.
int BMFarbinterpolationD001::InitPointerBereich8()
{
    return InitPointerBereich7();
}
int BMFarbinterpolationD001::UpdatePointerUndWerteZeilenanfang8()
{
    StartSetRow(kSet7);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerBayerzelle8()
{
    AdvanceSetCell(kSet7);
    return 1;
}
int BMFarbinterpolationD001::UpdatePointerZeilenende8()
{
    return UpdatePointerZeilenende7();
}
