// The finishing operations of colour planes: tone mapping of one plane or three with the
// facade's tone-mapping object, the dynamic-range adaptation with the object of its code and the
// lens-distortion correction with the facade's correction object, each configured from its
// parameter set.
#include <array>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqNesting.h"
#include "imaging/facade/ZaleqPlaneCopies.h"

using namespace gravimund;

namespace {

constexpr int kToneLocal = 20003;
constexpr int kAdaptationSecond = 14003;
constexpr int kAdaptationFirst = 14002;
constexpr int kLensNearest = 19002;

bool AllPresent(std::span<CI2Matrix* const> planes)
{
    for (const CI2Matrix* plane : planes)
        if (plane == nullptr)
            return false;
    return true;
}

// Call AllPresent first: the planes are dereferenced here without a null check. An empty span
// gives true, and the first plane is merely compared with itself.
bool AllSameSize(std::span<CI2Matrix* const> planes)
{
    for (const CI2Matrix* plane : planes)
        if (!SameSize(*plane, *planes[0]))
            return false;
    return true;
}

}  // namespace

// Planes that do not fit each other, or a region whose copy would not have the output's size,
// give 8: the mapping reads every input at the output's size.
int ZaleqInterpolationsInterface1::ToneMappingRun(int code, CBereich_Offset* region, std::span<CI2Matrix* const> inputs,
                                                  std::span<CI2Matrix* const> outputs)
{
    // The null check has to come before the first log entry, because RegionStep already
    // dereferences the region.
    if (region == nullptr || !AllPresent(inputs) || !AllPresent(outputs))
        return kNotServed;
    collectingTable->Reset();
    stepTable->Reset();
    RegionStep(0, "Start", *region);
    Nesting nesting(*this);
    const int result = Guarded([&] {
        // Inputs are compared with inputs and outputs with outputs. The two groups may differ from
        // each other; that is the case in which the region is copied out below.
        if (!AllSameSize(inputs) || !AllSameSize(outputs))
            return kPlanesDiffer;
        // The object is made on first use and kept; parameters and size are given to it again on
        // each run.
        if (toneMapping == nullptr)
            toneMapping = std::make_unique<CToneMapping>();
        toneMapping->SetParameter(satz20001.doubles[0], satz20001.doubles[1], satz20001.ints[0]);
        const CI2Matrix& output = *outputs[0];
        const bool one = inputs.size() == 1;
        // The size is that of the output, since every source has this size by the time the mapping
        // runs, either as it came or as a copied region.
        Require(toneMapping->Init(output.cols, output.rows, one ? 1 : 5, region->bayerOffset));
        // A negative code is replaced by the default from set 18001. After that only 20003 means
        // the local mapping; any other code gives the global one.
        if (code < 0)
            code = satz18001.ints[10];
        std::array<const uint16_t*, 3> source = {};
        for (size_t i = 0; i < inputs.size(); ++i)
            source[i] = inputs[i]->data;
        // Declared outside the if so that it lives until the mapping has returned. Inside the
        // block it would empty the work planes while source still points into them.
        std::unique_ptr<WorkPlanesEmptied> emptied;
        // With equal sizes the inputs are read directly and only the region's bayerOffset matters.
        // If the inputs are 1000 by 800 and the output is 400 by 300, the region is copied into
        // work planes and the sources point there.
        if (!SameSize(*inputs[0], output)) {
            Require(one ? SetArbeitsMatrixBereich(region) : SetArbeitsMatrizenBereich(region));
            emptied = std::make_unique<WorkPlanesEmptied>(*this);
            // One check is enough for both forms, because workPlane3 is used for a single plane as
            // well as for three. It comes before any copying.
            if (!SameSize(workPlane3, output))
                return kPlanesDiffer;
            // A single plane uses workPlane3, three planes use 2, 3 and 4. The loop stops at the
            // number of inputs, so with one plane the last two entries are not touched.
            CI2Matrix* const work[3] = {one ? &workPlane3 : &workPlane2, &workPlane3, &workPlane4};
            for (size_t i = 0; i < inputs.size(); ++i) {
                CopyRegion(region, inputs[i], work[i]);
                source[i] = work[i]->data;
            }
        }
        const bool local = code == kToneLocal;
        if (one)
            return local ? toneMapping->ToneMapLocal(source[0], outputs[0]->data)
                         : toneMapping->ToneMap(source[0], outputs[0]->data);
        return local ? toneMapping->ToneMapRGBLocal(source[0], source[1], source[2], outputs[0]->data,
                                                    outputs[1]->data, outputs[2]->data)
                     : toneMapping->ToneMapRGB(source[0], source[1], source[2], outputs[0]->data, outputs[1]->data,
                                               outputs[2]->data);
    });
    // The closing entry is also written when the run returned an error code.
    RegionStep(1, "Ende", *region);
    return result;
}

