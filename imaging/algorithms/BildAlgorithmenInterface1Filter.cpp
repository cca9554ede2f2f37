// The filter, resampling, thresholding and clustering operations: each builds its filter for
// the one call (the filters' int exceptions reach the caller) or forwards to the image function
// of the same name, and answers 0 whatever the worker answered.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include <algorithm>
#include <cstring>

#include "imaging/algorithms/AKastenFilter000.h"
#include "imaging/algorithms/BildVerdopplung.h"
#include "imaging/algorithms/CKrmGltFilter000.h"
#include "imaging/algorithms/CKrmGltFilterVarianten.h"
#include "imaging/algorithms/HoughTransformation000.h"
#include "imaging/algorithms/MedianFilter000.h"
#include "imaging/algorithms/PixelClusterung000.h"
#include "imaging/algorithms/SchachbrettFilter000.h"
#include "imaging/algorithms/SchachbrettFilter001.h"
#include "imaging/algorithms/SchachbrettFilter002.h"
#include "imaging/algorithms/TKastenFilter.h"
#include "imaging/algorithms/ZeilenFilter000.h"
#include "imaging/base/BayerEbenen.h"
#include "imaging/base/BayerFarbhilfen.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/FarbDifferenzen.h"
#include "imaging/base/GaussFilter000.h"
#include "imaging/base/GaussZeilenFilter000.h"

namespace {

// A template lets one helper serve all the filter classes that offer Filterung(src, dst). The
// filter is taken by value, so each call works on its own object, which ends with the call.
template <typename Filter>
void Curvature(Filter filter, CI2Matrix* src, CI2Matrix* dst)
{
    filter.Filterung(src, dst);
}

// The Gauss mean of one Bayer site set: extracted into a half-size plane, smoothed, put back.
void BayerSiteGauss(int site, int n, CI2Matrix* img)
{
    // A missing image is skipped silently, while failed memory for the planes below is reported by
    // an exception.
    if (img == nullptr)
        return;
    CI2Matrix plane;
    CI2Matrix smoothed;
    // Integer halving leaves out an odd last row or column: 5 × 7 gives planes of 2 × 3. A nonzero
    // answer from Create means failure, and the second Create is not tried once the first has
    // failed.
    if (plane.Create(img->rows / 2, img->cols / 2) != 0 || smoothed.Create(img->rows / 2, img->cols / 2) != 0) {
        plane.Clear();
        smoothed.Clear();
        throw 2;
    }
    try {
        ExtractFarbeAusBayermatrix(site, img, &plane);
        GaussFilter000 gauss;
        // A negative answer means the smoothing did not succeed. The copy is then skipped, so the
        // image keeps its old samples instead of receiving an unfilled plane.
        if (gauss.GaussMittelung(n, &plane, &smoothed) >= 0)
            CopyFarbeInBayermatrix(site, &smoothed, img);
    } catch (...) {
        // Both planes are cleared before the exception goes on; the bare throw passes the original
        // one to the caller unchanged.
        plane.Clear();
        smoothed.Clear();
        throw;
    }
    plane.Clear();
    smoothed.Clear();
}

}  // namespace

int BildAlgorithmenInterface1::HoughTransformation(int value, const CI2Matrix* src, CI2Matrix* votes, int)
{
    // Must come before the next step, which dereferences m_pHough.
    CreateHough(-1);
    m_pHough->BerechnungGeradenVotivmatrix(value, src, votes);
    return 0;
}

int BildAlgorithmenInterface1::KrmGltFilterung(CI2Matrix* src, CI2Matrix* dst, int)
{
    Curvature(CKrmGltFilter000(), src, dst);
    return 0;
}

int BildAlgorithmenInterface1::KrmGltFilterung2(CI2Matrix* src, CI2Matrix* dst, int)
{
    Curvature(CKrmGltFilter001(), src, dst);
    return 0;
}

