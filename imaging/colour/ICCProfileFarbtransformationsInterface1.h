#pragma once
// The ICC transform object on Little CMS 2.
//
// AddXformSpeicher / AddXformDatei open a profile and append it, with its rendering intent, to
// the object's chain. Their status: kOk; kNotAProfile when the bytes or the file cannot be
// opened as a profile; kBadProfile when it is one this object cannot chain (a named-colour
// profile, or colour data of more than three channels); kBadChain when the chain has already
// been begun (Reset starts a new one). The interpolation, table type and flag arguments are
// accepted and not used: Little CMS has no per-transform switch for them and builds each
// transform with its own default optimisation.
//
// Begin links the chain into one transform whose input is the first profile's colour space and
// whose output is the last one's (the connection space for a single input profile, devicelink
// and abstract profiles), then closes the profiles; its result is 0 either way. Values cross in
// the 0 … 1 encoding: device values as fractions, L* / 100 and (a*, b* + 128) / 255 for Lab,
// X, Y, Z / (1 + 32767/32768) for XYZ. With fewer than three channels an end uses the first
// channels (planes) only.
//
// TransformationBild: per pixel P / max in single precision through the transform, times max,
// truncated and clamped to 0 … max; a row per call. Before Begin, with max ≤ 0 or planes that
// do not match, the planes stay unchanged. TransformationTripel leaves x, y, z unchanged
// before Begin. Both return 0.
#include <memory>
#include <vector>

#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"

class GRAVIMUND_API ICCProfileFarbtransformationsInterface1 : public ICCProfileFarbtransformationsInterface {
public:
    static constexpr int kOk = 0;
    static constexpr int kNotAProfile = 1;
    static constexpr int kBadProfile = 2;
    static constexpr int kBadChain = 3;

    ICCProfileFarbtransformationsInterface1();
    ~ICCProfileFarbtransformationsInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    int Reset() override;
    int AddXformSpeicher(const unsigned char* profile, unsigned length, int intent, int interpolation, int tableType,
                         int flag) override;
    int AddXformDatei(const char* path, int intent, int interpolation, int tableType, int flag) override;
    int Begin() override;
    int TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max) override;
    int TransformationTripel(double a, double b, double c, double& x, double& y, double& z) override;

    // The same transform with one pixel per call, the reference of the row-batched form.
    int TransformationBildEinzeln(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max);

private:
    struct Module;
    int Add(void* profile, int intent);
    template <class Rows>
    int Apply(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, Rows rows);

    std::unique_ptr<Module> module_;
};
