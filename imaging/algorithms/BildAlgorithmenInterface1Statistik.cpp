// The statistics operations: each forwards to its statistics function and returns 0; the
// block-driven forms take their region from block 1800.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include "imaging/algorithms/BereichsStatistik.h"
#include "imaging/algorithms/Histogramme.h"
#include "imaging/base/CBereich.h"

// Offers the region statistics in two ways, with a region from the caller or with one built from
// the block, and both end in the same free function. The methods ending in AusBlock build the
// region and then call their namesake without that ending, so a change to the namesake reaches
// both. The region is read afresh at each call, so new block values count from the next call on. A
// return of 0 says only that the function was called, not that the region or image was usable.
CBereich_Offset BildAlgorithmenInterface1::BlockBereich()
{
    const int* v = Block(1800)->ints;
    CBereich_Offset region;
    region.Init2(v[0], v[1], v[2], v[3], v[4]);
    return region;
}

// The global qualifier is needed in these forwards: inside the class the bare name would find the
// member itself and hide the free function.
int BildAlgorithmenInterface1::KreisMomente(const CBereich* circle, CI2Matrix* img, CBildInfo2* out, int)
{
    ::KreisMomente(circle, img, out);
    return 0;
}

int BildAlgorithmenInterface1::KreisStatistik(const CBereich* circle, CI2Matrix* img, CBildInfo* out, int)
{
    ::KreisStatistik(circle, img, out);
    return 0;
}

int BildAlgorithmenInterface1::BayerBereichsMomente(const CBereich_Offset* region, CI2Matrix* img, CBildInfo2* out,
                                                    int)
{
    ::BayerBereichsMomente(region, img, out);
    return 0;
}

int BildAlgorithmenInterface1::BereichsMomente(const CBereich* region, CI2Matrix* img, CBildInfo2* out, int)
{
    ::BereichsMomente(region, img, out);
    return 0;
}

int BildAlgorithmenInterface1::BayerBereichsStatistik(const CBereich_Offset* region, CI2Matrix* img, CBildInfo* out,
                                                      int)
{
    ::BayerBereichsStatistik(region, img, out);
    return 0;
}

int BildAlgorithmenInterface1::BereichsStatistik(const CBereich* region, CI2Matrix* img, CBildInfo* out, int)
{
    ::BereichsStatistik(region, img, out);
    return 0;
}

int BildAlgorithmenInterface1::LabelBereich(int label, CI2Matrix* img, CBereich* out, int)
{
    ::LabelBereich(label, img, out);
    return 0;
}

int BildAlgorithmenInterface1::LabelMomente(int label, CI2Matrix* img, CBildInfo2* out, int)
{
    ::LabelMomente(label, img, out);
    return 0;
}

// The rectangle and the circle of the block are its first four ints as CBereich::Init takes
// them; the Bayer forms add the offset of int 4.
int BildAlgorithmenInterface1::BereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int a)
{
    // Stored as a plain CBereich, the region keeps its four bounds and drops the offset from int
    // 4.
    const CBereich region = BlockBereich();
    return BereichsMomente(&region, img, out, a);
}

int BildAlgorithmenInterface1::BereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int a)
{
    const CBereich region = BlockBereich();
    return BereichsStatistik(&region, img, out, a);
}

int BildAlgorithmenInterface1::BayerBereichsMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int a)
{
    // The full type is kept here so that the offset reaches the Bayer function.
    const CBereich_Offset region = BlockBereich();
    return BayerBereichsMomente(&region, img, out, a);
}

int BildAlgorithmenInterface1::BayerBereichsStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int a)
{
    const CBereich_Offset region = BlockBereich();
    return BayerBereichsStatistik(&region, img, out, a);
}

int BildAlgorithmenInterface1::KreisMomenteAusBlock(CI2Matrix* img, CBildInfo2* out, int a)
{
    // The circle is read from the same four ints as the rectangle, so the block describes one or
    // the other at a time, and the method called decides which.
    const CBereich circle = BlockBereich();
    return KreisMomente(&circle, img, out, a);
}

int BildAlgorithmenInterface1::KreisStatistikAusBlock(CI2Matrix* img, CBildInfo* out, int a)
{
    const CBereich circle = BlockBereich();
    return KreisStatistik(&circle, img, out, a);
}

int BildAlgorithmenInterface1::WeissSchaetzung(int top, const C3I2Matrizen* rgb, double* out, int method)
{
    // 1 and 2 select their own estimates; any other method, 0 included, falls back to
    // WeissSchaetzungLogMittel.
    if (method == 1)
        WeissSchaetzungGruenGewichtet(top, rgb, out);
    else if (method == 2)
        WeissSchaetzungLogDifferenz(top, rgb, out);
    else
        WeissSchaetzungLogMittel(top, rgb, out);
    return 0;
}

// The image moves ahead of top for the free function, here and in the two percentile forms.
int BildAlgorithmenInterface1::Histogramm(int top, CI2Matrix* img, int bins, int* histogram, int)
{
    ::Histogramm(img, top, bins, histogram);
    return 0;
}

int BildAlgorithmenInterface1::HistogrammPerzentil(int top, double percent, CI2Matrix* img, int* level, int)
{
    ::HistogrammPerzentil(img, top, percent, level);
    return 0;
}

int BildAlgorithmenInterface1::BayerHistogrammPerzentil(int top, double percent, CI2Matrix* img, int* levels, int)
{
    ::BayerHistogrammPerzentil(img, top, percent, levels);
    return 0;
}

int BildAlgorithmenInterface1::FarbHistogramm2D(int top, const C3I2Matrizen* rgb, C3I2Matrizen* histograms, int)
{
    ::FarbHistogramm2D(top, rgb, histograms);
    return 0;
}

// a and b change places on the way: a call with a = 1 and b = 2 arrives as (2, 1). Both are ints,
// so the compiler would not notice if this order were altered.
int BildAlgorithmenInterface1::ChromatizitaetsHistogramm(int a, int b, const C3I2Matrizen* rgb, CI2Matrix* histogram,
                                                         int)
{
    ::ChromatizitaetsHistogramm(b, a, rgb, histogram);
    return 0;
}