// The single-plane form: spans of length one make ToneMappingRun choose the one-plane mapping.
// Null planes are passed on and turned away there.
int ZaleqInterpolationsInterface1::ToneMapping2(int code, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    CI2Matrix* const inputs[1] = {input};
    CI2Matrix* const outputs[1] = {output};
    return ToneMappingRun(code, region, inputs, outputs);
}

// The position in the arrays carries the colour, red, green, blue, so inputs and outputs must keep
// the same order.
int ZaleqInterpolationsInterface1::ToneMapping(int code, CBereich_Offset* region, CI2Matrix* redIn, CI2Matrix* greenIn,
                                               CI2Matrix* blueIn, CI2Matrix* redOut, CI2Matrix* greenOut,
                                               CI2Matrix* blueOut)
{
    CI2Matrix* const inputs[3] = {redIn, greenIn, blueIn};
    CI2Matrix* const outputs[3] = {redOut, greenOut, blueOut};
    return ToneMappingRun(code, region, inputs, outputs);
}

int ZaleqInterpolationsInterface1::ToneMappingEinzel(int code, CI2Matrix* plane)
{
    CI2Matrix* const planes[1] = {plane};
    return WholePlaneRun(code, planes, WholePlaneInner::ToneMapping);
}

int ZaleqInterpolationsInterface1::ToneMappingRGB(int code, CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue)
{
    CI2Matrix* const planes[3] = {red, green, blue};
    return WholePlaneRun(code, planes, WholePlaneInner::ToneMapping);
}

// A new object gets the parameters at once; the 14002 object also the maximum with them.
RGBDynamikanpassungIfc& ZaleqInterpolationsInterface1::DynamicAdaptation(int code)
{
    // Every code but 14003 is served by the 14002 object, so switching among those codes does not
    // build a new one.
    const int number = code == kAdaptationSecond ? kAdaptationSecond : kAdaptationFirst;
    if (dynamikanpassung == nullptr || dynamikNumber != number) {
        // The old object is released before the new one is made. If that fails, the pointer stays
        // null and the next call tries again, whatever dynamikNumber says.
        dynamikanpassung.reset();
        if (number == kAdaptationSecond)
            dynamikanpassung = std::make_unique<RGBDynamikanpassung001>();
        else
            dynamikanpassung = std::make_unique<RGBDynamikanpassung000>();
        dynamikNumber = number;
        // These two lines mark the parameters and the maximum as not yet given, so that the steps
        // below configure the new object.
        dynamikMaximum = -1;
        satz14001.changed = true;
    }
    const auto giveMaximum = [&] {
        dynamikanpassung->SetMaxWert(&satz1999.ints[0], satz1999.doubles);
        dynamikMaximum = satz1999.ints[0];
    };
    if (satz14001.changed) {
        dynamikanpassung->SetParameter(satz14001.ints, satz14001.doubles);
        satz14001.changed = false;
        // With code 14002 the maximum follows each new parameter set even if its value is
        // unchanged; the comparison below then finds it equal and does not give it twice.
        if (code == kAdaptationFirst)
            giveMaximum();
    }
    // The maximum is passed on only when it differs from the last one given: a change from 4095 to
    // 16383 is handed over once, and later calls skip it.
    if (dynamikMaximum != satz1999.ints[0])
        giveMaximum();
    return *dynamikanpassung;
}

// Red is not checked here because RawCorrectionFrame turns away a null plane itself; it also logs
// the start and end with red's size. A negative code takes the default from set 18001.
int ZaleqInterpolationsInterface1::RGBDynamikanpassung(int code, int level, CI2Matrix* red, CI2Matrix* green,
                                                       CI2Matrix* blue)
{
    if (!AllThere({green, blue}))
        return kNotServed;
    return RawCorrectionFrame(red, [&](CI2Matrix& r) {
        DynamicAdaptation(code < 0 ? satz18001.ints[4] : code).Anpassen(level, &r, green, blue);
        return 0;
    });
}