// Only kind 1 selects CKrmGltFilter008; every other value runs CKrmGltFilter006. Both receive a in
// their constructor.
int BildAlgorithmenInterface1::KrmGltFilterungBereich(int a, CI2Matrix* src, CI2Matrix* dst, int kind)
{
    if (kind == 1)
        Curvature(CKrmGltFilter008(a), src, dst);
    else
        Curvature(CKrmGltFilter006(a), src, dst);
    return 0;
}

int BildAlgorithmenInterface1::KrmGltFilterungTyp(CI2Matrix* src, CI2Matrix* dst, int kind)
{
    // The kinds do not match the class numbers: kind 4 runs CKrmGltFilter007, and any value
    // outside 1..4, 0 included, runs CKrmGltFilter002.
    switch (kind) {
    case 1: Curvature(CKrmGltFilter003(), src, dst); break;
    case 2: Curvature(CKrmGltFilter004(), src, dst); break;
    case 3: Curvature(CKrmGltFilter005(), src, dst); break;
    case 4: Curvature(CKrmGltFilter007(), src, dst); break;
    default: Curvature(CKrmGltFilter002(), src, dst); break;
    }
    return 0;
}

// The global function takes the same five arguments, so the :: in the call is essential: without
// it the member would call itself without end.
int BildAlgorithmenInterface1::FarbDifferenzenHalbiert(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                       CI2Matrix* third, int max)
{
    ::FarbDifferenzenHalbiert(region, first, second, third, max);
    return 0;
}

// max travels in the last parameter, which many other operations here leave unnamed, so it must
// not be treated as a spare argument.
int BildAlgorithmenInterface1::FarbSummenHalbiertMitGrenze(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                           CI2Matrix* third, int max)
{
    ::FarbSummenHalbiertMitGrenze(region, first, second, third, max);
    return 0;
}

int BildAlgorithmenInterface1::FarbDifferenzenPaarweise(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                        CI2Matrix* third, int max)
{
    ::FarbDifferenzenPaarweise(region, first, second, third, max);
    return 0;
}

int BildAlgorithmenInterface1::FarbDifferenzenZumMittelwert(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                            CI2Matrix* third, int max)
{
    ::FarbDifferenzenZumMittelwert(region, first, second, third, max);
    return 0;
}

int BildAlgorithmenInterface1::FarbAbweichungsBetraege(CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                                       CI2Matrix* third, int max)
{
    ::FarbAbweichungsBetraege(region, first, second, third, max);
    return 0;
}

