/*
 * Filters in two passes with one row-wise stage: a pass smooths along the rows and writes its
 * result turned, the turned result becomes the next input, and the second pass thereby covers the
 * columns and restores the shape. Between the passes the auxiliary planes merely get their row and
 * column counts swapped, as their sample count stays the same and the stage rewrites them before
 * reading. All planes handed to a stage must agree in shape on entry.
 */
#include "imaging/filters/RauschfilterLM002.h"

#include <utility>

#include "imaging/algorithms/ZeilenFilter001.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/GaussZeilenFilter000.h"
#include "imaging/filters/NoiseRuns.h"

using namespace gravimund::filters;

RauschfilterLM002::~RauschfilterLM002() = default;

int RauschfilterLM002::Filterung(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunOnePlane(*this, in, out, [this](CI2Matrix* orig, CI2Matrix* result) {
        work1.Make(orig->rows, orig->cols);
        own.Make(orig->rows, orig->cols);
        for (int pass = 0; pass < 2; ++pass) {
            // A 4 x 6 input leaves the first pass as 6 x 4; this step gives inRed, work1 and own
            // that shape too, and the second pass turns the result back to 4 x 6. It works on
            // inRed and outRed, so orig and result have to be those planes.
            if (pass > 0)
                SpiegelungHin1();
            Stage2(false, orig, result, &work1, &own, thresholdGreen, 0, lowPass);
        }
    });
}

int RauschfilterLM002::Filterung(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* rOut, CI2Matrix* gOut,
                                 CI2Matrix* bOut)
{
    return NoiseRunThreePlanes(
        *this, r, g, b, rOut, gOut, bOut, [this](int rows, int cols) { own.Make(rows, cols); },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int t, const int* lp) {
            Stage2(false, orig, out, work, &own, t, 0, lp);
        },
        [this](CI2Matrix* orig, CI2Matrix* out, CI2Matrix* work, int ta, int tb, const int* lp) {
            Stage2(true, orig, out, work, &own, ta, tb, lp);
        },
        2, [this] { SpiegelungHin3(); });
}

int RauschfilterLM002::FilterungBayermask(CI2Matrix* in, CI2Matrix* out)
{
    return NoiseRunBayer(
        *this, in, out,
        [this](int rows, int cols) {
            for (WorkPlane* plane : {&work1, &work2, &work3, &own})
                plane->Make(rows, cols);
        },
        [this](int t) {
            SeparableSite(
                [this, t](CI2Matrix* orig, CI2Matrix* result) {
                    Stage2(false, orig, result, &work1, &own, t, 0, lowPass);
                },
                {&work1, &own});
        });
}

int RauschfilterLM002::ParameterExit()
{
    RauschfilterLM001::ParameterExit();
    work4.Clear();
    return 0;
}

int RauschfilterLM002::GetMaxSendCount(CBereich_Offset*, CI2Matrix*) { return 47; }

// Two passes of seven steps, the mix included, and one for SpiegelungHin1 make 15.
int RauschfilterLM002::GetMaxSendCount0(CBereich_Offset*, CI2Matrix*) { return 15; }

int RauschfilterLM002::SpiegelKopie(CI2Matrix* src, CI2Matrix* dst)
{
    // The counts of dst are set before the samples are turned, which would corrupt src if both
    // were one plane; that case and null planes are skipped, still with 0. No memory is allocated,
    // so dst must already hold rows x cols samples.
    if (src != nullptr && dst != nullptr && src != dst) {
        dst->rows = src->cols;
        dst->cols = src->rows;
        BildSpiegelung(src, dst);
    }
    return 0;
}

int RauschfilterLM002::DimensionenTauschen(CI2Matrix* plane)
{
    if (plane != nullptr)
        std::swap(plane->rows, plane->cols);
    return 0;
}

int RauschfilterLM002::KopieMitDimension(CI2Matrix* src, CI2Matrix* dst)
{
    if (src != nullptr && dst != nullptr) {
        dst->rows = src->rows;
        dst->cols = src->cols;
        SchnelleBildCopy(src, dst);
    }
    return 0;
}

void RauschfilterLM002::SwapWorkPlanes(std::initializer_list<CI2Matrix*> planes)
{
    for (CI2Matrix* plane : planes)
        DimensionenTauschen(plane);
}

int RauschfilterLM002::SpiegelungHin3()
{
    KopieMitDimension(outRed, inRed);
    KopieMitDimension(outGreen, inGreen);
    KopieMitDimension(outBlue, inBlue);
    // own is the one plane sized by this class for the three-plane run, so it alone needs its
    // counts swapped here.
    SwapWorkPlanes({&own});
    UpdateUeberwachung("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM002::SpiegelungHin1()
{
    KopieMitDimension(outRed, inRed);
    SwapWorkPlanes({&work1, &own});
    UpdateUeberwachung("SpiegelungHin", 0, 0);
    return 0;
}

int RauschfilterLM002::ZeilenTPFilter(int type, int size, CI2Matrix* src, CI2Matrix* dst)
{
    // The size is tested before the type, so a size of 0 copies even for the row sum of type 2.
    if (size < 1) {
        SchnelleBildCopy(src, dst);
    } else if (type == 1) {
        GaussZeilenFilter000().ZeilenMittelung(size, src, dst);
    } else if (type == 2) {
        ZeilenFilter001().ZeilenMittelung(size, src, dst);
    } else {
        ZeilenFilter000().ZeilenMittelung(size, src, dst);
    }
    return 0;
}

void RauschfilterLM002::Stage2(bool colour, CI2Matrix* orig, CI2Matrix* out, CI2Matrix* structure,
                               CI2Matrix* scratch, int thresholdA, int thresholdB, const int* lp)
{
    const StageNames names = NamesOf(colour);
    ZeilenTPFilter(lp[0], lp[1], orig, scratch);
    UpdateUeberwachung(names.first, lp[0], lp[1]);
    ZeilenTPFilter(lp[2], lp[3], scratch, out);
    UpdateUeberwachung(names.second, lp[2], lp[3]);
    BildDifferenzAbsolut(out, scratch);
    UpdateUeberwachung("BildDifferenzAbsolut", 0, 0);
    ZeilenTPFilter(lp[2], lp[3], scratch, structure);
    UpdateUeberwachung(names.map, lp[2], lp[3]);
    // The mix works on this copy because the turn needs separate source and target planes:
    // SpiegelKopie does nothing when both are the same. The difference in scratch is already
    // smoothed into structure and can be overwritten.
    SchnelleBildCopy(out, scratch);
    UpdateUeberwachung("SchnelleBildCopy", colour ? 0 : thresholdA, 0);
    StageMix(*this, colour, orig, scratch, structure, thresholdA, thresholdB, "WichtungsFilterA", "WichtungsFilterBT");
    SpiegelKopie(scratch, out);
    UpdateUeberwachung("BildSpiegelung", colour ? thresholdB : thresholdA, 0);
}
