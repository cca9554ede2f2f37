// The blinking-pixel and hot-spot operations: the held flickering-pixel searches by type, the
// four-shot search made for one call, the two one-pass kernels, the repeated search and
// correction, the offset correctors of hot spots and the multi-image search. The objects do the
// work; the operations choose them, hand them their parameters and log the steps.
#include <algorithm>
#include <cstdint>

#include "imaging/defects/Blemish4ShotBlinkerSuche000.h"
#include "imaging/defects/BlemishOffsetKorrektur.h"
#include "imaging/defects/BlinkerFilter.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqNesting.h"
#include "imaging/facade/ZaleqPlaneCopies.h"
#include "imaging/facade/ZaleqRepeatedPasses.h"

using namespace gravimund;

namespace {

// Members of the blinking-pixel set read here; the set itself configures the held searches.
constexpr int kCorrectionKernelMode = 15;
constexpr int kSearchKernelOtherCount = 16;
constexpr int kSearchKernelOwnCount = 17;
constexpr int kRepeatedSearchType = 21;
constexpr int kRepeatedCorrectionType = 22;
constexpr int kRepeatedLimit = 23;
constexpr int kRepeatedPassLimit = 24;
constexpr int kCorrectionKernelCode = 260;
// The list of the repeated search and correction.
constexpr int kRepeatedListCapacity = 10000;
// The offset correctors' construction values, replaced before they run.
constexpr int kOffsetThreshold = 16383;
constexpr int kOffsetOffset = 50;

CBereich WholeImage(const CI2Matrix& image)
{
    CBereich whole;
    whole.Init(0, 0, image.cols - 1, image.rows - 1);
    return whole;
}

}  // namespace

int ZaleqInterpolationsInterface1::BlinkerSearchFrame(const CBereich& region,
                                                      const std::function<const CTimeTable*()>& search)
{
    const CTimeTable* table = nullptr;
    StepFrame(region.lastRow - region.firstRow + 1, region.lastCol - region.firstCol + 1, "BlinkerSuche", [&] {
        table = search();
        return 0;
    });
    if (table != nullptr)
        collectingTable->AddTimeTable(*table);
    return 0;
}

int ZaleqInterpolationsInterface1::StepFrame(int rows, int cols, const char* name, const std::function<int()>& work)
{
    collectingTable->Reset();
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, 0, 0);
    const int result = work();
    AddStep(1, name, rows, cols, 0, 0);
    return result;
}

// 255, 259 and every type without a search of its own run the list form of B001.
const CTimeTable* ZaleqInterpolationsInterface1::RunBlinkerSearch(int type, CBereich* region, CI2Matrix* image,
                                                                 CBlemishPixel2* list)
{
    const int maximum = satz1999.ints[0];
    const auto run = [&](auto& search) -> const CTimeTable* {
        search.MaxGrauwert = maximum;
        search.Suchen(region, image, list);
        return search.GetZeitTabelle();
    };
    switch (type) {
    case 252: return run(blinkerSuche001);
    case 253: return run(blinkerSuche002);
    case 254: return run(blinkerSuche003);
    case 256: return run(blinkerSuche005);
    case 257: return run(blinkerSucheA001);
    case 258: return run(blinkerSucheA002);
    default: return run(blinkerSucheB001);
    }
}

int ZaleqInterpolationsInterface1::ScanBlinkerSuche(int, CBereich* region, CI2Matrix* image, CI2Matrix* marks)
{
    if (!AllThere({region, image, marks}))
        return kNotServed;
    return Block(*this, [&] {
        return BlinkerSearchFrame(*region, [&] {
            blinkerSucheB001.MaxGrauwert = satz1999.ints[0];
            blinkerSucheB001.Suchen(region, image, marks);
            return blinkerSucheB001.GetZeitTabelle();
        });
    });
}

int ZaleqInterpolationsInterface1::ScanBlinkerSucheBereich(int type, CI2Matrix* image, CI2Matrix* marks)
{
    if (!AllThere({image, marks}))
        return kNotServed;
    CBereich whole = WholeImage(*image);
    return ScanBlinkerSuche(type, &whole, image, marks);
}

