/*
 * Checks the ICC transform object against profiles that Little CMS builds. A test adds profiles in
 * order from the input end to the output end, calls Begin, and then transforms triples in the
 * range 0 … 1 or whole 16-bit planes in place. With no profile added, values pass through
 * unchanged; Reset empties the chain for new ones. The planes' samples live in vectors, and the
 * matrices handed to the object point at them.
 */
#include "imaging/colour/ICCProfileFarbtransformationsInterface1.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/base/CI2Matrix.h"

namespace {

using Icc = ICCProfileFarbtransformationsInterface1;

// A profile made by Little CMS, as the bytes of a file.
std::vector<unsigned char> Bytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only asks for the size; the second fills the buffer. The
    // profile is closed here, so a caller hands over its handle and must not use it again.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::vector<unsigned char> Srgb()
{
    return Bytes(cmsCreate_sRGBProfile());
}

std::vector<unsigned char> Lab()
{
    return Bytes(cmsCreateLab4Profile(nullptr));
}

std::vector<unsigned char> Gray()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    std::vector<unsigned char> bytes = Bytes(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

int Add(Icc& icc, const std::vector<unsigned char>& bytes, int intent = 0)
{
    return icc.AddXformSpeicher(bytes.data(), static_cast<unsigned>(bytes.size()), intent, 0, 0, 0);
}

struct Planes {
    Planes(int rows, int cols) : r(static_cast<std::size_t>(rows) * cols), g(r.size()), b(r.size())
    {
        p1.Init(rows, cols, r.data());
        p2.Init(rows, cols, g.data());
        p3.Init(rows, cols, b.data());
    }
    // Delegating binds the matrices to this object's own vectors. The assignments that follow keep
    // the element count, so the vectors need no new storage and p1, p2 and p3 stay valid; a copied
    // matrix would point into other.
    Planes(const Planes& other) : Planes(other.p1.rows, other.p1.cols)
    {
        r = other.r;
        g = other.g;
        b = other.b;
    }
    void Random(int max, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> sample(0, max);
        for (auto* plane : {&r, &g, &b}) {
            for (auto& v : *plane) {
                v = static_cast<uint16_t>(sample(rng));
            }
        }
    }
    std::vector<uint16_t> r, g, b;
    CI2Matrix p1, p2, p3;
};

TEST(IccTransform, FreshObjectAnswersAndRefusesNothing)
{
    std::unique_ptr<ICCProfileFarbtransformationsInterface> icc(CreateICCProfileFarbtransformationsInterface(0));
    EXPECT_EQ(icc->Begin(), 0);
    EXPECT_EQ(icc->Reset(), 0);
    int v[3] = {};
    icc->GetVersion(v[0], v[1], v[2]);
    EXPECT_EQ(v[0] * 100 + v[1] * 10 + v[2], 102);
    double x = 7, y = 8, z = 9;
    EXPECT_EQ(icc->TransformationTripel(0.1, 0.2, 0.3, x, y, z), 0);
    // 7 + 8 + 9: with no profile the outputs are not written.
    EXPECT_EQ(x + y + z, 24);
    Planes planes(1, 2);
    planes.r = {5, 6};
    EXPECT_EQ(icc->TransformationBild(&planes.p1, &planes.p2, &planes.p3, 100), 0);
    EXPECT_EQ(planes.r, (std::vector<uint16_t>{5, 6}));
}

TEST(IccTransform, StatusOfEachProfile)
{
    Icc icc;
    EXPECT_EQ(icc.AddXformDatei("/nonexistent/profile.icc", 0, 0, 0, 0), Icc::kNotAProfile);
    const std::vector<unsigned char> junk(200, 0x41);
    EXPECT_EQ(Add(icc, junk), Icc::kNotAProfile);
    EXPECT_EQ(icc.AddXformSpeicher(nullptr, 10, 0, 0, 0, 0), Icc::kNotAProfile);
    // A device link for CMYK ink limiting is a readable profile, so its refusal differs from that
    // for junk bytes.
    EXPECT_EQ(Add(icc, Bytes(cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300))), Icc::kBadProfile);
    EXPECT_EQ(Add(icc, Srgb()), Icc::kOk);
    EXPECT_EQ(Add(icc, Srgb()), Icc::kOk);
    EXPECT_EQ(icc.Begin(), 0);
    // Once Begin has run, a third profile is refused; after Reset a new chain can start.
    EXPECT_EQ(Add(icc, Srgb()), Icc::kBadChain);
    EXPECT_EQ(icc.Reset(), 0);
    EXPECT_EQ(Add(icc, Srgb()), Icc::kOk);
}

TEST(IccTransform, FileProfilesAreRead)
{
    const std::string path = testing::TempDir() + "srgb_test.icc";
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    Icc icc;
    EXPECT_EQ(icc.AddXformDatei(path.c_str(), 0, 0, 0, 0), Icc::kOk);
    EXPECT_EQ(icc.AddXformDatei(path.c_str(), 0, 0, 0, 0), Icc::kOk);
    icc.Begin();
    double x = 0, y = 0, z = 0;
    icc.TransformationTripel(0.25, 0.5, 0.75, x, y, z);
    EXPECT_NEAR(x, 0.25, 1e-3);
    std::remove(path.c_str());
}

TEST(IccTransform, SrgbToSrgbKeepsTriples)
{
    Icc icc;
    ASSERT_EQ(Add(icc, Srgb()), Icc::kOk);
    ASSERT_EQ(Add(icc, Srgb()), Icc::kOk);
    icc.Begin();
    double x = 0, y = 0, z = 0;
    icc.TransformationTripel(0.2, 0.5, 0.8, x, y, z);
    EXPECT_NEAR(x, 0.2, 1e-3);
    EXPECT_NEAR(y, 0.5, 1e-3);
    EXPECT_NEAR(z, 0.8, 1e-3);
}

// The 0 … 1 encoding of the ends: white in sRGB is L* = 100, a* = b* = 0 in Lab, and D50 in XYZ.
TEST(IccTransform, LabAndXyzEndsUseTheUnitEncoding)
{
    Icc lab;
    Add(lab, Srgb());
    Add(lab, Lab());
    lab.Begin();
    double L = 0, a = 0, b = 0;
    lab.TransformationTripel(1, 1, 1, L, a, b);
    // L* / 100 gives 1, and (a* + 128) / 255 puts the neutral 0 at 128 / 255 ≈ 0.502.
    EXPECT_NEAR(L, 1.0, 1e-3);
    EXPECT_NEAR(a, 128.0 / 255, 1e-3);
    EXPECT_NEAR(b, 128.0 / 255, 1e-3);

    Icc xyz;
    // A chain of one profile ends in XYZ. ICC's 16-bit XYZ stores 1.0 as 32768, so white's Y is
    // 32768 / 65535 ≈ 0.5 and D50's X, 0.9642, comes to about 0.482.
    Add(xyz, Srgb());
    xyz.Begin();
    double X = 0, Y = 0, Z = 0;
    xyz.TransformationTripel(1, 1, 1, X, Y, Z);
    EXPECT_NEAR(Y, 32768.0 / 65535, 1e-3);
    EXPECT_NEAR(X, 0.9642 * 32768.0 / 65535, 1e-3);

    // And back from Lab to sRGB.
    Icc back;
    Add(back, Lab());
    Add(back, Srgb());
    back.Begin();
    double r = 0, g = 0, bl = 0;
    back.TransformationTripel(1.0, 128.0 / 255, 128.0 / 255, r, g, bl);
    EXPECT_NEAR(r, 1.0, 2e-3);
    EXPECT_NEAR(bl, 1.0, 2e-3);
}

// The planes through the object equal Little CMS's own transform of the same image.
TEST(IccTransform, ImageMatchesTheDirectTransform)
{
    constexpr int kMax = 16383;
    Planes planes(7, 33);
    planes.Random(kMax, 5);
    const Planes input = planes;

    Icc icc;
    Add(icc, Srgb());
    Add(icc, Lab());
    icc.Begin();
    ASSERT_EQ(icc.TransformationBild(&planes.p1, &planes.p2, &planes.p3, kMax), 0);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM direct = cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0);
    int largest = 0;
    for (std::size_t i = 0; i < input.r.size(); ++i) {
        const float rgb[3] = {input.r[i] / float(kMax), input.g[i] / float(kMax), input.b[i] / float(kMax)};
        float out[3];
        cmsDoTransform(direct, rgb, out, 1);
        // Little CMS's float Lab has L* in 0 … 100 and a*, b* offset by 128 here, so each is
        // brought to 0 … 1, scaled and cut to an integer: L* = 50 gives 8191.5, stored as 8191.
        const int expected[3] = {static_cast<int>(out[0] / 100 * kMax),
                                 static_cast<int>((out[1] + 128) / 255 * kMax),
                                 static_cast<int>((out[2] + 128) / 255 * kMax)};
        const int got[3] = {planes.r[i], planes.g[i], planes.b[i]};
        for (int c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(expected[c] - got[c]));
        }
    }
    cmsDeleteTransform(direct);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    // Cutting the fraction can turn a tiny rounding difference into a whole step, so one step is
    // allowed.
    EXPECT_LE(largest, 1);

    // Row by row and pixel by pixel give the same planes.
    Planes single = input;
    icc.TransformationBildEinzeln(&single.p1, &single.p2, &single.p3, kMax);
    EXPECT_EQ(single.r, planes.r);
    EXPECT_EQ(single.g, planes.g);
    EXPECT_EQ(single.b, planes.b);
}

