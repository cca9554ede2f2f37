/*
 * Lets callers with raw pixel pointers run the moire filters of a ZaleqAntiMoireInterface. Each
 * Filter call first writes the object's settings into the facade's numbered parameter sets, then
 * sets up the member planes from the caller's pointers, and last starts the filter and hands back
 * its result. Settings therefore take effect at the next Filter call, not when the fields are
 * assigned. The facade is either given by the caller or made and deleted here.
 */
#include "imaging/filters/CCAMA_Interface.h"

#include <cstdint>

#include "imaging/filters/ZaleqAntiMoireInterface.h"

namespace {

// The array references fix the count at six and let the compiler deduce the sample type from the
// braced list, so 8-bit and 16-bit pointers cannot be mixed. Slots 0 to 2 are the red, green and
// blue inputs, 3 to 5 the outputs in the same order.
template <class Plane, class Sample>
void Wrap(Plane (&planes)[6], int rows, int cols, Sample* const (&pixels)[6])
{
    for (int i = 0; i < 6; ++i)
        planes[i].Init(rows, cols, pixels[i]);
}

}  // namespace

// Ownership depends on the argument alone: a given facade stays the caller's and must outlive this
// object, one created here is deleted by the destructor.
CCAMA_Interface::CCAMA_Interface(ZaleqAntiMoireInterface* given)
    : facade(given != nullptr ? given : CreateZaleqAntiMoireInterface(16383)), ownsFacade(given == nullptr)
{
}

CCAMA_Interface::~CCAMA_Interface()
{
    if (ownsFacade)
        delete facade;
}

int CCAMA_Interface::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 1;
    build = 5;
    return 1;
}

int CCAMA_Interface::GetLastError()
{
    return 1;
}

int CCAMA_Interface::SetProgressFunction(void* callback, int reportStep)
{
    void* pointers[2] = {callback, nullptr};
    facade->SetZeigerParameter(1002, pointers);
    // Only the first element is set; the initialiser makes the other 19 zero.
    int ints[20] = {reportStep};
    double doubles[20] = {};
    facade->SetParameter(1003, ints, doubles);
    return 0;
}

// The callback goes in under id 1004, not 1002, and the user value follows under 1005. pointers[0]
// is reused for it, so the callback has to be sent first.
int CCAMA_Interface::SetProgressFunction_mC(void* callback, int reportStep, unsigned long userValue)
{
    void* pointers[2] = {callback, nullptr};
    facade->SetZeigerParameter(1004, pointers);
    int ints[20] = {reportStep};
    double doubles[20] = {};
    facade->SetParameter(1003, ints, doubles);
    // Through the pointer parameter: an int would keep only 32 of its 64 bits.
    pointers[0] = reinterpret_cast<void*>(static_cast<uintptr_t>(userValue));
    facade->SetZeigerParameter(1005, pointers);
    return 0;
}

// Without a facade it returns -1 and maxGrey keeps its value.
int CCAMA_Interface::UpdateParameterFromInterface()
{
    if (facade == nullptr)
        return -1;
    int ints[20] = {};
    double doubles[20] = {};
    facade->GetParameter(1999, ints, doubles);
    maxGrey = ints[0];
    return 1;
}

int CCAMA_Interface::UpdateParameterToInterface()
{
    if (facade == nullptr)
        return -1;
    int ints[20] = {};
    double doubles[20] = {};
    // The set is read first because SetParameter receives the whole array; otherwise the values
    // after the first would be sent as zeros.
    facade->GetParameter(1999, ints, doubles);
    ints[0] = maxGrey;
    facade->SetParameter(1999, ints, doubles);
    return 1;
}

// Reads, changes and writes back one parameter set, so that everything beyond its first two ints
// returns as the facade reported it. It needs a facade, as it makes no null test of its own.
void CCAMA_Interface::WriteSet(int id, int first, int second)
{
    int ints[20] = {};
    double doubles[20] = {};
    facade->GetParameter(id, ints, doubles);
    ints[0] = first;
    ints[1] = second;
    facade->SetParameter(id, ints, doubles);
}

CCAMA_SigmaMoire::~CCAMA_SigmaMoire() = default;

int CCAMA_SigmaMoire::ParameterConversion(int cols, int rows, unsigned short* redIn, unsigned short* greenIn,
                                          unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut,
                                          unsigned short* blueOut)
{
    // The public methods take cols before rows, Wrap and Init rows before cols: an image 1024 wide
    // and 768 high arrives as Init(768, 1024, ...).
    Wrap(planes, rows, cols, {redIn, greenIn, blueIn, redOut, greenOut, blueOut});
    return 1;
}

