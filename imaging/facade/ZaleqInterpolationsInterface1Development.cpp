// The development operations: the fixed variant of a development code turns a Bayer mosaic into
// three 16-bit planes (the A family) or an 8-bit RGB image (A, B or C family), configured by set
// 21001 and its four pointer values; the variant is built for the one call.
#include <type_traits>

#include "imaging/development/BMBildEntwicklungA.h"
#include "imaging/development/BMBildEntwicklungB.h"
#include "imaging/development/BMBildEntwicklungC.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

using namespace gravimund;

namespace {

constexpr int kFamilyA = 21002;
constexpr int kFamilyB = 21103;
constexpr int kFamilyC = 21203;
constexpr int kLargeCellCode = 21008;

template <class... Variants>
struct Family {
    static constexpr int kSize = sizeof...(Variants);
};

using FamilyA = Family<BMBildEntwicklungA001, BMBildEntwicklungA002, BMBildEntwicklungA003, BMBildEntwicklungA004,
                       BMBildEntwicklungA005, BMBildEntwicklungA006, BMBildEntwicklungA007>;
using FamilyB = Family<BMBildEntwicklungB001, BMBildEntwicklungB002, BMBildEntwicklungB003, BMBildEntwicklungB004,
                       BMBildEntwicklungB005, BMBildEntwicklungB006, BMBildEntwicklungB007, BMBildEntwicklungB008,
                       BMBildEntwicklungB009>;
using FamilyC = Family<BMBildEntwicklungC001, BMBildEntwicklungC002, BMBildEntwicklungC003, BMBildEntwicklungC004,
                       BMBildEntwicklungC005, BMBildEntwicklungC006, BMBildEntwicklungC007, BMBildEntwicklungC008>;

// True when code is one of the family's codes counted from first.
template <class F>
bool InFamily(int code, int first, F)
{
    return code >= first && code < first + F::kSize;
}

// f(variant) on the index-th variant of the family.
template <class... Variants, class F>
int OnVariant(Family<Variants...>, int index, F&& f)
{
    int result = 0;
    int i = 0;
    ((i++ == index ? (void)(result = f.template operator()<Variants>()) : void()), ...);
    return result;
}

// f.operator()<Variant>() on the variant of the code in the 16-bit column: A001 outside 21002-21008.
template <class F>
int OnPlanesVariant(int code, F&& f)
{
    return OnVariant(FamilyA{}, InFamily(code, kFamilyA, FamilyA{}) ? code - kFamilyA : 0, f);
}

// The same in the RGB column, which also names the description.
template <class F>
int OnRgbVariant(int code, F&& f)
{
    if (InFamily(code, kFamilyB, FamilyB{}))
        return OnVariant(FamilyB{}, code - kFamilyB, f);
    if (InFamily(code, kFamilyC, FamilyC{}))
        return OnVariant(FamilyC{}, code - kFamilyC, f);
    return OnPlanesVariant(code, f);
}

// Clears the development's two flags however the run ends.
class DevelopmentFlags {
public:
    explicit DevelopmentFlags(ZaleqInterpolationsInterface1& facade) : facade_(facade)
    {
        facade.interpolationRunning = true;
    }
    DevelopmentFlags(const DevelopmentFlags&) = delete;
    DevelopmentFlags& operator=(const DevelopmentFlags&) = delete;
    ~DevelopmentFlags()
    {
        facade_.satz21001.changed = false;
        facade_.interpolationRunning = false;
    }

private:
    ZaleqInterpolationsInterface1& facade_;
};

}  // namespace

template <class Variant, class Run>
int ZaleqInterpolationsInterface1::Develop(CI2Matrix* mosaic, Run&& run)
{
    DevelopmentFlags flags(*this);
    const int rows = mosaic->rows;
    const int cols = mosaic->cols;
    collectingTable->Reset();
    stepTable->Reset();
    AddStep(0, "Start", rows, cols, 0, 0);
    return Guarded([&] {
        Variant variant;
        variant.SetParameterDaten(satz21001.ints, satz21001.doubles);
        variant.SetDaten(satz21001.pointers);
        const int result = run(variant);
        collectingTable->AddTimeTable(*variant.GetZeitTabelle());
        AddStep(1, "Ende", rows, cols, 0, 0);
        return result;
    });
}

// The variant's failure (A007's copy that cannot be made: 2) is returned, success is 0.
int ZaleqInterpolationsInterface1::BMBildEntwicklung(int code, CI2Matrix* mosaic, C3I2Matrizen* output)
{
    if (mosaic == nullptr || output == nullptr)
        return kNotServed;
    return OnPlanesVariant(code, [&]<class Variant>() {
        return Develop<Variant>(mosaic, [&](Variant& variant) { return variant.Entwicklung(mosaic, output); });
    });
}

int ZaleqInterpolationsInterface1::BMBildEntwicklungRGB8(int code, CI2Matrix* mosaic, C3I1Matrix* output)
{
    if (mosaic == nullptr || output == nullptr)
        return kNotServed;
    return OnRgbVariant(code, [&]<class Variant>() {
        return Develop<Variant>(mosaic, [&](Variant& variant) {
            if constexpr (std::is_base_of_v<BMBildEntwicklungA001, Variant>)
                return variant.EntwicklungRGB8(mosaic, output);
            else
                return variant.Entwicklung(mosaic, output);
        });
    });
}

int ZaleqInterpolationsInterface1::GetZellenGroesse(int code)
{
    return code == kLargeCellCode ? 8 : 4;
}

// The variants pack every line that fits: line is the capacity, count receives the length.
int ZaleqInterpolationsInterface1::GetBMBildEntwicklungBeschreibung(int code, int line, int* count, char* text)
{
    if (count == nullptr || text == nullptr)
        return 0;
    OnRgbVariant(code, [&]<class Variant>() {
        Variant variant;
        return variant.GetBeschreibung(line, count, text);
    });
    return 0;
}