// The level comes back scaled by the first double of set 14001.
int ZaleqInterpolationsInterface1::RGBDynamikanpassung2(int code, int* level, CI2Matrix* red, CI2Matrix* green,
                                                        CI2Matrix* blue)
{
    // The level is a pointer here and is written through, so it is checked along with green and
    // blue; red is again left to RawCorrectionFrame.
    if (!AllThere({level, green, blue}))
        return kNotServed;
    return RawCorrectionFrame(red, [&](CI2Matrix& r) {
        DynamicAdaptation(code < 0 ? satz18001.ints[4] : code).AnpassenMitPegel(level, &r, green, blue);
        return 0;
    });
}

// The maps are built only when set 19001 was written since; an object without fitting maps
// answers -1, which is returned. Triples whose planes differ in size give 8 (the correction
// reads all three at the first plane's size).
int ZaleqInterpolationsInterface1::KameraVerzeichnungskorrektur(int code, CI2Matrix* redIn, CI2Matrix* greenIn,
                                                                CI2Matrix* blueIn, CI2Matrix* redOut,
                                                                CI2Matrix* greenOut, CI2Matrix* blueOut)
{
    CI2Matrix* const inputs[3] = {redIn, greenIn, blueIn};
    CI2Matrix* const outputs[3] = {redOut, greenOut, blueOut};
    if (!AllPresent(inputs) || !AllPresent(outputs))
        return kNotServed;
    // Read before the Nesting object below exists, so it reflects the caller's state. A nested
    // call keeps the tables and logs only its end, as step 0; a call of its own logs 0 and 1.
    const bool nested = operationRunning;
    // The log gets last indices, not sizes: 640 columns appear as 639. The planes have passed the
    // null check by now.
    const int lastCol = redIn->cols - 1;
    const int lastRow = redIn->rows - 1;
    if (!nested) {
        stepTable->Reset();
        collectingTable->Reset();
        AddStep(0, "Start", lastCol, lastRow, 0, 0);
    }
    int result = 0;
    {
        Nesting nesting(*this);
        result = Guarded([&] {
            // Each triple must agree in itself, but the outputs may have another size than the
            // inputs, since each triple below is set up with its own rows and columns.
            if (!AllSameSize(inputs) || !AllSameSize(outputs))
                return kPlanesDiffer;
            if (code < 0)
                code = satz18001.ints[8];
            if (satz19001.changed) {
                const int* ints = satz19001.ints;
                const double* doubles = satz19001.doubles;
                verzeichnungskorrektur.SetParameter(doubles, ints[0], doubles + 9, ints[1], ints[2]);
                verzeichnungskorrektur.InitKorrektur();
                // The flag is cleared only after the maps are built. If building them throws, it
                // stays set and the next call builds them again.
                satz19001.changed = false;
            }
            C3I2Matrizen in;
            C3I2Matrizen out;
            in.Init(redIn->rows, redIn->cols, redIn->data, greenIn->data, blueIn->data);
            out.Init(redOut->rows, redOut->cols, redOut->data, greenOut->data, blueOut->data);
            // 19002 selects Korrektur and every other code KorrekturMatrizen; their return value
            // becomes the result of the operation.
            return code == kLensNearest ? verzeichnungskorrektur.Korrektur(&in, &out)
                                        : verzeichnungskorrektur.KorrekturMatrizen(&in, &out);
        });
    }
    AddStep(nested ? 0 : 1, "Ende", lastCol, lastRow, 0, 0);
    return result;
}

// Takes one triple and leaves the rest to WholePlaneRun; the last argument tells it to apply the
// lens correction and not the tone mapping.
int ZaleqInterpolationsInterface1::KameraVerzeichnungskorrekturRGB(int code, CI2Matrix* red, CI2Matrix* green,
                                                                   CI2Matrix* blue)
{
    CI2Matrix* const planes[3] = {red, green, blue};
    return WholePlaneRun(code, planes, WholePlaneInner::LensCorrection);
}