TEST(IccTransform, GrayEndsUseTheFirstPlane)
{
    Icc icc;
    Add(icc, Gray());
    Add(icc, Srgb());
    icc.Begin();
    Planes planes(1, 1);
    // Red alone is the grey input, here at full scale; green and blue start at 2 and 3 and must be
    // overwritten. Each list matches the plane's one sample, which keeps the matrices pointing at
    // valid storage.
    planes.r = {1000};
    planes.g = {2};
    planes.b = {3};
    icc.TransformationBild(&planes.p1, &planes.p2, &planes.p3, 1000);
    EXPECT_NEAR(planes.r[0], 1000, 2);
    EXPECT_NEAR(planes.g[0], 1000, 2);
    EXPECT_NEAR(planes.b[0], 1000, 2);
}

TEST(IccTransform, UnfitPlanesStayUnchanged)
{
    Icc icc;
    Add(icc, Srgb());
    Add(icc, Lab());
    icc.Begin();
    Planes planes(1, 2);
    planes.r = {100, 200};
    // The largest value relates samples to 0 … 1, so 0 or a negative number gives no usable scale.
    for (const int max : {0, -5}) {
        icc.TransformationBild(&planes.p1, &planes.p2, &planes.p3, max);
        EXPECT_EQ(planes.r, (std::vector<uint16_t>{100, 200}));
    }
    // A second plane of 1 by 1 does not fit the others of 1 by 2, so red must stay as it was.
    CI2Matrix small;
    uint16_t one = 0;
    small.Init(1, 1, &one);
    icc.TransformationBild(&planes.p1, &small, &planes.p3, 255);
    EXPECT_EQ(planes.r, (std::vector<uint16_t>{100, 200}));
}

}  // namespace
