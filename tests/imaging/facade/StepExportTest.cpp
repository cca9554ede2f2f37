// The step classes reached through the shared library's exported surface only: each makes its
// own facade, writes its values into it, and is copied and destroyed from outside the library.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/facade/CCAP_AntiSieveMoire.h"
#include "imaging/facade/CCAP_BandpassAntiMoire.h"
#include "imaging/facade/CCAP_ColorInterpolation.h"
#include "imaging/facade/CCAP_ColorNoiseDeepValueFilter.h"
#include "imaging/facade/CCAP_ColorSmoothing.h"
#include "imaging/facade/CCAP_Destitch.h"
#include "imaging/facade/CCAP_NoiseFilter.h"
#include "imaging/facade/CCAP_Preview.h"
#include "imaging/facade/CCAP_RGBDynamicAdaption.h"
#include "imaging/facade/CCAP_SharpeningFilter.h"
#include "imaging/facade/CCAP_SigmaMoire.h"
#include "imaging/facade/CCAP_Zoom.h"

namespace {

template <class Step>
void WritesThroughItsOwnFacade()
{
    Step step;
    ASSERT_NE(step.Facade(), nullptr);
    EXPECT_EQ(step.UpdateParameterToInterface(), 0);
    EXPECT_EQ(step.UpdateParameterFromInterface(), 0);
    Step copy(step);
    EXPECT_EQ(copy.Facade(), step.Facade());
}

TEST(StepExport, EachStepClassIsUsableFromOutsideTheLibrary)
{
    WritesThroughItsOwnFacade<CCAP_ColorInterpolation>();
    WritesThroughItsOwnFacade<CCAP_AntiSieveMoire>();
    WritesThroughItsOwnFacade<CCAP_BandpassAntiMoire>();
    WritesThroughItsOwnFacade<CCAP_SigmaMoire>();
    WritesThroughItsOwnFacade<CCAP_ColorSmoothing>();
    WritesThroughItsOwnFacade<CCAP_NoiseFilter>();
    WritesThroughItsOwnFacade<CCAP_SharpeningFilter>();
    WritesThroughItsOwnFacade<CCAP_ColorNoiseDeepValueFilter>();
    WritesThroughItsOwnFacade<CCAP_RGBDynamicAdaption>();
    WritesThroughItsOwnFacade<CCAP_Destitch>();
    WritesThroughItsOwnFacade<CCAP_Preview>();
    CCAP_Preview preview;
    EXPECT_EQ(preview.UpdateParameterPreviewToInterface(), 0);
}

TEST(StepExport, TheZoomStepScalesThroughItsOwnAlgorithmObject)
{
    CCAP_Zoom zoom;
    zoom.ZoomFaktor = 3;
    int w = 0, h = 0;
    EXPECT_EQ(zoom.GetOutputDimensionMin(2, 1, w, h), 0);
    std::vector<unsigned short> in = {7, 9}, out(18);
    ASSERT_EQ(zoom.BildZoom(2, 1, in.data(), w, h, out.data(), 0), 0);
    EXPECT_EQ(out, (std::vector<unsigned short>{7, 7, 7, 9, 9, 9, 7, 7, 7, 9, 9, 9, 7, 7, 7, 9, 9, 9}));
}

}  // namespace
