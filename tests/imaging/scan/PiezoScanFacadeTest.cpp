/*
 * Drives the piezo scan interface and the step classes CCSC_Piezo and CCSC_Assemble on rendered
 * exposures whose shift is known, and checks return codes, parameter sets and pixels. The facade
 * tests create a raw interface first and hand it to the piezo interface, so a setting or result of
 * one can be compared with the other. The step tests pass plain arrays and caller-owned buffers
 * instead. Exposures go from Render through a region and a parameter set into a measurement, or
 * through placement, balance and output into planes.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/CBereich.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/CCSC_Assemble.h"
#include "imaging/scan/CCSC_Piezo.h"
#include "imaging/scan/DistanceScanImage004.h"
#include "imaging/scan/PiezoPxlPos.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"
#include "tests/imaging/scan/SyntheticScene.h"

namespace {

using scan_test::Exposure;
using scan_test::OwnedPlane;
using scan_test::Render;
using scan_test::Scene;

constexpr int kSize = 128;

CBereich_Offset MeasureRegion()
{
    CBereich_Offset region;
    // The corners 8 and 128 − 9 = 119 lie eight pixels inside the first and last index, 0 and 127,
    // on both axes.
    region.Init2(8, 8, kSize - 9, kSize - 9, 0);
    return region;
}

// raw has to be declared before piezo: members are initialised in that order, and piezo's
// initialiser calls raw.get(). Destruction runs the other way round, so piezo goes while the raw
// interface it was given still exists.
struct Facade {
    std::unique_ptr<ZaleqInterpolationsInterface> raw{CreateZaleqInterpolationsInterface(16383)};
    std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> piezo{CreateZaleqPiezoScanKalibrierungsInterface(raw.get())};
};

// A non-zero return asks the running step to stop; KalibrierungsSchritt then ends with 5.
int Abort(int, int)
{
    return 1;
}

// The tests compare this function's address to tell which callback is installed.
int Quiet(int, int)
{
    return 0;
}

TEST(PiezoScanFacade, VersionLengthsAndNames)
{
    Facade f;
    int v[3] = {};
    EXPECT_EQ(f.piezo->GetVersion(v[0], v[1], v[2]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 16, 9}));
    EXPECT_EQ(f.piezo->GetLastError(), 0);
    // Lengths and names are looked up separately: 1999 has lengths 2 and 3 but the unknown name,
    // and the unknown id 4711 gets the lengths of 11001, 7 and 4, instead of zeros.
    const struct {
        int id, ints, doubles;
        const char* name;
    } cases[] = {{11001, 7, 4, "ID_PIEZO_SCAN_KALIB_PRM"},
                 {15001, 2, 0, "ID_SCAN_ASSEMBLE_PRM"},
                 {1999, 2, 3, "ID_UNBEKANNT_PRM"},
                 {4711, 7, 4, "ID_UNBEKANNT_PRM"}};
    for (const auto& c : cases) {
        // No expected length is −1, so a length the call leaves unwritten fails the comparison.
        int n = -1;
        int d = -1;
        f.piezo->GetParameterLen(c.id, &n, &d);
        EXPECT_EQ(n, c.ints) << c.id;
        EXPECT_EQ(d, c.doubles) << c.id;
        char name[64] = {};
        f.piezo->GetParameterName(c.id, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(PiezoScanFacade, ParameterSetsAndProgressValues)
{
    Facade f;
    int ints[20];
    double doubles[20];
    // The fill value −7 shows whether a call wrote anything: for an unknown id both arrays must
    // come back untouched.
    std::fill_n(ints, 20, -7);
    std::fill_n(doubles, 20, -7.0);
    f.piezo->GetParameter(4711, ints, doubles);
    EXPECT_TRUE(std::all_of(ints, ints + 20, [](int v) { return v == -7; }));
    EXPECT_TRUE(std::all_of(doubles, doubles + 20, [](double v) { return v == -7.0; }));

    f.piezo->GetParameter(11001, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 7), (std::vector<int>{100, 10000, 0, 80, 0, 1, 0}));
    EXPECT_EQ(std::vector<double>(doubles, doubles + 4), (std::vector<double>{0.0, 255.0, 0.0, 255.0}));
    EXPECT_EQ(f.piezo->GetParameter(15001, ints, nullptr), 0);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], 1);

    // A modulus of 0 is not kept but read back as 1.
    int modulus[1] = {0};
    f.piezo->SetParameter(1003, modulus, nullptr);
    f.piezo->GetParameter(1003, ints, nullptr);
    EXPECT_EQ(ints[0], 1);
    // A grey of 0, in contrast, is stored as given. ints[0] still holds the modulus 1 from the
    // read above, so the 0 has to come from this read.
    int grey[3] = {0, 0, 0};
    f.piezo->SetParameter(1999, grey, nullptr);
    f.piezo->GetParameter(1999, ints, nullptr);
    EXPECT_EQ(ints[0], 0);

    // The callback as one address value in ints 0 and 1, the modulus in int 2.
    int packed[3] = {};
    // Copying the bytes avoids writing an intptr_t through an int array, which need not be aligned
    // for it. An eight-byte address fills ints 0 and 1; a four-byte one leaves int 1 at 0.
    const auto callback = reinterpret_cast<intptr_t>(&Quiet);
    std::memcpy(packed, &callback, sizeof callback);
    packed[2] = 4;
    f.piezo->SetParameter(1002, packed, nullptr);
    void* pointers[2] = {};
    f.piezo->GetZeigerParameter(1002, pointers);
    EXPECT_EQ(pointers[0], reinterpret_cast<void*>(&Quiet));
    // The modulus that came in as int 2 of set 1002 is the same value that 1003 reads, so setting
    // 1002 also changes it.
    f.piezo->GetParameter(1003, ints, nullptr);
    EXPECT_EQ(ints[0], 4);
}

TEST(PiezoScanFacade, CalibrationSetReachesEveryMeasurementObject)
{
    Facade f;
    Exposure a = Render(Scene(), kSize, kSize, 0, 0);
    // The content moves by +0.5 px in x, and the measured dx is expected at −0.5: the sign is the
    // opposite of the content's move.
    Exposure b = Render(Scene(), kSize, kSize, 0.5, 0);
    int ints[7] = {100, 500, 0, 80, 0, 1, 0};
    double doubles[4] = {0, 255, 0, 255};
    f.piezo->SetParameter(11001, ints, doubles);
    int back[7] = {};
    double backDoubles[4] = {};
    f.piezo->GetParameter(11001, back, backDoubles);
    EXPECT_EQ(std::vector<int>(back, back + 7), std::vector<int>(ints, ints + 7));
    // 4711 is no known mode, yet it measures and returns 0 like the other three. It shares their
    // region, exposures and tolerance here.
    for (const int mode : {11002, 11003, 11004, 4711}) {
        CBereich_Offset region = MeasureRegion();
        double dx = 0.0;
        double dy = 0.0;
        EXPECT_EQ(f.piezo->BildAbstandMessen(mode, &region, &a.plane, &b.plane, &dx, &dy), 0) << mode;
        EXPECT_NEAR(dx, -0.5, 0.15) << mode;
    }
    // More edge pixels than the exposures hold: every mode's object must now fail.
    ints[1] = 1000000;
    f.piezo->SetParameter(11001, ints, doubles);
    for (const int mode : {11002, 11003, 11004}) {
        CBereich_Offset region = MeasureRegion();
        double dx = 0.0;
        double dy = 0.0;
        EXPECT_EQ(f.piezo->BildAbstandMessen(mode, &region, &a.plane, &b.plane, &dx, &dy), 9) << mode;
    }
}

TEST(PiezoScanFacade, ShiftOfTwoExposuresIsTheHistogramEstimateAndFillsItsTable)
{
    Facade f;
    Exposure a = Render(Scene(), kSize, kSize, 0, 0);
    // The shifts differ in size and sign between x and y, so results handed back in swapped order
    // would not match.
    Exposure b = Render(Scene(), kSize, kSize, 0.5, -0.25);
    int ints[7] = {100, 500, 0, 80, 0, 1, 0};
    double doubles[4] = {0, 255, 0, 255};
    f.piezo->SetParameter(11001, ints, doubles);
    CBereich_Offset region = MeasureRegion();
    double dx = 0.0;
    double dy = 0.0;
    ASSERT_EQ(f.piezo->BildAbstandMessen(11004, &region, &a.plane, &b.plane, &dx, &dy), 0);
    // The direct object gets the same raw interface, parameters and region as the facade call.
    // Both run the same calculation, hence the exact comparison below instead of a tolerance.
    DistanceScanImage004 direct(f.raw.get());
    direct.SetParameter(ints, doubles);
    double wantX = 0.0;
    double wantY = 0.0;
    direct.DistanceMeasure(&region, &a.plane, &b.plane, wantX, wantY);
    EXPECT_EQ(dx, wantX);
    EXPECT_EQ(dy, wantY);
    // The measurement is counted in the table of its own mode. Id 0 leads to a different table,
    // which stays empty.
    EXPECT_GE(f.piezo->GetTimeTable(11004)->count, 1);
    EXPECT_EQ(f.piezo->GetTimeTable(0)->count, 0);
    EXPECT_NE(f.piezo->GetTimeTable(0), f.piezo->GetTimeTable(11004));
}

TEST(PiezoScanFacade, AbortReturnsFiveAndRestoresTheRawCallback)
{
    Facade f;
    // The raw and the piezo interface get different callbacks, so the read at the end tells
    // whether the raw one has its own back after the aborted step.
    void* quiet[2] = {reinterpret_cast<void*>(&Quiet), nullptr};
    f.raw->SetZeigerParameter(1002, quiet);
    void* abort[2] = {reinterpret_cast<void*>(&Abort), nullptr};
    f.piezo->SetZeigerParameter(1002, abort);
    int modulus[1] = {1};
    f.piezo->SetParameter(1003, modulus, nullptr);
    Exposure a = Render(Scene(), kSize, kSize, 0, 0);
    // Both exposures are the same plane although the positions differ by 0.5 px. The measured
    // values do not matter, since the step is to end with 5, the abort code.
    CI2Matrix exposures[2] = {a.plane, a.plane};
    PiezoPxlPos positions[2] = {{100, 100, 0, 0}, {130, 100, 0.5, 0}};
    PiezoPxlPos measured[2];
    double work[2] = {};
    CBereich_Offset region = MeasureRegion();
    EXPECT_EQ(f.piezo->KalibrierungsSchritt(11004, &region, 2, 1, exposures, positions, measured, work), 5);
    void* after[2] = {};
    f.raw->GetZeigerParameter(1002, after);
    EXPECT_EQ(after[0], reinterpret_cast<void*>(&Quiet));
}

TEST(PiezoScanFacade, ParameterRecordsUnderTheFacadeKey)
{
    Facade f;
    std::unique_ptr<ProzessPrmListe> list(CreateProzessPrmListe());
    f.piezo->ExportParameterSatz(11001, 3, list.get());
    // Exporting the same id and number again replaces the record, so the count below is 1, not 2.
    f.piezo->ExportParameterSatz(11001, 3, list.get());
    // Another id under the same number 3 must not be counted when the numbers of 11001 are asked
    // for.
    f.piezo->ExportParameterSatz(15001, 3, list.get());
    int count = -1;
    int numbers[4] = {};
    f.piezo->GetParameterSatzNummern(11001, 4, &count, numbers, list.get());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 3);
    ProzessPrm record;
    // A record is found by three ints: the fixed 7, the parameter id and the set number. Changing
    // this layout would make records in existing lists unfindable.
    const int key[3] = {7, 11001, 3};
    ASSERT_EQ(list->FindPrmByKey(3, key, record), 0);
    EXPECT_EQ(record.iPrmLen, 7);
    EXPECT_EQ(record.dPrmLen, 4);
    f.piezo->EntferneParameterSatz(11001, 3, list.get());
    f.piezo->GetParameterSatzNummern(11001, 4, &count, numbers, list.get());
    EXPECT_EQ(count, 0);

    // A record shorter than the set it claims to be is not read.
    const int shortInts[3] = {1, 2, 3};
    // Set number 5 matches the import below, so the record is found and has to be refused for its
    // length: it has 3 ints where set 11001 needs 7.
    const int shortKey[3] = {7, 11001, 5};
    ProzessPrm shortRecord;
    shortRecord.Init(3, shortKey, 3, shortInts, 4, nullptr, "ID_PIEZO_SCAN_KALIB_PRM");
    list->AddPrm(shortRecord);
    f.piezo->ImportAlleParameterSaetze(list.get(), 5);
    int ints[20] = {};
    f.piezo->GetParameter(11001, ints, nullptr);
    // 100 is the default of the first value. Had the short record been read, its leading 1 would
    // stand here.
    EXPECT_EQ(ints[0], 100);
    // A full record is taken.
    int set[20] = {42, 1000, 10, 100, 1, 2, 1};
    double doubles[20] = {0, 200, 0, 200};
    f.piezo->SetParameter(11001, set, doubles);
    f.piezo->ExportAlleParameterSaetze(list.get(), 6);
    // The object's own value is overwritten with 7 after the export, so the 42 read back can only
    // come from the list.
    set[0] = 7;
    f.piezo->SetParameter(11001, set, doubles);
    f.piezo->ImportParameterSatz(11001, 6, list.get());
    f.piezo->GetParameter(11001, ints, nullptr);
    EXPECT_EQ(ints[0], 42);
}

TEST(PiezoScanFacade, AssemblyModesPassCameraDataChecksOn)
{
    Facade f;
    // The exposure is filled with 9 and the planes start at 0, so any sample placed in spite of
    // the refused Bayer code 5 would show up in the check at the end.
    OwnedPlane exposure(8, 8, 9);
    OwnedPlane p[4] = {{8, 8}, {8, 8}, {8, 8}, {8, 8}};
    RGBScanPosition pos(0, 0, 2, 2);
    EXPECT_EQ(
        f.piezo->AssembleSchritt2(15002, 5, &pos, &exposure.plane, &p[0].plane, &p[1].plane, &p[2].plane, &p[3].plane),
        1);
    // A period of 7 × 7 has 49 sub-positions, more than the 40 that the balance accepts.
    RGBScanPosition wide(0, 0, 7, 7);
    EXPECT_NE(f.piezo->ScanAbgleich(15002, &wide, 50, 16383, &p[0].plane, &p[1].plane, &p[2].plane, &p[3].plane), 0);
    for (const OwnedPlane& plane : p)
        EXPECT_TRUE(std::all_of(plane.samples.begin(), plane.samples.end(), [](uint16_t v) { return v == 0; }));
}

TEST(CCSC, VersionsAndTheirOwnSet)
{
    CCSC_Piezo step;
    int v[3] = {};
    // These three calls return 1, whereas the facade's GetVersion and GetLastError return 0 and
    // CalibrationStep returns 0 on success. Callers cannot use one success test for all of them.
    EXPECT_EQ(step.GetVersion(v[0], v[1], v[2]), 1);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 14, 3}));
    EXPECT_EQ(step.GetLastError(), 1);
    // The step keeps its own set and hands it to its facade here. The expected values start with
    // 30 and 1000, unlike the facade defaults 100 and 10000, so they prove the transfer.
    EXPECT_EQ(step.UpdateParameterToInterface(), 1);
    int ints[20] = {};
    double doubles[20] = {};
    step.Facade()->GetParameter(11001, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 7), (std::vector<int>{30, 1000, 10, 100, 1, 2, 1}));
    EXPECT_EQ(std::vector<double>(doubles, doubles + 4), (std::vector<double>{0.0, 255.0, 0.0, 255.0}));
    step.Facade()->GetParameter(1999, ints, doubles);
    EXPECT_EQ(ints[0], 16383);
}

// A scan of one scene, exposure (i, j) with its content moved by (i / 3, j / 3) px; large
// enough for the step's strict edge tolerance.
struct Grid {

    // With shifted false only one exposure is rendered and every buffer points to it, which keeps
    // large grids cheap. The targets still grow by 1/3 px per column and row.
    Grid(int nx_, int ny_, bool shifted, int size_) : nx(nx_), ny(ny_), size(size_)
    {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (shifted || shots.empty())
                    shots.push_back(
                        Render(Scene(), size, size, shifted ? i / 3.0 : 0, shifted ? j / 3.0 : 0));
                // shots may grow after this pointer is taken. It stays valid only as long as
                // moving an Exposure hands over its sample buffer instead of copying it.
                buffers.push_back(shots.back().samples.data());
                piezoX.push_back(60 + 40 * i);
                piezoY.push_back(60 + 40 * j);
                targetX.push_back(i / 3.0);
                targetY.push_back(j / 3.0);
            }
        const size_t n = buffers.size();
        // The −1 marks outputs that a run leaves unwritten; no piezo position or target of the
        // grid is negative.
        newX.assign(n, -1);
        newY.assign(n, -1);
        measuredX.assign(n, -1.0);
        measuredY.assign(n, -1.0);
    }
    int Run(CCSC_Piezo& step)
    {
        CBereich_Offset region;
        region.Init2(8, 8, size - 9, size - 9, 0);
        // The four outputs come last, the new piezo positions before the measured pixel positions.
        // They must hold nx * ny entries each.
        return step.CalibrationStep(&region, nx, ny, size, size, buffers.data(), piezoX.data(), piezoY.data(),
                                    targetX.data(), targetY.data(), newX.data(), newY.data(), measuredX.data(),
                                    measuredY.data());
    }
    int nx, ny, size;
    std::vector<Exposure> shots;
    std::vector<unsigned short*> buffers;
    std::vector<int> piezoX, piezoY, newX, newY;
    std::vector<double> targetX, targetY, measuredX, measuredY;
};

TEST(CCSC, CalibrationStepMeasuresTheGridAndCorrectsThePiezoPositions)
{
    // Piezo steps of 40 units per 1/3 px make 120 units per pixel, so the 15 units allowed for the
    // new positions below equal 0.125 px.
    Grid grid(3, 3, true, 256);
    CCSC_Piezo step;
    ASSERT_EQ(grid.Run(step), 0);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_NEAR(grid.measuredX[k], grid.targetX[k], 0.15) << k;
        EXPECT_NEAR(grid.measuredY[k], grid.targetY[k], 0.15) << k;
        // Measured where it was meant to land: the piezo position barely moves.
        EXPECT_NEAR(grid.newX[k], grid.piezoX[k], 15) << k;
        EXPECT_NEAR(grid.newY[k], grid.piezoY[k], 15) << k;
    }
}

TEST(CCSC, AbortedStepStillWritesItsOutputs)
{
    Grid grid(2, 1, true, 128);
    CCSC_Piezo step;
    // The context needs more than 32 bits. Cut to 0x23456789 on its way, it would not match, the
    // callback would return 0 and the step would not abort. The unary plus turns the lambda into a
    // plain function pointer, which the cast requires.
    step.SetProgressFunction_mC(reinterpret_cast<void*>(+[](int, int, intptr_t context) {
                                    return context == static_cast<intptr_t>(0x123456789ULL) ? 1 : 0;
                                }),
                                1, 0x123456789UL);
    EXPECT_EQ(grid.Run(step), 5);
    for (size_t k = 0; k < 2; ++k) {
        // After an abort the outputs hold the inputs: the old piezo positions and the target
        // pixels, not the −1 from the constructor.
        EXPECT_EQ(grid.newX[k], grid.piezoX[k]);
        EXPECT_EQ(grid.measuredX[k], grid.targetX[k]);
    }
}

TEST(CCSC, CalibrationGridIsSizedFromTheScan)
{
    // 120 exposures, more than a fixed table of 100 would hold.
    Grid grid(12, 10, false, 96);
    CCSC_Piezo step;
    // Small exposures: a looser edge test finds enough edge pixels in them.
    step.ints[0] = 100;
    step.ints[1] = 300;
    EXPECT_EQ(grid.Run(step), 0);
    // Entry 119 is column 11 of row 9 with a target of 11/3 ≈ 3.67 px, but all exposures are the
    // same image. A value near 0 shows that it was measured and not copied from the target.
    EXPECT_NEAR(grid.measuredX[119], 0.0, 0.15);
    // A grid without exposures is refused with 9, the code also returned for too few edge pixels.
    Grid empty(0, 0, false, 96);
    EXPECT_EQ(empty.Run(step), 9);
}

TEST(CCSC, AssemblyStepsAdoptTheCallersPlanes)
{
    CCSC_Assemble assemble;
    std::vector<uint16_t> p1(64, 5), p2(64, 5), p4(64, 5);
    assemble.SetAssembleMatrizen(8, 8, p1.data(), p2.data(), p4.data());
    // The planes were filled with 5 and are cleared through the pointers passed in. The object
    // works on the caller's memory, so the vectors must not be resized or destroyed while it
    // writes.
    EXPECT_EQ(assemble.InitAssemble(0), 0);
    for (const auto* p : {&p1, &p2, &p4})
        EXPECT_TRUE(std::all_of(p->begin(), p->end(), [](uint16_t v) { return v == 0; }));

    // The mirrored step places red at (3, 2) for the position (0, 1) of a 4 × 4 period.
    std::vector<uint16_t> q[4] = {std::vector<uint16_t>(256), std::vector<uint16_t>(256), std::vector<uint16_t>(256),
                                  std::vector<uint16_t>(256)};
    assemble.SetAssembleMatrizen(16, 16, q[0].data(), q[1].data(), q[2].data(), q[3].data());
    assemble.InitAssemble(0);
    std::vector<uint16_t> exposure(16, 0);
    exposure[0] = 700;
    // Mirroring counts from the far end of the period: 4 − 1 − 0 = 3 across and 4 − 1 − 1 = 2
    // down.
    RGBScanPosition pos(0, 1, 4, 4);
    ASSERT_EQ(assemble.AssembleStep2i(&pos, 4, 4, exposure.data()), 0);
    EXPECT_EQ(q[0][2 * 16 + 3], 700);
    int width = 0;
    int height = 0;
    unsigned short* b[4] = {};
    assemble.GetAssembleMatrizen(width, height, b[0], b[1], b[2], b[3]);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(b[2], q[2].data());
}

TEST(CCSC, ScanRunsThroughEveryOutput)
{
    // A 2 × 2 scan of 64 × 48 planes: assembled, balanced and output in place and into buffers.
    const Scene scene;
    std::vector<Exposure> shots;
    const int positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& p : positions)
        shots.push_back(Render(scene, 64, 48, -0.5 * p[0], -0.5 * p[1], 1.0, 1));
    for (const bool filtered : {false, true}) {
        for (const bool buffers : {false, true}) {
            // In-place output overwrites the planes, so each of the four combinations starts from
            // a new object and freshly assembled planes.
            CCSC_Assemble assemble;
            std::vector<uint16_t> planes[5];
            for (auto& plane : planes)
                plane.assign(64 * 48, 0);
            assemble.SetAssembleMatrizen(64, 48, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(),
                                         planes[4].data());
            // Clearing comes after the planes are set and before the first placement; run later,
            // it would wipe samples already placed.
            assemble.InitAssemble(0);
            for (int k = 0; k < 4; ++k) {
                RGBScanPosition pos(positions[k][0], positions[k][1], 2, 2);
                ASSERT_EQ(assemble.AssembleStep3(&pos, 64, 48, shots[k].samples.data()), 0);
            }
            // One mean per sub-position, 2 × 2 = 4, for each of four planes. The last one exceeds
            // 1000 only if the fourth exposure arrived too.
            double m[4][4] = {};
            EXPECT_EQ(assemble.EvaluateScanStatistik(4, m[0], m[1], m[2], m[3]), 0);
            EXPECT_GT(m[0][3], 1000.0);
            EXPECT_EQ(assemble.ScanBalance(), 0);
            CBereich region;
            // The corners are inclusive: 59 − 4 + 1 = 56 columns and 43 − 4 + 1 = 40 rows, the
            // size of the buffers.
            region.Init(4, 4, 59, 43);
            std::vector<uint16_t> out[3] = {std::vector<uint16_t>(56 * 40), std::vector<uint16_t>(56 * 40),
                                            std::vector<uint16_t>(56 * 40)};
            int result = 0;
            if (buffers)
                result = filtered ? assemble.ScanOutputWithFilter(&region, 56, 40, out[0].data(), out[1].data(),
                                                                  out[2].data())
                                  : assemble.ScanOutput(&region, 56, 40, out[0].data(), out[1].data(), out[2].data());
            else
                result = filtered ? assemble.ScanOutputWithFilter(&region) : assemble.ScanOutput(&region);
            EXPECT_EQ(result, 0) << filtered << buffers;
            // Grey scene: the output's green follows the scene near the centre.
            const uint16_t green = buffers ? out[1][20 * 56 + 28] : planes[1][24 * 64 + 32];
            // Both reads mean the same pixel: row 20, column 28 of a buffer is row 24, column 32
            // of the plane, since the region starts at (4, 4).
            EXPECT_NEAR(green, scene.Value(32, 24), 600) << filtered << buffers;
        }
    }
}

} // namespace
