/*
 * Runs the peak iterations and the green estimates of a row on sixteen or eight 32-bit lanes at a
 * time. Each namespace defines a lane type with the same set of operations and then includes the
 * shared row body, so the arithmetic is written once and compiled per width. A row passes through
 * in blocks: samples are widened to 32 bits, computed on as int or float, chosen between by masks,
 * and stored as their low 16 bits. The functions at the end pick a width by KernelForm() at each
 * call and keep no state of their own.
 */
#include "imaging/demosaic/PeakIterationRows.h"

#include <immintrin.h>

#include <algorithm>

#include "imaging/demosaic/Avx512Lanes.h"
#include "imaging/demosaic/KernelForm.h"

namespace gravimund::demosaic {

namespace {

VYK_AVX512_CODE_BEGIN

// Sixteen sites in 32-bit lanes, conditions in mask registers; a block's loads and stores
// touch its sites alone.
namespace wide {

struct Lanes {
    using I = __m512i;
    using F = __m512;
    using M = __mmask16;
    static constexpr int kLanes = 16;

    // The block's lanes, and its samples at spacing 2.
    struct Block {
        // One bit per site of the block, sample spacing left aside.
        M lanes;
        // One bit per 16-bit sample of the span; only even bits can be set, since the sites are
        // two samples apart.
        __mmask32 words;
    };
    template <int kSpacing> static Block BlockOf(int sites)
    {
        // A full block is answered apart because the shift below would be by 32 for sixteen sites,
        // which is undefined. For 3 sites the masks come out as 0x7 and 0x15, that is samples 0, 2
        // and 4.
        if (sites >= kLanes)
            return {0xFFFF, 0x55555555u};
        return {static_cast<M>((1u << sites) - 1), 0x55555555u & ((1u << (2 * sites)) - 1)};
    }
    template <int kSpacing> [[VYK_AVX512]] static I Load(const uint16_t* p, const Block& block)
    {
        // The mask zeroes the odd samples, so each even one already stands zero-extended in its
        // 32-bit lane and needs no widening. Samples outside the mask are not accessed, so a short
        // block may end at the edge of the memory.
        if constexpr (kSpacing == 2)
            return _mm512_maskz_loadu_epi16(block.words, p);
        else
            return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(block.lanes, p));
    }
    // The low 16 bits of each lane.
    template <int kSpacing> [[VYK_AVX512]] static void Store(uint16_t* p, I values, const Block& block)
    {
        if constexpr (kSpacing == 2)
            _mm512_mask_storeu_epi16(p, block.words, values);
        else
            _mm256_mask_storeu_epi16(p, block.lanes, _mm512_cvtepi32_epi16(values));
    }

