/*
 * Tests a facade that applies colour matrices to three image planes and to single triples, and
 * keeps the matrices as named parameter sets. Most tests set a matrix, run a transform and compare
 * the planes with a kernel called directly or with values worked out by hand; LoggedStep reads
 * from the time table which kernel ran. Further tests cover the monitor matrix multiplied onto the
 * sets, models with two matrices, export and import through a record list, colour temperature and
 * copying. Matrices are set before a transform, as it uses the active one.
 */
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/CTimeTable.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/colour/RGBErweiterung.h"
#include "imaging/colour/RobertsonTemperatur.h"
#include "imaging/development/FarbTransformation_3x3.h"
#include "tests/imaging/colour/ColourTransformFixture.h"

namespace {

using Facade = ZaleqFarbtransformationsInterface1;

// Each row adds up to 1, so equal channels stay equal: 100, 100, 100 maps onto itself.
const DMatrix kMixing = MatrixOf(3, 3, {1.6, -0.4, -0.2, -0.3, 1.5, -0.2, -0.1, -0.5, 1.6});
const DMatrix kSwapRB = MatrixOf(3, 3, {0, 0, 1, 0, 1, 0, 1, 0, 0});

// Name of the kernel that the latest transform logged. A transform leaves "Start" and one step in
// the table, so an entry from an earlier call would break the count of 2.
std::string LoggedStep(Facade& f)
{
    const CTimeTable* t = f.GetTimeTable();
    EXPECT_EQ(t->count, 2);
    EXPECT_STREQ(t->names[0], "Start");
    return t->names[1];
}

TEST(ColourTransformFacade, FreshFacadeClampsOnlyAndNamesEachKernel)
{
    Facade f;
    int v[3] = {};
    f.GetVersion(v[0], v[1], v[2]);
    EXPECT_EQ((std::array<int, 3>{v[0], v[1], v[2]}), (std::array<int, 3>{1, 2, 0}));
    const char* names[] = {"FarbTransformationInt_3x3", "FarbTransformationEinfach_3x3",
                           "FarbTransformationDouble_3x3", "FarbTransformationFloat_3x3"};
    // The type is the index into names. A new facade acts as the identity, so values change only
    // where they exceed the maximum: 5000 and 4096 become 4095.
    for (int type = 0; type < 4; ++type) {
        FacadePlanes p(1, 3);
        p.r = {0, 4095, 5000};
        p.g = {1, 2, 3};
        p.b = {4096, 7, 8};
        EXPECT_EQ(f.TransformationBild(&p.p1, &p.p2, &p.p3, 4095, type), 0);
        EXPECT_EQ(p.r, (std::vector<std::uint16_t>{0, 4095, 4095})) << type;
        EXPECT_EQ(p.b, (std::vector<std::uint16_t>{4095, 7, 8})) << type;
        EXPECT_EQ(LoggedStep(f), names[type]);
    }
}

TEST(ColourTransformFacade, KernelTypesRunTheKernelsWithTheActiveMatrix)
{
    Facade f;
    DMatrix c = kMixing;
    f.SetPCSMatrix(1, &c);
    FacadePlanes p(16, 16);
    p.Random(16383, 3);
    // Copied before the transform, since both the facade and the kernel overwrite their input.
    FacadePlanes expected = p;
    f.TransformationBild(&p.p1, &p.p2, &p.p3, 16383, 0);
    FarbTransformationInt_3x3(16383, kMixing.data, 16, 16, expected.r.data(), expected.g.data(), expected.b.data());
    EXPECT_TRUE(p == expected);
}

TEST(ColourTransformFacade, ExpansionModelTakesTheGenericPath)
{
    Facade f;
    // Six terms per channel: the colour itself and a small share of one further term, terms 3, 4
    // and 5 for the first, second and third row.
    DMatrix c = MatrixOf(3, 6, {1, 0, 0, 0.001, 0, 0, 0, 1, 0, 0, 0.002, 0, 0, 0, 1, 0, 0, -0.001});
    f.SetPCSMatrix(5, &c);
    FacadePlanes p(2, 3);
    p.Random(4000, 9);
    const FacadePlanes input = p;
    // The type has no influence here. Even 0 to 3, which select 3×3 kernels for a plain matrix,
    // end in the generic path.
    for (const int type : {0, 1, 2, 3, 7}) {
        FacadePlanes q = input;
        f.TransformationBild(&q.p1, &q.p2, &q.p3, 4095, type);
        EXPECT_EQ(LoggedStep(f), "Transformation00") << type;
        for (std::size_t i = 0; i < q.r.size(); ++i) {
            double x = 0, y = 0, z = 0;
            f.TransformationTripel(input.r[i], input.g[i], input.b[i], x, y, z, 0);
            RGBErweiterung003 rule;
            double terms[6];
            rule.UpdateVektor(double(input.r[i]), double(input.g[i]), double(input.b[i]), terms);
            EXPECT_DOUBLE_EQ(x, terms[0] + 0.001 * terms[3]);
            // The triple form returns the exact double, while the image form drops the fraction
            // and limits the value to the maximum.
            EXPECT_EQ(q.r[i], std::min(4095, static_cast<int>(x)));
            EXPECT_EQ(q.g[i], std::min(4095, static_cast<int>(y)));
        }
    }
    // Inverse and white-balanced transforms do nothing with an expansion model.
    FacadePlanes q = input;
    const double white[3] = {1, 0.5, 0.5};
    f.InverseTransformation(&q.p1, &q.p2, &q.p3, 4095, 2);
    f.TransformationMitWeiss(&q.p1, &q.p2, &q.p3, 4095, white, 0);
    f.TransformationMitWeissOffset(&q.p1, &q.p2, &q.p3, 4095, white, 10, 0);
    EXPECT_TRUE(q == input);
}

TEST(ColourTransformFacade, SetsWithoutAModelLeaveOutputsUnchanged)
{
    Facade f;
    double x = 1, y = 2, z = 3;
    f.TransformationTripel(10, 20, 30, x, y, z, 0);
    f.TransformationTripelRG(10, 20, 30, x, y, z, 0);
    // The start values 1, 2 and 3 add up to 6, so an output reset to 0 would be noticed.
    EXPECT_EQ(x + y + z, 6);
    double T = 7, tint = 8;
    f.GetFarbtemperatur(1, 1, 1, T, tint, 0);
    EXPECT_EQ(T + tint, 15);
    FacadePlanes p(1, 2);
    p.r = {5000, 1};
    const FacadePlanes input = p;
    // Type 9 runs no kernel, so 5000 is not even limited to 4095 as it is with types 0 to 3.
    f.TransformationBild(&p.p1, &p.p2, &p.p3, 4095, 9);
    EXPECT_TRUE(p == input);
}

TEST(ColourTransformFacade, WhiteGainsScaleTheColumns)
{
    Facade f;
    const double white[3] = {0.5, 1.0, 0.25};
    FacadePlanes p(1, 1);
    p.r = {100};
    p.g = {100};
    p.b = {100};
    // The gains are the reciprocals of the white: 100 becomes 100 / 0.5 = 200, 100 and 100 / 0.25
    // = 400.
    f.TransformationMitWeiss(&p.p1, &p.p2, &p.p3, 4095, white, 2);
    EXPECT_EQ(LoggedStep(f), "FarbTransformationDouble_3x3");
    EXPECT_EQ((std::array<int, 3>{p.r[0], p.g[0], p.b[0]}), (std::array<int, 3>{200, 100, 400}));

    // Another type clips each channel at max · white / w before the gains.
    FacadePlanes s(1, 1);
    s.r = {4095};
    s.g = {4095};
    s.b = {4095};
    f.TransformationMitWeiss(&s.p1, &s.p2, &s.p3, 4095, white, 9);
    EXPECT_EQ(LoggedStep(f), "FarbTransformationInt_3x3mG");
    // The clip levels are cut to whole numbers before the gain: 4095 · 0.5 gives 2047 and then
    // 4094, and 4095 · 0.25 gives 1023 and then 4092.
    EXPECT_EQ((std::array<int, 3>{s.r[0], s.g[0], s.b[0]}), (std::array<int, 3>{4094, 4095, 4092}));
}

TEST(ColourTransformFacade, OffsetFormsRunTheOffsetKernels)
{
    Facade f;
    DMatrix c = kMixing;
    f.SetPCSMatrix(0, &c);
    const double white[3] = {0.8, 1.0, 0.6};
    double a[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A gain belongs to an input channel, so it scales a column and not a row.
            a[row * 3 + col] = kMixing.data[row * 3 + col] * (1.0 / white[col]);
        }
    }
    // The fractions are dropped: the levels are 13106, 16383 and 9829.
    const FarbClipLevels clips{int(16383 * 0.8), 16383, int(16383 * 0.6)};
    std::vector<short> lut(16384);
    for (int i = 0; i < 16384; ++i) {
        // i * 3 reaches 49149, which does not fit a short. The kernels read the same bits as
        // unsigned short, where the value is 49149 again.
        lut[static_cast<std::size_t>(i)] = static_cast<short>(i * 3);
    }
    FacadePlanes input(8, 8);
    input.Random(16383, 4);
    struct Case {
        int mode;
        bool withLut;
        const char* name;
    };
    // Mode 0 selects the kernel without clip levels, the modes 1 and 2 the one with them. A table
    // does not change the logged name, so the planes are compared too.
    for (const Case c2 : {Case{0, false, "FarbTransformationInt_3x3mO"}, Case{1, false, "FarbTransformationInt_3x3mOmG"},
                          Case{0, true, "FarbTransformationInt_3x3mO"}, Case{2, true, "FarbTransformationInt_3x3mOmG"}}) {
        FacadePlanes got = input;
        FacadePlanes expected = input;
        unsigned short* e[3] = {expected.r.data(), expected.g.data(), expected.b.data()};
        const auto* table = reinterpret_cast<const unsigned short*>(lut.data());
        if (c2.withLut) {
            f.TransformationMitWeissOffsetLut(&got.p1, &got.p2, &got.p3, 16383, white, 64, lut.data(), c2.mode);
            if (c2.mode == 0) {
                FarbTransformationInt_3x3mOLut(64, 16383, a, 8, 8, e[0], e[1], e[2], table);
            } else {
                FarbTransformationInt_3x3mOmGLut(64, clips, a, 8, 8, e[0], e[1], e[2], table);
            }
        } else {
            f.TransformationMitWeissOffset(&got.p1, &got.p2, &got.p3, 16383, white, 64, c2.mode);
            if (c2.mode == 0) {
                FarbTransformationInt_3x3mO(64, 16383, a, 8, 8, e[0], e[1], e[2]);
            } else {
                FarbTransformationInt_3x3mOmG(64, clips, a, 8, 8, e[0], e[1], e[2]);
            }
        }
        EXPECT_EQ(LoggedStep(f), c2.name);
        EXPECT_TRUE(got == expected) << c2.name << " lut " << c2.withLut;
    }
}