int ZaleqInterpolationsInterface1::BlinkerSuche(int type, CBereich* region, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({region, image, list}))
        return kNotServed;
    return Block(*this, [&] {
        return BlinkerSearchFrame(*region, [&] { return RunBlinkerSearch(type, region, image, list); });
    });
}

int ZaleqInterpolationsInterface1::BlinkerSucheBereich(int type, CI2Matrix* image, CBlemishPixel2* list)
{
    if (!AllThere({image, list}))
        return kNotServed;
    if (type < 0)
        type = satz18001.ints[6];
    CBereich whole = WholeImage(*image);
    return BlinkerSuche(type, &whole, image, list);
}

// The output takes the kernel's copy of the frame; an output of another size would be written
// past its end, so it is refused with 8.
int ZaleqInterpolationsInterface1::BlinkerSucheUndKorrektur(int, CI2Matrix* image, CI2Matrix* output)
{
    if (!AllThere({image, output}))
        return kNotServed;
    if (!SameSize(*image, *output))
        return kPlanesDiffer;
    const int rows = image->rows;
    const int cols = image->cols;
    const int* ints = satz251.ints;
    const double* doubles = satz251.doubles;
    return StepFrame(rows, cols, "BlinkerSucheUndKorrektur", [&] {
        return Block(*this, [&] {
            return blinkerKernParameter->BlinkerSucheKern(
                static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(rows), image->data, output->data,
                static_cast<std::uint16_t>(ints[kSearchKernelOwnCount]), static_cast<float>(doubles[2]),
                static_cast<std::uint16_t>(ints[kSearchKernelOtherCount]), static_cast<float>(doubles[1]));
        });
    });
}

// The repeated search and correction reports one progress count per pass, so that the client's
// callback can stop it between passes; the first raised int ends it.
int ZaleqInterpolationsInterface1::BlinkerSucheUndKorrekturPixel(int type, CI2Matrix* image)
{
    if (image == nullptr)
        return kNotServed;
    if (type < 0)
        type = satz18001.ints[11];
    const int rows = image->rows;
    const int cols = image->cols;
    const int* ints = satz251.ints;
    return StepFrame(rows, cols, "BlinkerSucheUndKorrektur", [&] {
        if (type == kCorrectionKernelCode)
            return Block(*this, [&] {
                return blinkerKernParameter->BlinkerKorrekturKern(static_cast<std::uint16_t>(cols),
                                                                  static_cast<std::uint16_t>(rows), image->data,
                                                                  ints[kCorrectionKernelMode],
                                                                  static_cast<float>(satz251.doubles[0]));
            });
        const int search = ints[kRepeatedSearchType] < 0 ? satz18001.ints[6] : ints[kRepeatedSearchType];
        const int correction = ints[kRepeatedCorrectionType] < 0 ? satz18001.ints[7] : ints[kRepeatedCorrectionType];
        const int passLimit = ints[kRepeatedPassLimit];
        Nesting nesting(*this);
        return Guarded([&] {
            CBlemishPixel2 list(kRepeatedListCapacity);
            monitor.ResetCounter();
            monitor.maxCount = std::max(passLimit, 1);
            RepeatPasses(ints[kRepeatedLimit], passLimit, [&] {
                list.Reset();
                BlinkerSucheBereich(search, image, &list);
                Require(BlemishKorrektur(correction, image, &list));
                monitor.UpdatePixelCounter(monitor.sendCountInterval);
                return list.pointCount;
            });
            return 0;
        });
    });
}

// The library function's result is not reported.
int ZaleqInterpolationsInterface1::ExtractBlinkerPixel(int type, CI2Matrix* image, CBlemishPixel2* list, int first,
                                                       int second)
{
    if (!AllThere({image, list}))
        return kNotServed;
    return Block(*this, [&] {
        ::ExtractBlinkerPixel(type, image, list, first, second);
        return 0;
    });
}

// A null region is the whole image of the first plane.
int ZaleqInterpolationsInterface1::FourShotSearch(FourShotForm form, int type, CBereich* region, CI2Matrix* first,
                                                  CI2Matrix* second, CI2Matrix* third, intptr_t target)
{
    if (!AllThere({first, second, third}))
        return kNotServed;
    CBereich whole = WholeImage(*first);
    CBereich* searched = region != nullptr ? region : &whole;
    return Block(*this, [&] {
        return BlinkerSearchFrame(*searched, [&]() -> const CTimeTable* {
            Blemish4ShotBlinkerSuche000 search;
            search.SetParameter(satz251.ints, satz251.doubles);
            if (form == FourShotForm::Marks)
                search.Suchen(searched, first, second, third, reinterpret_cast<CI2Matrix*>(target));
            else
                search.Extraktion(searched, first, second, third, reinterpret_cast<CBlemishPixel2*>(target));
            return GetTimeTable(type);
        });
    });
}

