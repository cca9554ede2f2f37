/*
 * Turns a series of shifted exposures into colour planes by handing views of the caller's buffers
 * to the piezo-scan facade. A run adopts the planes, clears them with InitAssemble, feeds one
 * exposure per assembly step, may then evaluate or balance the planes, and ends with an output
 * call. Step and Output are the shared frames: each checks the facade, pushes the parameters and
 * runs a lambda that names the facade operation. The member position links the phases, since
 * AssembleStep3 stores it and the statistics, balance and output calls read it.
 */
#include "imaging/scan/CCSC_Assemble.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/CBereich.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

// The facade is handed a buffer of kSetSize ints for this set, although only the first two entries
// are used here.
constexpr int kScanSet = 15001;
constexpr int kSetSize = 20;

// The views of one output call.
struct Outputs {
    // Init takes rows before columns, so height goes first although callers pass width first. The
    // pixels stay the caller's; only the views live here, for the length of one output call.
    Outputs(int width, int height, unsigned short* r, unsigned short* g, unsigned short* b)
    {
        planes[0].Init(height, width, r);
        planes[1].Init(height, width, g);
        planes[2].Init(height, width, b);
    }
    CI2Matrix planes[3];
};

} // namespace

CCSC_Assemble::CCSC_Assemble(ZaleqInterpolationsInterface* raw) : CCSC_Interface(raw) {}

CCSC_Assemble::~CCSC_Assemble() = default;

int CCSC_Assemble::UpdateParameterFromInterface()
{
    if (Facade() == nullptr)
        return -1;
    CCSC_Interface::UpdateParameterFromInterface();
    int set[kSetSize] = {};
    Facade()->GetParameter(kScanSet, set, nullptr);
    assembleParameter0 = set[0];
    assembleParameter1 = set[1];
    return 1;
}

int CCSC_Assemble::UpdateParameterToInterface()
{
    if (Facade() == nullptr)
        return -1;
    // The set is read before it is changed, so the entries behind the first two go back as the
    // facade reported them.
    int set[kSetSize] = {};
    Facade()->GetParameter(kScanSet, set, nullptr);
    set[0] = assembleParameter0;
    set[1] = assembleParameter1;
    Facade()->SetParameter(kScanSet, set, nullptr);
    return CCSC_Interface::UpdateParameterToInterface();
}

int CCSC_Assemble::SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2,
                                       unsigned short* p3, unsigned short* p4, unsigned short* p5)
{
    unsigned short* buffers[5] = {p1, p2, p3, p4, p5};
    for (int i = 0; i < 5; ++i)
        planes[i].Init(height, width, buffers[i]);
    return 0;
}

// Leaves planes[4] alone, so a view from an earlier five-buffer call stays in place.
int CCSC_Assemble::SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2,
                                       unsigned short* p3, unsigned short* p4)
{
    unsigned short* buffers[4] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; ++i)
        planes[i].Init(height, width, buffers[i]);
    return 0;
}

// Leaves planes[2] and planes[4] alone. The last buffer goes to index 3, so blue has the same slot
// in all three forms.
int CCSC_Assemble::SetAssembleMatrizen(int width, int height, unsigned short* p1, unsigned short* p2,
                                       unsigned short* p4)
{
    planes[0].Init(height, width, p1);
    planes[1].Init(height, width, p2);
    planes[3].Init(height, width, p4);
    return 0;
}

// Each longer form calls the next shorter one and adds its own pointer, so the size is read in one
// place.
int CCSC_Assemble::GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                       unsigned short*& p3, unsigned short*& p4, unsigned short*& p5)
{
    GetAssembleMatrizen(width, height, p1, p2, p3, p4);
    p5 = planes[4].data;
    return 0;
}

int CCSC_Assemble::GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                       unsigned short*& p3, unsigned short*& p4)
{
    GetAssembleMatrizen(width, height, p1, p2, p4);
    p3 = planes[2].data;
    return 0;
}

int CCSC_Assemble::GetAssembleMatrizen(int& width, int& height, unsigned short*& p1, unsigned short*& p2,
                                       unsigned short*& p4)
{
    width = planes[0].cols;
    height = planes[0].rows;
    p1 = planes[0].data;
    p2 = planes[1].data;
    p4 = planes[3].data;
    return 0;
}

// Needs no facade. A view left from an earlier adoption is cleared too, so its buffer must still
// be alive. The stored position is not reset.
int CCSC_Assemble::InitAssemble(int bayer_)
{
    bayer = bayer_;
    // The byte count is computed in size_t: 30000 rows by 40000 columns take 2400000000 bytes,
    // more than a 32-bit int holds.
    for (CI2Matrix& p : planes)
        if (p.data != nullptr && p.rows > 0 && p.cols > 0)
            std::memset(p.data, 0, sizeof(uint16_t) * static_cast<size_t>(p.rows) * p.cols);
    return 0;
}

// The parameters are pushed on every step, so a change to the public fields takes effect with the
// next exposure. The exposure view must be set before call runs, because the lambdas pass its
// address.
template <class F> int CCSC_Assemble::Step(int width, int height, unsigned short* data, F&& call)
{
    if (Facade() == nullptr)
        return -1;
    exposure.Init(height, width, data);
    UpdateParameterToInterface();
    return call(*Facade());
}

// With the default offset the mode is 15002 + 0. planes[2] is not passed, so adopting three
// buffers is enough.
int CCSC_Assemble::AssembleStep(RGBScanPosition* pos, int width, int height, unsigned short* data)
{
    return Step(width, height, data, [&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.AssembleSchrittRGB(Mode(assembleModeOffset), bayer, pos, &exposure, &planes[0], &planes[1],
                                    &planes[3]);
    });
}