TEST(ColourTransformFacade, InverseUndoesTheMatrix)
{
    Facade f;
    // No coefficient is negative and each row adds up to 1, so inputs drawn up to 8000 stay well
    // below 16383. A clipped value could not be recovered by the inverse.
    DMatrix c = MatrixOf(3, 3, {0.9, 0.1, 0, 0.05, 0.9, 0.05, 0, 0.2, 0.8});
    f.SetPCSMatrix(0, &c);
    FacadePlanes p(4, 4);
    p.Random(8000, 2);
    const FacadePlanes input = p;
    f.TransformationBild(&p.p1, &p.p2, &p.p3, 16383, 2);
    f.InverseTransformation(&p.p1, &p.p2, &p.p3, 16383, 2);
    EXPECT_EQ(LoggedStep(f), "FarbTransformationDouble_3x3");
    for (std::size_t i = 0; i < p.r.size(); ++i) {
        // Both passes return whole numbers, and the inverse enlarges the rounding of the first,
        // hence the tolerance of 2.
        EXPECT_NEAR(p.r[i], input.r[i], 2);
        EXPECT_NEAR(p.b[i], input.b[i], 2);
    }
}

TEST(ColourTransformFacade, ParameterNamesAndIds)
{
    Facade f;
    int id = 0;
    f.GetParameterIdFromName(id, "ID_XYZI_PRM");
    EXPECT_EQ(id, 7000);
    f.GetParameterIdFromName(id, "ID_NONE");
    EXPECT_EQ(id, -1);
    char name[256];
    f.GetDefaultParameterName(4711, name);
    EXPECT_STREQ(name, "ID_UNBEKANNT_PRM");
    // Names are cut to 255 characters, which with the terminator fills the 256-byte buffer below.
    f.SetParameterName(3000, std::string(300, 'n').c_str());
    f.GetParameterName(3000, name);
    EXPECT_EQ(std::string(name), std::string(255, 'n'));
    // A null name brings back the default name.
    f.SetParameterName(3000, nullptr);
    f.GetParameterName(3000, name);
    EXPECT_STREQ(name, "ID_PCS_RG_PRM");
    int ids[8] = {};
    int n = 0;
    // The second argument is filled with the number of ids written. Asking for seven succeeds,
    // eight exceeds the known ids and returns 0, and three returns the first three.
    EXPECT_EQ(f.GetParameterIdListe(7, n, ids), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(ids[6], 7000);
    EXPECT_EQ(f.GetParameterIdListe(8, n, ids), 0);
    EXPECT_EQ(f.GetParameterIdListe(3, n, ids), 1);
    EXPECT_EQ(n, 3);
}

TEST(ColourTransformFacade, MonitorMatrixMultipliesWhatIsHandedIn)
{
    Facade f;
    const int monitorHeader[3] = {3, 3, 1};
    // The monitor matrix is set first; the matrix handed in afterwards is multiplied by it to give
    // the active one.
    f.SetParameter(1000, monitorHeader, kSwapRB.data);
    const int header[3] = {3, 3, 0};
    f.SetParameter(2000, header, kMixing.data);
    DMatrix active;
    f.GetPCSMatrix(&active);
    // Mon · C with Mon swapping the first and last rows.
    EXPECT_EQ(active.data[0], kMixing.data[6]);
    EXPECT_EQ(active.data[8], kMixing.data[2]);
    int got[3] = {};
    double values[9] = {};
    // Returns the matrix as it was handed in, without the monitor factor, so writing it back does
    // not apply that factor twice.
    f.GetParameter(2000, got, values);
    EXPECT_EQ(got[2], 0);
    EXPECT_EQ(values[0], kMixing.data[0]);
    EXPECT_EQ(values[6], kMixing.data[6]);
    int ints = 0, doubles = 0;
    f.GetParameterLen(2000, ints, doubles);
    EXPECT_EQ(ints + doubles, 12);
    f.GetParameterLen(3000, ints, doubles);
    // A set with two matrices: 22 fits four header values and two matrices of nine.
    EXPECT_EQ(ints + doubles, 22);
    // An unknown id leaves both lengths alone, so the 22 from the call before is still there.
    f.GetParameterLen(99, ints, doubles);
    EXPECT_EQ(ints + doubles, 22);
    f.GetParameter(1000, got, values);
    EXPECT_EQ(got[2], 1);
}

TEST(ColourTransformFacade, TwoMatrixModelsChooseTheirMatrix)
{
    Facade f;
    DMatrix first = kMixing;
    DMatrix second = kSwapRB;
    f.SetPCSRGMatrizen(0, &first, &second, 0);
    double x = 0, y = 0, z = 0;
    // With equal red and green the first matrix applies: 160 − 40 − 10 = 110. One more in red
    // selects the second, which puts the blue 50 into x.
    f.TransformationTripelRG(100, 100, 50, x, y, z, 0);
    EXPECT_DOUBLE_EQ(x, 1.6 * 100 - 0.4 * 100 - 0.2 * 50);
    f.TransformationTripelRG(101, 100, 50, x, y, z, 0);
    EXPECT_DOUBLE_EQ(x, 50);
    FacadePlanes p(1, 2);
    p.r = {100, 99};
    p.g = {100, 100};
    p.b = {50, 50};
    f.TransformationRG(&p.p1, &p.p2, &p.p3, 4095, 0);
    EXPECT_EQ(LoggedStep(f), "FarbTransformationIntRG_3x3");
    // At red equal to green the integer kernel takes the second matrix, unlike the triple form
    // above, which took the first.
    EXPECT_EQ(p.r[0], 50);
    // Coefficients are scaled by 1024 and cut: 1.6 becomes 1638, 0.4 becomes 409 and 0.2 becomes
    // 204. The sum 111062 shifted right by 10 is 108.
    EXPECT_EQ(p.r[1], (1638 * 99 - 409 * 100 - 204 * 50) >> 10);

    f.SetPCSBGMatrizen(6, &first, &second, 0);
    FacadePlanes q(1, 1);
    f.TransformationBG(&q.p1, &q.p2, &q.p3, 4095, 0);
    EXPECT_EQ(LoggedStep(f), "Transformation00BG");
}

TEST(ColourTransformFacade, ContinuityAlignsTheFreeColumn)
{
    Facade f;
    DMatrix c1 = MatrixOf(3, 3, {1, 0, 0.4, 0, 1, 0, 0, 0, 1});
    DMatrix c2 = MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    f.AngleichenMatrizen(2, &c1, &c2);
    // In the first row column 2 holds 0.4 and 0, and both become the mean 0.2. Half of each change
    // goes to each of the other two columns, so the row sums stay 1.4 and 1.
    EXPECT_DOUBLE_EQ(c1.data[0], 1.1);
    EXPECT_DOUBLE_EQ(c1.data[1], 0.1);
    EXPECT_DOUBLE_EQ(c1.data[2], 0.2);
    EXPECT_DOUBLE_EQ(c2.data[0], 0.9);
    EXPECT_DOUBLE_EQ(c2.data[1], -0.1);
    EXPECT_DOUBLE_EQ(c2.data[2], 0.2);

    // Flag 1 on the RG set aligns column 2 of the active pair; the copies handed in stay.
    DMatrix a = MatrixOf(3, 3, {1, 0, 0.4, 0, 1, 0, 0, 0, 1});
    DMatrix b = MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    f.SetPCSRGMatrizenMitMonitor(0, &a, &b, 1);
    DMatrix active1, active2, kept1, kept2;
    f.GetPCSRGMatrizen(&active1, &active2);
    int model = -1;
    f.GetPCSRGMatrizenOhneMonitor(model, &kept1, &kept2);
    // The alignment reaches the active pair, while the pair kept without the monitor still holds
    // 0.4.
    EXPECT_DOUBLE_EQ(active1.data[2], 0.2);
    EXPECT_DOUBLE_EQ(kept1.data[2], 0.4);
    EXPECT_EQ(model, 1);
}

TEST(ColourTransformFacade, ExportAndImportRestoreEverySet)
{
    Facade f;
    DMatrix mon = kSwapRB;
    f.SetMonitorMatrix(0, &mon);
    DMatrix c = MatrixOf(3, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    f.SetPCSMatrixMitMonitor(5, &c);
    DMatrix c1 = kMixing, c2 = kSwapRB;
    f.SetPCSRGMatrizenMitMonitor(1, &c1, &c2, 1);
    // The pair is handed in the other way round than for RG, so records mixed up between the two
    // sets would differ.
    f.SetPCSBGMatrizenMitMonitor(2, &c2, &c1, 0);
    f.SetPCSRBMatrizenMitMonitor(0, &c1, &c1, 0);
    DMatrix xyz = kMixing;
    f.SetXYZMatrix(0, &xyz);
    f.SetXYZIMatrix(8, &c);
    f.SetParameterName(6000, "camera XYZ");

    ProzessPrmListe2 list;
    f.ExportAlleParameterSaetze(&list, 42);
    // One record for each of the seven ids, all under the set number 42.
    EXPECT_EQ(list.count, 7);
    const int key[3] = {1, 4000, 42};
    ProzessPrm record;
    ASSERT_EQ(list.FindPrmByKey(3, key, record), 0);
    EXPECT_EQ(record.iPrmLen, 4);
    EXPECT_EQ(record.dPrmLen, 18);
    EXPECT_STREQ(record.name, "ID_PCS_BG_PRM");

    Facade g;
    g.ImportAlleParameterSaetze(&list, 42);
    for (const int id : {1000, 2000, 3000, 4000, 5000, 6000, 7000}) {
        // Zeroed on both sides, so that positions a shorter set does not fill compare equal.
        int fi[4] = {}, gi[4] = {};
        double fd[36] = {}, gd[36] = {};
        f.GetParameter(id, fi, fd);
        g.GetParameter(id, gi, gd);
        EXPECT_EQ(std::vector<int>(fi, fi + 4), std::vector<int>(gi, gi + 4)) << id;
        EXPECT_EQ(std::vector<double>(fd, fd + 36), std::vector<double>(gd, gd + 36)) << id;
        char fn[256], gn[256];
        f.GetParameterName(id, fn);
        g.GetParameterName(id, gn);
        EXPECT_STREQ(fn, gn);
    }
    DMatrix fa, ga;
    f.GetPCSMatrix(&fa);
    g.GetPCSMatrix(&ga);
    // The active matrix contains the monitor factor, so equality shows that the import also
    // rebuilt the product.
    EXPECT_EQ(std::vector<double>(fa.data, fa.data + 18), std::vector<double>(ga.data, ga.data + 18));

    int keys[4] = {};
    int n = 0;
    g.GetParameterSatzSchluessel(4000, 4, n, keys, &list);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(keys[0], 42);
    g.EntferneParameterSatz(4000, 42, &list);
    EXPECT_EQ(list.count, 6);
}

// A record from a file whose counts do not hold its matrices is not taken.
TEST(ColourTransformFacade, ShortRecordsAreNotImported)
{
    ProzessPrmListe2 list;
    const int key[3] = {1, 2000, 5};
    // The header announces 3×3, thus nine values, but the record holds four.
    const int header[3] = {3, 3, 0};
    const double values[4] = {9, 9, 9, 9};
    ProzessPrm record;
    record.Init(3, key, 3, header, 4, values, "short");
    list.AddPrm(record);
    const int wideKey[3] = {1, 6000, 5};
    // Here 100000 rows of 3 are announced against the same four values.
    const int wide[3] = {100000, 3, 0};
    record.Init(3, wideKey, 3, wide, 4, values, "wide");
    list.AddPrm(record);
    Facade f;
    f.ImportAlleParameterSaetze(&list, 5);
    char name[256];
    f.GetParameterName(2000, name);
    // The name "short" is not taken over either: a refused record leaves the whole set as it was.
    EXPECT_STREQ(name, "ID_PCS_PRM");
    DMatrix active;
    f.GetPCSMatrix(&active);
    EXPECT_EQ(active.data[0], 1);
    int model = -1;
    f.GetXYZMatrix(model, &active);
    EXPECT_EQ(active.cols, 3);
}

TEST(ColourTransformFacade, ColourTemperatureThroughTheXyzSets)
{
    Facade f;
    // With the identity in both sets, sensor values and XYZ are the same numbers and the results
    // can be compared directly.
    DMatrix identity = MatrixOf(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    f.SetXYZMatrix(0, &identity);
    f.SetXYZIMatrix(0, &identity);
    CIE_XYZ xyz;
    PlanckStrahlungsXYZTripelRobertson(5000, 3, &xyz);
    double T = 0, tint = 0;
    // The factor 50 must not matter, since a colour temperature depends on the ratios of the
    // components.
    f.GetFarbtemperatur(xyz.first * 50, xyz.second * 50, xyz.third * 50, T, tint, 0);
    EXPECT_NEAR(T, 5000, 1);
    EXPECT_NEAR(tint, 3, 0.1);
    double r = 0, g = 0, b = 0;
    f.GetPlanckTripel(r, g, b, 5000, 3, 0);
    // The triple comes back scaled so that its largest component is 1.
    const double largest = std::max({xyz.first, xyz.second, xyz.third});
    EXPECT_DOUBLE_EQ(r, xyz.first / largest);
    EXPECT_DOUBLE_EQ(b, xyz.third / largest);
}

TEST(ColourTransformFacade, CopiesAreIndependent)
{
    Facade f;
    // The three expansion columns are zero, so the model passes a triple through unchanged.
    DMatrix c = MatrixOf(3, 6, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    f.SetPCSMatrix(4, &c);
    Facade copy(f);
    DMatrix other = kSwapRB;
    // If the copy shared its matrix with f, the exchange of red and blue would now give 30 for x
    // instead of 10.
    f.SetPCSMatrix(0, &other);
    double x = 0, y = 0, z = 0;
    copy.TransformationTripel(10, 20, 30, x, y, z, 0);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(z, 30);
}

}  // namespace