// The region forms refuse a null region; the other forms search the first plane's whole image.
int ZaleqInterpolationsInterface1::BlinkerSuche4Shot(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                     CI2Matrix* third, intptr_t target)
{
    return region == nullptr ? kNotServed
                             : FourShotSearch(FourShotForm::Marks, type, region, first, second, third, target);
}

int ZaleqInterpolationsInterface1::BlinkerSuche4ShotBereich(int type, CI2Matrix* first, CI2Matrix* second,
                                                            CI2Matrix* third, intptr_t target)
{
    return FourShotSearch(FourShotForm::Marks, type, nullptr, first, second, third, target);
}

int ZaleqInterpolationsInterface1::BlinkerSuche4Shot2(int type, CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                      CI2Matrix* third, intptr_t target)
{
    return region == nullptr ? kNotServed : FourShotSearch(FourShotForm::Map, type, region, first, second, third, target);
}

int ZaleqInterpolationsInterface1::BlinkerSuche4ShotBereich2(int type, CI2Matrix* first, CI2Matrix* second,
                                                             CI2Matrix* third, intptr_t target)
{
    return FourShotSearch(FourShotForm::Map, type, nullptr, first, second, third, target);
}

int ZaleqInterpolationsInterface1::OffsetOperation(OffsetStep step, bool secondForm, CI2Matrix* image,
                                                   CI2Matrix* image2, CI4Matrix* mask)
{
    const int rows = image->rows;
    const int cols = image->cols;
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, 0, 0);
    const int result = Block(*this, [&] {
        BlemishOffsetKorrektur000 plain(kOffsetThreshold, kOffsetOffset);
        BlemishOffsetKorrektur001 second(kOffsetThreshold, kOffsetOffset);
        BlemishOffsetKorrektur000& corrector = secondForm ? second : plain;
        corrector.threshold = satz1999.ints[0];
        corrector.offset = satz1999.ints[1];
        switch (step) {
        case OffsetStep::MarkDifference: corrector.RauschMarkierungDifferenz(image, image2, mask); break;
        case OffsetStep::Mark: corrector.RauschMarkierung(image, mask); break;
        case OffsetStep::Correct: corrector.Korrektur(image, mask); break;
        }
        return 0;
    });
    AddStep(1, step == OffsetStep::Correct ? "RauschBlinkerKorrigieren" : "RauschBlinkerMarkieren", rows, cols, 0, 0);
    return result;
}

int ZaleqInterpolationsInterface1::RauschBlinkerMarkieren(int type, CI2Matrix* image, CI2Matrix* image2,
                                                          CI4Matrix* mask)
{
    if (!AllThere({image, image2, mask}))
        return kNotServed;
    return OffsetOperation(OffsetStep::MarkDifference, type == 283, image, image2, mask);
}

int ZaleqInterpolationsInterface1::RauschBlinkerMarkieren2(int, CI2Matrix* image, CI4Matrix* mask)
{
    if (!AllThere({image, mask}))
        return kNotServed;
    return OffsetOperation(OffsetStep::Mark, false, image, nullptr, mask);
}

int ZaleqInterpolationsInterface1::RauschBlinkerKorrigieren(int, CI2Matrix* image, CI4Matrix* mask)
{
    if (!AllThere({image, mask}))
        return kNotServed;
    return OffsetOperation(OffsetStep::Correct, false, image, nullptr, mask);
}

// The camera library takes 0 and 1 as success; the search's own result is not reported.
int ZaleqInterpolationsInterface1::BlinkerSucheMehrfach(int, int count, CI2Matrix** images, int* values,
                                                        CBlemishPixel2* list)
{
    if (!AllThere({images, values, list}))
        return kNotServed;
    return Block(*this, [&] {
        nlpSuche1.Suchen(count, images, values, list);
        return 0;
    });
}
