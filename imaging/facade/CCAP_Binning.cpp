/*
 * Hands binned mosaics and smeared images to the facade. Each processing call keeps the same
 * order: write the parameters, set up Mosaic and Planes for the caller's buffers, then call the
 * facade with a code. Interpolate, InterpolateWithoutSubsampling and Create write set 5001, while
 * the four Desmear calls write set 13001 and work on Mosaic alone. Both sets take their integer 0
 * from BinningPrm[0], so the two groups share that value.
 */
#include "imaging/facade/CCAP_Binning.h"

#include <algorithm>

#include "imaging/facade/CCAP_ParameterSet.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

constexpr int kBinningSet = 5001;
constexpr int kSmearSet = 13001;

}  // namespace

CCAP_Binning::CCAP_Binning(ZaleqInterpolationsInterface* facade) : CCAP_Interface(facade) {}

CCAP_Binning::~CCAP_Binning() = default;

int CCAP_Binning::UpdateParameterFromInterface()
{
    // The base class is called before the null check, so its refresh is tried without a facade
    // too.
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet binning(*facade_, kBinningSet, 6, 0);
    std::copy_n(binning.ints.begin(), 6, BinningPrm);
    return 0;
}

int CCAP_Binning::UpdateParameterToInterface()
{
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet binning(*facade_, kBinningSet, 6, 0);
    std::copy_n(BinningPrm, 6, binning.ints.begin());
    binning.Write();
    // The list is no part of set 5001 and goes over in a call of its own; a null RowDefectList is
    // passed on as well, not skipped.
    facade_->SetRowDefect(RowDefectList);
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_Binning::UpdateParameterSmearFromInterface()
{
    CCAP_Interface::UpdateParameterFromInterface();
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet smear(*facade_, kSmearSet, 1, 3);
    // Overwrites the same element that set 5001 fills, so after both reads the later one decides:
    // a 4 in set 13001 replaces the default 7.
    BinningPrm[0] = smear.ints[0];
    std::copy_n(smear.doubles.begin(), 3, SmearPrm);
    return 0;
}

int CCAP_Binning::UpdateParameterSmearToInterface()
{
    if (facade_ == nullptr)
        return -1;
    gravimund::CCAP_ParameterSet smear(*facade_, kSmearSet, 1, 3);
    // Set 5001 and the row defect list are not written here; a changed BinningPrm[0] reaches set
    // 5001 through UpdateParameterToInterface.
    smear.ints[0] = BinningPrm[0];
    std::copy_n(SmearPrm, 3, smear.doubles.begin());
    smear.Write();
    return CCAP_Interface::UpdateParameterToInterface();
}

int CCAP_Binning::ParameterConversion(int w, int h, unsigned short* mosaic, int outW, int outH,
                                      unsigned short* first, unsigned short* second, unsigned short* third)
{
    // Init takes rows before columns, so height and width swap places against the parameter list.
    Mosaic.Init(h, w, mosaic);
    Planes[0].Init(outH, outW, first);
    Planes[1].Init(outH, outW, second);
    Planes[2].Init(outH, outW, third);
    return 0;
}

int CCAP_Binning::ParameterConversion(int w, int h, unsigned short* mosaic, int outW, int outH, unsigned short* out)
{
    Mosaic.Init(h, w, mosaic);
    // Planes[1] and Planes[2] keep what an earlier call gave them; Create passes only Planes[0]
    // on.
    Planes[0].Init(outH, outW, out);
    return 0;
}

int CCAP_Binning::ParameterConversionSmear(int w, int h, unsigned short* image)
{
    Mosaic.Init(h, w, image);
    return 0;
}

int CCAP_Binning::Interpolate(int w, int h, int value, unsigned short* mosaic, int outW, int outH,
                              unsigned short* first, unsigned short* second, unsigned short* third)
{
    UpdateParameterToInterface();
    ParameterConversion(w, h, mosaic, outW, outH, first, second, third);
    return facade_->BinningInterpolate(5004, value, &Mosaic, &Planes[0], &Planes[1], &Planes[2]);
}

int CCAP_Binning::InterpolateWithoutSubsampling(int w, int h, int value, unsigned short* mosaic, int outW, int outH,
                                                unsigned short* first, unsigned short* second, unsigned short* third)
{
    UpdateParameterToInterface();
    ParameterConversion(w, h, mosaic, outW, outH, first, second, third);
    return facade_->BinningInterpolateOhneUnterabtastung(5004, value, &Mosaic, &Planes[0], &Planes[1], &Planes[2]);
}

int CCAP_Binning::Create(int w, int h, unsigned short* mosaic, int outW, int outH, unsigned short* out)
{
    UpdateParameterToInterface();
    ParameterConversion(w, h, mosaic, outW, outH, out);
    return facade_->BinningCreate(5002, &Mosaic, &Planes[0]);
}

int CCAP_Binning::DesmearPur(int w, int h, unsigned short* image)
{
    // The smear form of the write is needed here, since this class's UpdateParameterToInterface
    // does not put SmearPrm into set 13001.
    UpdateParameterSmearToInterface();
    ParameterConversionSmear(w, h, image);
    return facade_->DesmearPur(13003, &Mosaic);
}

int CCAP_Binning::Desmear(int w, int h, unsigned short* image)
{
    UpdateParameterSmearToInterface();
    ParameterConversionSmear(w, h, image);
    return facade_->Desmear(13003, &Mosaic);
}

int CCAP_Binning::DesmearPurKodak(int w, int h, unsigned short* image)
{
    UpdateParameterSmearToInterface();
    ParameterConversionSmear(w, h, image);
    return facade_->DesmearPurKodak(13002, &Mosaic);
}

int CCAP_Binning::DesmearKodak(int w, int h, unsigned short* image)
{
    UpdateParameterSmearToInterface();
    ParameterConversionSmear(w, h, image);
    return facade_->DesmearKodak(13002, &Mosaic);
}