    [[VYK_AVX512]] static I Int(int v) { return _mm512_set1_epi32(v); }
    [[VYK_AVX512]] static F Real(float v) { return _mm512_set1_ps(v); }
    [[VYK_AVX512]] static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
    [[VYK_AVX512]] static I Sub(I a, I b) { return _mm512_sub_epi32(a, b); }
    [[VYK_AVX512]] static I Abs(I a) { return _mm512_abs_epi32(a); }
    [[VYK_AVX512]] static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    [[VYK_AVX512]] static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    [[VYK_AVX512]] static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    [[VYK_AVX512]] static F Div(F a, F b) { return _mm512_div_ps(a, b); }
    [[VYK_AVX512]] static F Abs(F a) { return _mm512_abs_ps(a); }
    [[VYK_AVX512]] static F Negated(F a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
    [[VYK_AVX512]] static F Float(I a) { return _mm512_cvtepi32_ps(a); }
    // Truncation toward zero; beyond 32 bits the nearest int (NaN the lowest), which no clamp
    // to int bounds tells from the wider truncation.
    [[VYK_AVX512]] static I Truncated(F a)
    {
        // The conversion gives the lowest int for everything out of range, so only the positive
        // side needs replacing: 3e9 becomes 2147483647, while -3e9 stays at -2147483648. The
        // ordered comparison is false for NaN, which therefore keeps the lowest int.
        return _mm512_mask_mov_epi32(_mm512_cvttps_epi32(a), _mm512_cmp_ps_mask(a, Real(2147483648.0f), _CMP_GE_OQ),
                                     Int(0x7FFFFFFF));
    }
    [[VYK_AVX512]] static M Greater(I a, I b) { return _mm512_cmpgt_epi32_mask(a, b); }
    [[VYK_AVX512]] static M NotGreater(I a, I b) { return _mm512_cmple_epi32_mask(a, b); }
    [[VYK_AVX512]] static M Equal(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
    [[VYK_AVX512]] static M Less(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    [[VYK_AVX512]] static I Max(I a, I b) { return _mm512_max_epi32(a, b); }
    [[VYK_AVX512]] static I ShiftRight2(I a) { return _mm512_srai_epi32(a, 2); }
    // Unordered, so NaN counts as unequal, as with the scalar != operator.
    [[VYK_AVX512]] static M NotEqual(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_NEQ_UQ); }
    // Lanes past the block's sites become set too, so the result has to be combined with the
    // block's lanes before it is tested or searched.
    static M Not(M a) { return static_cast<M>(~a); }
    // Needs a mask with at least one lane set, as the count of leading zeros is undefined for 0;
    // GreenEstimates tests Any first. A mask of 0b0101 gives 31 - 29 = 2.
    static int LastLane(M a) { return 31 - __builtin_clz(a); }
    [[VYK_AVX512]] static int Lane(I a, int lane)
    {
        alignas(64) int32_t stored[kLanes];
        _mm512_store_si512(stored, a);
        return stored[lane];
    }
    static M And(M a, M b) { return static_cast<M>(a & b); }
    static M Or(M a, M b) { return static_cast<M>(a | b); }
    static M Xor(M a, M b) { return static_cast<M>(a ^ b); }
    static M None() { return 0; }
    static bool Any(M a) { return a != 0; }
    // a where the mask is set, else b.
    [[VYK_AVX512]] static I Pick(M m, I a, I b) { return _mm512_mask_blend_epi32(m, b, a); }
    [[VYK_AVX512]] static F Pick(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
};

using L = Lanes;
// The included body refers to both L and this macro, so the two must be in place before the
// include; the macro is dropped afterwards so that the next width can define its own.
#define VYK_PEAK_TARGET VYK_AVX512
#include "imaging/demosaic/PeakIterationLanes.h"
#undef VYK_PEAK_TARGET

} // namespace wide

VYK_AVX512_CODE_END

#define VYK_AVX2 gnu::target("avx2")

// Eight sites in 32-bit lanes, conditions as lanes of all ones. Loads and stores go straight
// to the row where the block's span lies inside what the row reads and writes (at spacing 2
// only a later block's site shows that the span's last sample does); the row's last block
// goes through a buffer of its sites.
namespace narrow {

struct Lanes {
    using I = __m256i;
    using F = __m256;
    using M = __m256i;
    static constexpr int kLanes = 8;

    struct Block {
        M lanes;
        int sites;
        bool direct;
    };
    template <int kSpacing> [[VYK_AVX2]] static Block BlockOf(int sites)
    {
        const int n = std::min(sites, kLanes);
        // For 3 sites the comparison 3 > j fills lanes 0 to 2. With exactly eight sites left,
        // spacing 1 goes direct because the span is eight samples; at spacing 2 the span is
        // sixteen samples but the last site is sample 14, so a ninth site is needed to show that
        // sample 15 belongs to the row.
        return {_mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)), n,
                kSpacing == 1 ? sites >= kLanes : sites > kLanes};
    }
    template <int kSpacing> [[VYK_AVX2]] static I Load(const uint16_t* p, const Block& block)
    {
        if (block.direct)
            return Span<kSpacing>(p);
        // Sixteen samples hold a whole span at either spacing. The zero fill gives lanes without a
        // site the value 0, as the masked loads of the wide form do.
        uint16_t buffer[2 * kLanes] = {};
        for (int j = 0; j < block.sites; ++j)
            buffer[kSpacing * j] = p[kSpacing * j];
        return Span<kSpacing>(buffer);
    }
    // The samples of a block's span from p.
    template <int kSpacing> [[VYK_AVX2]] static I Span(const uint16_t* p)
    {
        // The sample between two sites lands in the upper half of the lane, where the mask clears
        // it.
        if constexpr (kSpacing == 2)
            return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi32(0xFFFF));
        else
            return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // The low 16 bits of each lane; at spacing 2 the samples between the sites are written back
    // as they were.
    template <int kSpacing> [[VYK_AVX2]] static void Store(uint16_t* p, I values, const Block& block)
    {
        if (!block.direct) {
            alignas(32) int32_t stored[kLanes];
            _mm256_store_si256(reinterpret_cast<__m256i*>(stored), values);
            for (int j = 0; j < block.sites; ++j)
                p[kSpacing * j] = static_cast<uint16_t>(stored[j]);
        } else if constexpr (kSpacing == 2) {
            __m256i* const at = reinterpret_cast<__m256i*>(p);
            // Mask 0x55 takes the even samples from the values and the odd ones from memory. The
            // odd ones are rewritten, so nothing else may change them during the store.
            _mm256_storeu_si256(at, _mm256_blend_epi16(_mm256_loadu_si256(at), values, 0x55));
        } else {
            // Gathers the low halves of the lanes within each 128-bit half, which drops the upper
            // bits where a pack instruction would saturate. The permutation then brings the two
            // 8-byte groups together in the lower half.
            const __m256i low = _mm256_shuffle_epi8(
                values, _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9,
                                         12, 13, -1, -1, -1, -1, -1, -1, -1, -1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                             _mm256_castsi256_si128(_mm256_permute4x64_epi64(low, _MM_SHUFFLE(3, 1, 2, 0))));
        }
    }

    [[VYK_AVX2]] static I Int(int v) { return _mm256_set1_epi32(v); }
    [[VYK_AVX2]] static F Real(float v) { return _mm256_set1_ps(v); }
    [[VYK_AVX2]] static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
    [[VYK_AVX2]] static I Sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    [[VYK_AVX2]] static I Abs(I a) { return _mm256_abs_epi32(a); }
    [[VYK_AVX2]] static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    [[VYK_AVX2]] static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    [[VYK_AVX2]] static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    [[VYK_AVX2]] static F Div(F a, F b) { return _mm256_div_ps(a, b); }
    [[VYK_AVX2]] static F Abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    [[VYK_AVX2]] static F Negated(F a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    [[VYK_AVX2]] static F Float(I a) { return _mm256_cvtepi32_ps(a); }
    // As the wide form's.
    [[VYK_AVX2]] static I Truncated(F a)
    {
        const __m256 beyond = _mm256_cmp_ps(a, Real(2147483648.0f), _CMP_GE_OQ);
        return _mm256_blendv_epi8(_mm256_cvttps_epi32(a), Int(0x7FFFFFFF), _mm256_castps_si256(beyond));
    }
    [[VYK_AVX2]] static M Greater(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    // AVX2 has no such integer comparison, so the opposite one is inverted.
    [[VYK_AVX2]] static M NotGreater(I a, I b) { return _mm256_xor_si256(_mm256_cmpgt_epi32(a, b), Int(-1)); }
    [[VYK_AVX2]] static M Equal(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    [[VYK_AVX2]] static M Less(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ)); }
    [[VYK_AVX2]] static I Max(I a, I b) { return _mm256_max_epi32(a, b); }
    [[VYK_AVX2]] static I ShiftRight2(I a) { return _mm256_srai_epi32(a, 2); }
    [[VYK_AVX2]] static M NotEqual(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_NEQ_UQ)); }
    [[VYK_AVX2]] static M Not(M a) { return _mm256_xor_si256(a, Int(-1)); }
    [[VYK_AVX2]] static int LastLane(M a)
    {
        // Takes one sign bit per lane, which suffices because a condition lane is all ones or all
        // zeros. At least one lane must be set, as in the wide form.
        return 31 - __builtin_clz(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(a))));
    }
    [[VYK_AVX2]] static int Lane(I a, int lane)
    {
        alignas(32) int32_t stored[kLanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(stored), a);
        return stored[lane];
    }
    [[VYK_AVX2]] static M And(M a, M b) { return _mm256_and_si256(a, b); }
    [[VYK_AVX2]] static M Or(M a, M b) { return _mm256_or_si256(a, b); }
    [[VYK_AVX2]] static M Xor(M a, M b) { return _mm256_xor_si256(a, b); }
    [[VYK_AVX2]] static M None() { return _mm256_setzero_si256(); }
    [[VYK_AVX2]] static bool Any(M a) { return _mm256_testz_si256(a, a) == 0; }
    // Blends byte by byte on each mask byte's top bit, so the mask must have whole lanes of ones
    // or zeros.
    [[VYK_AVX2]] static I Pick(M m, I a, I b) { return _mm256_blendv_epi8(b, a, m); }
    [[VYK_AVX2]] static F Pick(M m, F a, F b) { return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(m)); }
};

