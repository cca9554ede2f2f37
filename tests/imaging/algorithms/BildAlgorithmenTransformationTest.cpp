// The algorithm object's transform and statistics operations: each equals its worker called
// directly, with the parameters of blocks 1000, 1300 and 1800 handed over as the object's rules
// say.
#include <gtest/gtest.h>

#include "AlgorithmImage.h"
#include "imaging/algorithms/BereichsStatistik.h"
#include "imaging/algorithms/BildDWT01.h"
#include "imaging/algorithms/BildFFT01.h"
#include "imaging/algorithms/Histogramme.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CBildInfo.h"
#include "imaging/base/CBildInfo2.h"

namespace gravimund::test {
namespace {

// Every field is compared with ==, the mean and deviation too. No tolerance is needed because the
// tests compare two runs of the same worker over the same samples, so even the rounding must
// agree.
bool Same(const CBildInfo& a, const CBildInfo& b)
{
    return a.count == b.count && a.mean == b.mean && a.deviation == b.deviation && a.minimum == b.minimum &&
           a.maximum == b.maximum && a.minimumPosition[0] == b.minimumPosition[0] &&
           a.minimumPosition[1] == b.minimumPosition[1] && a.maximumPosition[0] == b.maximumPosition[0] &&
           a.maximumPosition[1] == b.maximumPosition[1];
}

// Exact equality again, for the weight, the two first moments and the three second moments. A NaN
// in any field would make the result false, since NaN equals nothing.
bool Same(const CBildInfo2& a, const CBildInfo2& b)
{
    return a.weight == b.weight && a.mu == b.mu && a.mv == b.mv && a.meanUU == b.meanUU && a.meanUV == b.meanUV &&
           a.meanVV == b.meanVV;
}

// The operations named AusBlock get no rectangle as an argument. They take it from block 1800 in
// the object, so each is compared with its worker given the same numbers through a CBereich or
// CBereich_Offset.
TEST(BildAlgorithmenTransformation, BlockDrivenStatisticsTakeBlock1800)
{
    FilterImage image = FilterImage::Random(9, 10, 4, 1000);
    const auto object = NewObject();
    // Defaults 0, 0, 2, 2: columns 0 … 2 and rows 0 … 2.
    CBildInfo info;
    // The first call runs before any SetParameter, so it reads the defaults. Both limits are
    // inclusive, which makes 3 × 3 = 9 samples.
    EXPECT_EQ(object->BereichsStatistikAusBlock(image.get(), &info, 0), 0);
    EXPECT_EQ(info.count, 9);

    // The first four ints are the limits for the rectangle and disc forms. The fifth is passed on
    // only in the two Bayer forms, where it is the last argument of Init2. Limits up to 7 and 6
    // stay inside the 9 × 10 image.
    const int block[5] = {1, 2, 7, 6, 2};
    object->SetParameter(1800, block, nullptr);
    CBereich rect;
    rect.Init(1, 2, 7, 6);
    CBereich_Offset bayer;
    bayer.Init2(1, 2, 7, 6, 2);
    CBildInfo expected, got;
    CBildInfo2 expected2, got2;

    // One pair of result objects per type serves all the calls that follow. Each comparison
    // therefore comes directly after its two calls, before the next worker overwrites the expected
    // values.
    BereichsStatistik(&rect, image.get(), &expected);
    object->BereichsStatistikAusBlock(image.get(), &got, 0);
    EXPECT_TRUE(Same(got, expected)) << "rectangle statistics";
    BereichsMomente(&rect, image.get(), &expected2);
    object->BereichsMomenteAusBlock(image.get(), &got2, 0);
    EXPECT_TRUE(Same(got2, expected2)) << "rectangle moments";
    BayerBereichsStatistik(&bayer, image.get(), &expected);
    object->BayerBereichsStatistikAusBlock(image.get(), &got, 0);
    EXPECT_TRUE(Same(got, expected)) << "Bayer statistics";
    BayerBereichsMomente(&bayer, image.get(), &expected2);
    object->BayerBereichsMomenteAusBlock(image.get(), &got2, 0);
    EXPECT_TRUE(Same(got2, expected2)) << "Bayer moments";
    KreisStatistik(&rect, image.get(), &expected);
    object->KreisStatistikAusBlock(image.get(), &got, 0);
    EXPECT_TRUE(Same(got, expected)) << "disc statistics";
    KreisMomente(&rect, image.get(), &expected2);
    object->KreisMomenteAusBlock(image.get(), &got2, 0);
    EXPECT_TRUE(Same(got2, expected2)) << "disc moments";
}

// These operations read no parameter block. What can go wrong in them is the order of the
// arguments and the choice of the worker, and the calls below check both.
TEST(BildAlgorithmenTransformation, StatisticsOperationsForward)
{
    const auto object = NewObject();
    // The planes rise by 3, 2 and 1 per sample, from 10, 20 and 30. The ratios between the colours
    // thus change from pixel to pixel, and swapped planes would not give the same result.
    Samples a(16), b(16), c(16);
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<uint16_t>(10 + 3 * i);
        b[i] = static_cast<uint16_t>(20 + 2 * i);
        c[i] = static_cast<uint16_t>(30 + i);
    }
    C3I2Matrizen rgb;
    rgb.Init(4, 4, a.data(), b.data(), c.data());
    // The chromaticity histogram takes its first two arguments the other way round.
    FilterImage expected(16, 16, 5), got(16, 16, 5);
    ChromatizitaetsHistogramm(64, 3, &rgb, expected.get());
    object->ChromatizitaetsHistogramm(3, 64, &rgb, got.get(), 0);
    EXPECT_EQ(got.samples, expected.samples);
    // Both images start filled with 5, so the equality above would also hold if neither call had
    // written. This line rules that out for the 16 × 16 = 256 entries.
    EXPECT_NE(got.samples, Samples(256, 5));

