// The step classes and the noise-reduction sequence reached through the shared library's exported
// surface only: each step makes its own facade, writes its values into it, and is copied and
// destroyed from outside the library.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/base/ProzessPrm.h"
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
#include "imaging/filters/NoiseReduction.h"

namespace {

// A step built without arguments has to bring its own facade. A null one ends this helper before
// the writes go through it, and the calling test goes on with its next class. The copy shares the
// facade pointer, and both objects die at the closing brace, the copy first, so a copy that
// deleted the facade would leave the original with a dangling pointer.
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
    // The preview step has a second write, which the template does not call, so it runs here on a
    // fresh step.
    CCAP_Preview preview;
    EXPECT_EQ(preview.UpdateParameterPreviewToInterface(), 0);
}

TEST(StepExport, TheZoomStepScalesThroughItsOwnAlgorithmObject)
{
    CCAP_Zoom zoom;
    zoom.ZoomFaktor = 3;
    int w = 0, h = 0;
    EXPECT_EQ(zoom.GetOutputDimensionMin(2, 1, w, h), 0);
    // Factor 3 turns the 2 × 1 frame into 6 × 3, hence room for 18 samples: each pixel is repeated
    // three times across, and the row 7 7 7 9 9 9 three times down.
    std::vector<unsigned short> in = {7, 9}, out(18);
    ASSERT_EQ(zoom.BildZoom(2, 1, in.data(), w, h, out.data(), 0), 0);
    EXPECT_EQ(out, (std::vector<unsigned short>{7, 7, 7, 9, 9, 9, 7, 7, 7, 9, 9, 9, 7, 7, 7, 9, 9, 9}));
}

// The noise-reduction sequence runs its step class from outside the library too.
TEST(StepExport, TheNoiseReductionSequenceRunsAStepClass)
{
    CCAP_NoiseFilter step;
    NoiseReduction sequence(&step);
    // Integers 100 and 101 are set below, so the vector needs at least 102 entries; the rest stay
    // 0.
    std::vector<int> ints(102, 0);
    ints[100] = 1;
    ints[101] = 2;
    ProzessPrm record;
    record.Init(0, nullptr, static_cast<int>(ints.size()), ints.data(), 0, nullptr, "");
    std::vector<unsigned short> in(8 * 6, 1000), out(8 * 6, 0);
    EXPECT_EQ(sequence.ProzessFilter(&record, 8, 6, in.data(), out.data(), nullptr), 0);
    EXPECT_EQ(step.FilterCode, 6005);
    NoiseReduction copy(sequence);
    EXPECT_EQ(copy.algorithms[3], 6009);
}

}  // namespace