int CCAMA_SigmaMoire::Filter(int cols, int rows, unsigned short* redIn, unsigned short* greenIn,
                             unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut,
                             unsigned short* blueOut)
{
    UpdateParameterToInterface();
    WriteSet(8001, boxLength, threshold);
    ParameterConversion(cols, rows, redIn, greenIn, blueIn, redOut, greenOut, blueOut);
    // The planes are members set up afresh on each call, so successive images may differ in size.
    return facade->SigmaMoireFilter(8005, &planes[0], &planes[1], &planes[2], &planes[3], &planes[4], &planes[5]);
}

CCAMA_MaskMoire::~CCAMA_MaskMoire() = default;

// Common to the three Filter overloads, which all run under id 10002 with these settings.
void CCAMA_MaskMoire::WriteSets()
{
    UpdateParameterToInterface();
    WriteSet(10001, filterLen, markierSwl);
}

int CCAMA_MaskMoire::ParameterConversion(int cols, int rows, unsigned char* mask, unsigned short* redIn,
                                         unsigned short* greenIn, unsigned short* blueIn, unsigned short* redOut,
                                         unsigned short* greenOut, unsigned short* blueOut)
{
    maskPlane.Init(rows, cols, mask);
    Wrap(planes16, rows, cols, {redIn, greenIn, blueIn, redOut, greenOut, blueOut});
    return 1;
}

int CCAMA_MaskMoire::Filter(int cols, int rows, unsigned char* mask, unsigned short* redIn, unsigned short* greenIn,
                            unsigned short* blueIn, unsigned short* redOut, unsigned short* greenOut,
                            unsigned short* blueOut)
{
    WriteSets();
    ParameterConversion(cols, rows, mask, redIn, greenIn, blueIn, redOut, greenOut, blueOut);
    return facade->MaskMoireFilter16(10002, &maskPlane, &planes16[0], &planes16[1], &planes16[2], &planes16[3],
                                     &planes16[4], &planes16[5]);
}

// The pointer type of the colour planes selects this overload; the mask has 8-bit samples in
// either case.
int CCAMA_MaskMoire::ParameterConversion(int cols, int rows, unsigned char* mask, unsigned char* redIn,
                                         unsigned char* greenIn, unsigned char* blueIn, unsigned char* redOut,
                                         unsigned char* greenOut, unsigned char* blueOut)
{
    maskPlane.Init(rows, cols, mask);
    Wrap(planes8, rows, cols, {redIn, greenIn, blueIn, redOut, greenOut, blueOut});
    return 1;
}

int CCAMA_MaskMoire::Filter(int cols, int rows, unsigned char* mask, unsigned char* redIn, unsigned char* greenIn,
                            unsigned char* blueIn, unsigned char* redOut, unsigned char* greenOut,
                            unsigned char* blueOut)
{
    WriteSets();
    ParameterConversion(cols, rows, mask, redIn, greenIn, blueIn, redOut, greenOut, blueOut);
    return facade->MaskMoireFilter8(10002, &maskPlane, &planes8[0], &planes8[1], &planes8[2], &planes8[3],
                                    &planes8[4], &planes8[5]);
}

// One plane holds the whole input and one the whole output, so only slots 0 and 3 are set and the
// other four keep their earlier state. Mask, input and output have their own column counts but
// share rows.
int CCAMA_MaskMoire::ParameterConversion(int newWidth, int rows, int maskCols, unsigned char* mask, int inCols,
                                         unsigned char* in, int outCols, unsigned char* out)
{
    width = newWidth;
    maskPlane.Init(rows, maskCols, mask);
    planes8[0].Init(rows, inCols, in);
    planes8[3].Init(rows, outCols, out);
    return 1;
}

int CCAMA_MaskMoire::Filter(int newWidth, int rows, int maskCols, unsigned char* mask, int inCols,
                            unsigned char* in, int outCols, unsigned char* out)
{
    WriteSets();
    // Has to run before the facade call, which reads width and the planes from the members set
    // here.
    ParameterConversion(newWidth, rows, maskCols, mask, inCols, in, outCols, out);
    return facade->MaskMoireFilterRGB(10002, width, &maskPlane, &planes8[0], &planes8[3]);
}