    // The last argument of WeissSchaetzung selects the estimator: 1 and 2 have one each, and 0
    // shares the logarithmic mean with a value outside the list, here 7.
    const struct {
        int method;
        int (*estimate)(int, const C3I2Matrizen*, double*);
    } methods[] = {{1, WeissSchaetzungGruenGewichtet}, {2, WeissSchaetzungLogDifferenz}, {0, WeissSchaetzungLogMittel},
                   {7, WeissSchaetzungLogMittel}};
    for (const auto& m : methods) {
        double want[3] = {}, have[3] = {};
        m.estimate(60, &rgb, want);
        object->WeissSchaetzung(60, &rgb, have, m.method);
        EXPECT_EQ(std::vector<double>(have, have + 3), std::vector<double>(want, want + 3)) << m.method;
    }

    FilterImage image = FilterImage::Random(4, 6, 2, 100);
    int level = -1;
    // This result is checked against a plain number instead of the worker: 100 percent of samples
    // drawn up to 100 gives level 100. The start value −1 would show a call that wrote nothing.
    object->HistogrammPerzentil(100, 100.0, image.get(), &level, 0);
    EXPECT_EQ(level, 100);
    int levels[4] = {}, wanted[4] = {};
    // The worker takes the image first, the object's method takes it third, after the level count
    // and the percentage. Four levels come back.
    BayerHistogrammPerzentil(image.get(), 100, 30.0, wanted);
    object->BayerHistogrammPerzentil(100, 30.0, image.get(), levels, 0);
    EXPECT_EQ(std::vector<int>(levels, levels + 4), std::vector<int>(wanted, wanted + 4));
    // Levels 0 … 100 need 101 entries. The start value −1 cannot be a count, so an entry left
    // unwritten by just one side would show up.
    std::vector<int> histogram(101, -1), direct(101, -1);
    object->Histogramm(100, image.get(), 101, histogram.data(), 0);
    Histogramm(image.get(), 100, 101, direct.data());
    EXPECT_EQ(histogram, direct);
    CBereich box;
    // The samples are drawn up to 100, so label 12345 does not occur. The box then ends at the
    // last column, 5, and the last row, 3, of the 4 × 6 image.
    object->LabelBereich(12345, image.get(), &box, 0);
    EXPECT_EQ(box.lastCol, 5);
    EXPECT_EQ(box.lastRow, 3);
}

// Block 1300 is handed to the FFT object at each call for as long as its flag is set, and the
// deconvolution itself does not clear the flag. Block 1000 behaves differently: there the first
// wavelet operation clears it.
TEST(BildAlgorithmenTransformation, DeconvolutionHandsBlock1300OverWhileItsFlagIsSet)
{
    const auto object = NewObject();
    FilterImage in = FilterImage::Random(8, 8, 6, 500);
    FilterImage kernel = FilterImage::Random(8, 8, 7, 20);
    const int ints[2] = {0, 2};
    const double doubles[2] = {0.5, 100.0};
    object->SetParameter(1300, ints, doubles);
    BildFFT01 direct;
    // The directly driven FFT object receives the same two arrays that block 1300 stores, so any
    // difference in the output comes from the way the block is handed over.
    direct.SetParameter(ints, doubles);
    FilterImage expected(8, 8);
    direct.BildEntfaltung(in.get(), kernel.get(), expected.get());
    // The second round shows that handing the same values over again changes neither the result
    // nor the flag.
    for (int call = 0; call < 2; ++call) {
        FilterImage out(8, 8);
        object->BildEntfaltung(in.get(), kernel.get(), out.get(), 0);
        EXPECT_EQ(out.samples, expected.samples) << "call " << call;
        EXPECT_TRUE(object->IsParameterGeaendert(1300));
    }
    // With the flag cleared the object keeps the values it was handed last.
    object->ResetParameterGeaendert(1300);
    FilterImage out(8, 8);
    object->BildEntfaltung(in.get(), kernel.get(), out.get(), 0);
    EXPECT_EQ(out.samples, expected.samples);
    // The defaults (smoothing, amplitude, noise factor 255) give another result.
    const auto fresh = NewObject();
    // Without this comparison the equalities above would also hold for an object that ignored
    // block 1300 altogether.
    FilterImage other(8, 8);
    fresh->BildEntfaltung(in.get(), kernel.get(), other.get(), 0);
    EXPECT_NE(other.samples, expected.samples);
}

// The numbers in the messages name the operations. Here the trailing int matters in one of them:
// it decides which of two different spectra is computed.
TEST(BildAlgorithmenTransformation, FrequencyOperationsForward)
{
    const auto object = NewObject();
    FilterImage in = FilterImage::Random(8, 16, 8);
    BildFFT01 fft;
    FilterImage expected(8, 16), out(8, 16);
    fft.BildAmplitude(in.get(), expected.get());
    // A non-zero int selects the amplitude with frequency zero at the corner, and 0 selects the
    // centred phase. The two differ in centring as well as in the quantity.
    object->BildAmplitudeOderPhaseZentriert(in.get(), out.get(), 1);
    EXPECT_EQ(out.samples, expected.samples) << "68 with a non-zero int";
    fft.BildPhaseZentriert(in.get(), expected.get());
    object->BildAmplitudeOderPhaseZentriert(in.get(), out.get(), 0);
    EXPECT_EQ(out.samples, expected.samples) << "68 with 0";
    fft.BildAmplitudeZentriert(in.get(), expected.get());
    // The shift product works in place, with the same image passed twice, so the centred amplitude
    // has to be in it beforehand.
    BildProduktShift(14, expected.get(), expected.get());
    object->BildLeistungZentriert(in.get(), out.get(), 3);
    EXPECT_EQ(out.samples, expected.samples) << "73";
    FilterImage kernel(8, 16);
    // The single 1 sits at row 8/2 and column 16/2, the kernel's centre. It also makes the kernel
    // sum non-zero, without which the convolution refuses to run and leaves its output alone.
    kernel.at(4, 8) = 1;
    object->BildFaltung(in.get(), kernel.get(), out.get(), 0);
    fft.BildFaltung(in.get(), kernel.get(), expected.get());
    EXPECT_EQ(out.samples, expected.samples) << "71";
}

// The flag of block 1000 starts set on a new object, and the first wavelet operation hands the
// block over and clears it. SetParameter stores values without raising the flag again.
TEST(BildAlgorithmenTransformation, WaveletOperationsHandBlock1000OverOncePerChange)
{
    const auto object = NewObject();
    FilterImage in = FilterImage::Random(4, 16, 9);
    EXPECT_TRUE(object->IsParameterGeaendert(1000));
    const int haar[2] = {1, 0};
    // The values must be stored before the first wavelet operation, because that operation is the
    // one that passes them on and clears the flag.
    object->SetParameter(1000, haar, nullptr);
    FilterImage out(4, 16);
    object->ZeilenWavelet(in.get(), out.get(), 0);
    EXPECT_FALSE(object->IsParameterGeaendert(1000));
    BildDWT01 direct;
    // The direct object gets its type through the setter. Type 1 is Haar, as in the first int of
    // the block above.
    direct.SetWaveletTyp(1);
    FilterImage expected(4, 16);
    direct.ZeilenWavelet(in.get(), expected.get());
    EXPECT_EQ(out.samples, expected.samples);
    // Stored values only: the flag stays clear and the next operation still runs Haar.
    object->SetParameter(1000, haar, nullptr);
    EXPECT_FALSE(object->IsParameterGeaendert(1000));
    object->ZeilenWaveletGesamt(in.get(), out.get(), 0);
    direct.ZeilenWaveletGesamt(in.get(), expected.get());
    EXPECT_EQ(out.samples, expected.samples);
}

TEST(BildAlgorithmenTransformation, RoundTripOperations)
{
    const auto object = NewObject();
    // A square image with a power of two as its side suits all three operations: the 2-D wavelet
    // refuses non-square images, and the 2-D round trips refuse a side of 12.
    FilterImage in = FilterImage::Random(16, 16, 10);
    FilterImage out(16, 16);
    for (int type : {0, 1}) {
        const int block[2] = {type, 0};
        object->SetParameter(1000, block, nullptr);
        // The three operations share one signature, so pointers to the interface's members can run
        // them in one loop. They write to the same output image, each over the result before it.
        for (auto op : {&BildAlgorithmenInterface::BildWaveletRuecktransformation,
                        &BildAlgorithmenInterface::ZeilenWaveletRuecktransformation,
                        &BildAlgorithmenInterface::BildRuecktransformation}) {
            ((*object).*op)(in.get(), out.get(), 0);
            // The samples are promoted to int before the subtraction, so a difference of −1 stays
            // −1 and does not wrap. One level is allowed for rounding on the way back.
            for (std::size_t i = 0; i < in.samples.size(); ++i)
                ASSERT_LE(std::abs(out.samples[i] - in.samples[i]), 1) << type << " " << i;
        }
    }
}

}  // namespace
}  // namespace gravimund::test