int CCSC_Assemble::AssembleStep(RGBRotPosition* pos, int width, int height, unsigned short* data)
{
    return Step(width, height, data, [&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.AssembleSchritt(Mode(assembleModeOffset), bayer, pos, &exposure, &planes[0], &planes[1], &planes[3]);
    });
}

// Also passes planes[2], so four or five buffers must have been adopted.
int CCSC_Assemble::AssembleStep2(RGBScanPosition* pos, int width, int height, unsigned short* data)
{
    return Step(width, height, data, [&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.AssembleSchritt2(Mode(assembleModeOffset), bayer, pos, &exposure, &planes[0], &planes[1], &planes[2],
                                  &planes[3]);
    });
}

int CCSC_Assemble::AssembleStep2i(RGBScanPosition* pos, int width, int height, unsigned short* data)
{
    // A null position has no period to mirror in, so it is forwarded as it is and treated as in
    // AssembleStep2.
    if (pos == nullptr)
        return AssembleStep2(pos, width, height, data);
    const int32_t* v = pos->values;
    // Each coordinate is reflected within its own period: (1, 0) in a 4 by 4 period becomes (4 - 1
    // - 1, 4 - 0 - 1) = (2, 3). The caller's record stays unchanged.
    RGBScanPosition mirrored(v[2] - v[0] - 1, v[3] - v[1] - 1, v[2], v[3]);
    return AssembleStep2(&mirrored, width, height, data);
}

int CCSC_Assemble::AssembleStep3(RGBScanPosition* pos, int width, int height, unsigned short* data)
{
    // Stored before the facade runs, so the position is kept whatever the step returns. Without a
    // facade or with a null pos the previous one stays.
    if (Facade() != nullptr && pos != nullptr)
        position = *pos;
    return Step(width, height, data, [&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.AssembleSchritt3(Mode(assembleModeOffset), bayer, pos, &exposure, &planes[0], &planes[1], &planes[2],
                                  &planes[3], maxGrey, &planes[4]);
    });
}

int CCSC_Assemble::EvaluateScanStatistik(int count, double* m1, double* m2, double* m3, double* m4)
{
    if (Facade() == nullptr)
        return -1;
    UpdateParameterToInterface();
    CBereich whole;
    // The corners are first and last indices, column before row: a plane of 3000 rows and 4000
    // columns gives (0, 0, 3999, 2999). Planes must be adopted first, or the corners become
    // negative.
    whole.Init(0, 0, planes[0].cols - 1, planes[0].rows - 1);
    return Facade()->ScanStatistikAuswerten(Mode(assembleModeOffset), &position, &whole, &planes[0], &planes[1],
                                            &planes[2], &planes[3], 2 * black, maxGrey, count, m1, m2, m3, m4);
}

// Changes the planes' state between the steps and the output, so it belongs after the last
// exposure. It passes black itself, where the statistics call passes twice that value.
int CCSC_Assemble::ScanBalance()
{
    if (Facade() == nullptr)
        return -1;
    UpdateParameterToInterface();
    return Facade()->ScanAbgleich(Mode(assembleModeOffset), &position, black, maxGrey, &planes[0], &planes[1],
                                  &planes[2], &planes[3]);
}

// The preparation has to come first because call reads the same planes. Its result does not stop
// the output: both calls run and their results are added, so 0 from the preparation and 5 from the
// output give 5.
template <class F> int CCSC_Assemble::Output(F&& call)
{
    if (Facade() == nullptr)
        return -1;
    UpdateParameterToInterface();
    const int prepared = Facade()->ScanAusgabeVorbereiten(Mode(assembleModeOffset), bayer, &position, &planes[0],
                                                          &planes[1], &planes[2], &planes[3]);
    return prepared + call(*Facade());
}

int CCSC_Assemble::ScanOutput(CBereich* region)
{
    return Output([&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.ScanAusgabe(Mode(outputModeOffset), region, maxGrey, &planes[0], &planes[1], &planes[2], &planes[3]);
    });
}

// The views in out are captured by reference and outlive the call, since Output runs the lambda
// before returning. The default offset 3 selects mode 15005.
int CCSC_Assemble::ScanOutput(CBereich* region, int width, int height, unsigned short* r, unsigned short* g,
                              unsigned short* b)
{
    Outputs out(width, height, r, g, b);
    return Output([&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.ScanAusgabe2(Mode(outputModeOffset), region, maxGrey, &planes[0], &planes[1], &planes[2], &planes[3],
                              &out.planes[0], &out.planes[1], &out.planes[2]);
    });
}

// Differs from ScanOutput in the facade operation and in the mode, 15002 + 4 = 15006 by default.
int CCSC_Assemble::ScanOutputWithFilter(CBereich* region)
{
    return Output([&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.ScanAusgabeMitFilter(Mode(filteredOutputModeOffset), region, maxGrey, &planes[0], &planes[1],
                                      &planes[2], &planes[3]);
    });
}

int CCSC_Assemble::ScanOutputWithFilter(CBereich* region, int width, int height, unsigned short* r, unsigned short* g,
                                        unsigned short* b)
{
    Outputs out(width, height, r, g, b);
    return Output([&](ZaleqPiezoScanKalibrierungsInterface& f) {
        return f.ScanAusgabeMitFilter2(Mode(filteredOutputModeOffset), region, maxGrey, &planes[0], &planes[1],
                                       &planes[2], &planes[3], &out.planes[0], &out.planes[1], &out.planes[2]);
    });
}
