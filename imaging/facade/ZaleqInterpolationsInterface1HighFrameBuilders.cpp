// The reduced HighFrame images: each operation builds its builder for the one call and runs it
// over the region. A builder that refuses (output too small, a plane missing) has written
// nothing, which the operation reports as 7 rather than as a finished build.
#include "imaging/development/HFCreate000.h"
#include "imaging/development/HFCreate002.h"
#include "imaging/development/HFCreate006.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

using namespace gravimund;

namespace {

template <class Builder>
int Build(ZaleqInterpolationsInterface1& facade, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    if (region == nullptr || input == nullptr || output == nullptr)
        return kNotServed;
    facade.stepTable->Reset();
    facade.stepTable->AddEintrag(0, "Start");
    return Guarded([&] {
        Builder builder;
        if (builder.Create(region, input, output, region->bayerOffset) < 0)
            return kNotServed;
        facade.stepTable->AddEintrag(1, "Ende");
        return 0;
    });
}

}  // namespace

int ZaleqInterpolationsInterface1::CreateHFBild000(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate000>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild001(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate001>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild002(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate002>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild005(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate005>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild006(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate006>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild007(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate007>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild007b(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate007>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild007c(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate007>(*this, region, input, output);
}

int ZaleqInterpolationsInterface1::CreateHFBild008(int, CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    return Build<HFCreate008>(*this, region, input, output);
}

// The two planes come as addresses.
int ZaleqInterpolationsInterface1::CreateHFBild003(int, CBereich_Offset* region, intptr_t input, intptr_t output)
{
    return Build<HFCreate003>(*this, region, reinterpret_cast<CI2Matrix*>(input), reinterpret_cast<CI2Matrix*>(output));
}
