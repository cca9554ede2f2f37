// Writes the seed profiles of icc_profile_fuzz with Little CMS: sRGB, a gray profile, a Lab
// profile and a linear-RGB matrix-shaper. Run by hand: make_icc_seeds <seed folder>.
#include <lcms2.h>

#include <cstdio>
#include <string>

namespace {

bool Save(cmsHPROFILE profile, const std::string& path)
{
    const bool saved = profile != nullptr && cmsSaveProfileToFile(profile, path.c_str());
    if (profile != nullptr) {
        cmsCloseProfile(profile);
    }
    return saved;
}

cmsHPROFILE LinearRgb()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return profile;
}

cmsHPROFILE Gray()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return profile;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icc_seeds <seed folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool saved = Save(cmsCreate_sRGBProfile(), folder + "/srgb.icc") && Save(Gray(), folder + "/gray.icc") &&
                       Save(cmsCreateLab4Profile(nullptr), folder + "/lab.icc") &&
                       Save(LinearRgb(), folder + "/linear_rgb.icc");
    return saved ? 0 : 1;
}