// The start row precedes the start column, both here and in the global function;
// BildUnterAbtastungRGB relies on that order.
int BildAlgorithmenInterface1::BildUnterAbtastung(int step, int row0, int column0, CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BildUnterAbtastung(step, row0, column0, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::BildUnterAbtastung_2_3(int a, int b, CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BildUnterAbtastung_2_3(a, b, src, dst);
    return 0;
}

// Three Bayer site sets at an even step: the set at (b1, b0) of the phase's bits, its row
// neighbour and the set diagonal to it; the fourth is not extracted.
int BildAlgorithmenInterface1::BildUnterAbtastungRGB(int step, int phase, CI2Matrix* src, CI2Matrix* out1,
                                                     CI2Matrix* out2, CI2Matrix* out3, int)
{
    // Bayer colours repeat every two pixels, so only an even step stays on one site set. A step of
    // 5 is lowered to 4.
    const int even = step - step % 2;
    // Only the two lowest bits of phase count. Phase 2 gives b1 = 1 and b0 = 0: out1 starts at (1,
    // 0), out2 at (1, 1) and out3 at (0, 1), leaving out (0, 0).
    const int b0 = phase & 1;
    const int b1 = (phase >> 1) & 1;
    ::BildUnterAbtastung(even, b1, b0, src, out1);
    ::BildUnterAbtastung(even, b1, 1 - b0, src, out2);
    ::BildUnterAbtastung(even, 1 - b1, 1 - b0, src, out3);
    return 0;
}

int BildAlgorithmenInterface1::BayerUnterAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BayerUnterAbtastung(a, b, c, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::BayerUnterAbtastung2(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BayerUnterAbtastung2(a, b, c, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::BayerHalbbildAbtastung(int a, int b, int c, CI2Matrix* src, CI2Matrix* dst, int)
{
    ::BayerHalbbildAbtastung(a, b, c, src, dst);
    return 0;
}

// Every source sample as an f × f block from the top left; what a larger target holds beyond
// the f-fold image is cleared. A target smaller than that is left as it is.
int BildAlgorithmenInterface1::PixelVervielfachung(int f, CI2Matrix* src, CI2Matrix* dst, int)
{
    // The null tests stand first because the size tests read through the pointers. The products
    // are formed in 64 bits, so a large f cannot overflow and slip past the comparison.
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr || f < 1 ||
        int64_t{dst->cols} < int64_t{f} * src->cols || int64_t{dst->rows} < int64_t{f} * src->rows)
        return 0;
    const std::size_t width = static_cast<std::size_t>(dst->cols);
    for (int y = 0; y < src->rows; ++y) {
        const uint16_t* in = src->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(src->cols);
        // Each source row fills f target rows, so its block starts at row y · f of the target;
        // with f = 3, source row 2 starts at target row 6.
        uint16_t* first = dst->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(f) * width;
        for (int x = 0; x < src->cols; ++x)
            std::fill_n(first + static_cast<std::size_t>(x) * static_cast<std::size_t>(f), f, in[x]);
        // Clearing the rest of the row has to precede the copies below, which then carry the zeros
        // along. With f = 3, two source columns and a width of 8, columns 0..5 hold samples and 6
        // and 7 are cleared.
        std::fill(first + static_cast<std::size_t>(f) * static_cast<std::size_t>(src->cols), first + width, uint16_t{0});
        // Only the first row of a block is built sample by sample; the remaining f − 1 rows are
        // whole-row copies of it.
        for (int copy = 1; copy < f; ++copy)
            std::memcpy(first + static_cast<std::size_t>(copy) * width, first, width * sizeof(uint16_t));
    }
    // The first row beyond the enlarged image. If the target is exactly f times as high, the range
    // is empty and nothing is written.
    uint16_t* below = dst->data + static_cast<std::size_t>(f) * static_cast<std::size_t>(src->rows) * width;
    std::fill(below, dst->data + static_cast<std::size_t>(dst->rows) * width, uint16_t{0});
    return 0;
}

// Kind 0 is purely bilinear and ignores max. Kind 1 uses BildVerdopplung000, and every other value
// uses BildVerdopplung001.
int BildAlgorithmenInterface1::PixelVerdopplung(int max, CI2Matrix* src, CI2Matrix* dst, int kind)
{
    ZeitStart();
    if (kind == 0) {
        BildVerdopplungBilinear(src, dst);
    } else {
        BildVerdopplung000 sharpened;
        BildVerdopplung001 resharpened;
        // Binding to the common type lets the parameter setup and the call be written once for
        // both variants.
        BildVerdopplung000& doubling = kind == 1 ? sharpened : resharpened;
        const Parameterblock* block = Block(1700);
        // The parameters of block 1700 have to be set before Verdopplung runs, since the object
        // was created without them.
        doubling.SetParameter(block->ints, block->doubles);
        doubling.Verdopplung(max, src, dst);
    }
    ZeitEnde("PixelVerdopplung");
    return 0;
}

int BildAlgorithmenInterface1::BayerGaussGlaettung(int n, CI2Matrix* img, int)
{
    // The four site sets are smoothed one after another, so samples of different sites are not
    // mixed. If one pass throws, the passes before it have already changed the image.
    for (int site = 0; site < 4; ++site)
        BayerSiteGauss(site, n, img);
    return 0;
}

int BildAlgorithmenInterface1::BayerFarbeGaussGlaettung(int site, int n, CI2Matrix* img, int)
{
    BayerSiteGauss(site, n, img);
    return 0;
}

int BildAlgorithmenInterface1::GaussGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    GaussFilter000().GaussMittelung(n, src, dst);
    return 0;
}

// The raw-buffer box filters write src's size into dst: only planes of one size are handed on.
template <typename Filter>
void BildAlgorithmenInterface1::RawBox(int n, CI2Matrix* src, CI2Matrix* dst)
{
    // The null tests come before CompareDimension, and the filter is given the width first and
    // then the height. Images that fail a test are skipped without notice, leaving dst as it was.
    if (src != nullptr && dst != nullptr && CompareDimension(src, dst))
        Filter().KastenMittelung(n, src->cols, src->rows, src->data, dst->data);
}

int BildAlgorithmenInterface1::TKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    RawBox<TKastenFilter000<unsigned short>>(n, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::TKastenGlaettung2(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    RawBox<TKastenFilter001<unsigned short>>(n, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::AKastenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    AKastenFilter000().KastenMittelung(n, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::MedianGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    MedianFilter000().MedianBerechnung(n, src, dst);
    return 0;
}

// The meaning of a depends on kind: kinds 5 to 7 receive the opposite phase, the others receive a
// itself. For a = 0 the opposite is 1, and for a = 1 it is 0.
int BildAlgorithmenInterface1::SchachbrettFilterung(int a, CI2Matrix* src, CI2Matrix* dst, int kind)
{
    ZeitStart();
    // The colour filters take the other checkerboard phase; % keeps the sign of a + 1.
    const int other = (a + 1) % 2;
    switch (kind) {
    case 1:
    case 2:
    case 3: {
        SchachbrettFilter000 filter;
        // Kinds 1, 2 and 3 select the coefficient sets 0, 1 and 2.
        filter.SetFilterKoeffizienten(kind - 1);
        filter.Filterung(a, src, dst);
        break;
    }
    case 4: {
        SchachbrettFilter001 filter;
        filter.SetFilterKoeffizienten(0);
        filter.Filterung(a, src, dst);
        break;
    }
    case 5:
    case 6:
    case 7: {
        SchachbrettFilter002 filter;
        // Kinds 5, 6 and 7 again map to the sets 0, 1 and 2, but for the colour filter.
        filter.SetFilterKoeffizienten(kind - 5);
        filter.Filterung(other, src, dst);
        break;
    }
    case 8:
        // The gap filling works inside dst, so the source has to be copied there first; src is not
        // handed to the filling step.
        CopyBild(src, dst, 0);
        BayerGruenLueckenFuellen(dst, a);
        break;
    // Kind 0 and every value without its own case end here.
    default:
        BayerGruenEbene(src, dst, a);
        break;
    }
    ZeitEnde("SchachbrettFilter");
    return 0;
}

int BildAlgorithmenInterface1::GaussSchaerfungsFilter(int max, CI2Matrix* src, CI2Matrix* dst, int)
{
    ZeitStart();
    // max comes last in the worker's parameters, though it is the first one of this method.
    GaussSchaerfung(src, dst, max);
    ZeitEnde("GaussSchaerfungsFilter");
    return 0;
}

int BildAlgorithmenInterface1::GaussZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    // The filter is a temporary that lives until the end of this statement, so nothing carries
    // over from one call to the next.
    GaussZeilenFilter000().ZeilenMittelung(n, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::ZeilenGlaettung(int n, CI2Matrix* src, CI2Matrix* dst, int)
{
    ZeilenFilter000().ZeilenMittelung(n, src, dst);
    return 0;
}

int BildAlgorithmenInterface1::Digitalisierung(int a, int b, int c, CI2Matrix* img, int)
{
    ::Digitalisierung(a, b, c, img);
    return 0;
}

int BildAlgorithmenInterface1::Segmentierung0(int a, int b, int c, int d, int e, CI2Matrix* img, int)
{
    ::Segmentierung0(a, b, c, d, e, img);
    return 0;
}

int BildAlgorithmenInterface1::PixelClusterung(int threshold, const CI2Matrix* src, CI2Matrix* labels, int)
{
    PixelClusterung000 clustering(1000);
    // The capacity is read from the first integer of block 1200 on each call, so a changed block
    // takes effect at the next clustering. It must be set before Clusterung runs.
    clustering.SetKapazitaet(Block(1200)->ints[0]);
    clustering.Clusterung(threshold, src, labels);
    return 0;
}