using L = Lanes;
#define VYK_PEAK_TARGET VYK_AVX2
#include "imaging/demosaic/PeakIterationLanes.h"
#undef VYK_PEAK_TARGET

} // namespace narrow

} // namespace

// Besides the sites and their direct neighbours, the estimates read two samples to either side and
// two rows up and down, so p needs that margin. lastColumn is written only when some site has
// estimates of its own; with a return of -1 it keeps the caller's value.
int GreenEstimateRow(const GreenRule& rule, const uint16_t* p, std::ptrdiff_t cols, uint16_t* rowEstimate,
                     uint16_t* columnEstimate, int count, int& lastColumn)
{
    return simd::Choose(KernelForm(), &narrow::GreenEstimatesOf, &narrow::GreenEstimatesOf, &wide::GreenEstimatesOf)(
        rule, p, cols, rowEstimate, columnEstimate, count, lastColumn);
}

// False for the first kernel form and true for the other two. PeakRow makes no such check itself,
// so the decision belongs to the caller.
bool PeakRowsRun() noexcept
{
    return simd::Choose(KernelForm(), false, true, true);
}

// Without marks, the old contents of sites.write decide which sites have moved: with a threshold
// of 4, an old 100 against a value of 105 is recomputed, against 104 it is copied. The row must
// therefore hold earlier values on entry. It must also be separate from sites.value, because later
// blocks still read neighbours there after earlier blocks have been stored.
void PeakRow(const PeakRule& rule, const PeakSites& sites)
{
    simd::Choose(KernelForm(), &narrow::PeakRowOf, &narrow::PeakRowOf, &wide::PeakRowOf)(rule, sites);
}

} // namespace gravimund::demosaic
