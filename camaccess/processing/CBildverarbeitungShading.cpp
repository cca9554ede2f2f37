#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/ShadingBlocks.h"
#include "camaccess/processing/BayerPhaseFactors.h"
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/ReferenceArithmetic.h"
#include "camaccess/processing/ReferenceBuffer.h"
#include "camaccess/processing/ReferenceHistograms.h"
#include "camaccess/processing/ReferenceReduction.h"
#include "camaccess/processing/ShadingGains.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace vyk::lumbrix {

namespace {

constexpr ShadingBlockKind kBlack = ShadingBlockKind::Black;
constexpr ShadingBlockKind kWhite = ShadingBlockKind::White;

// Byte offsets of the white block's channel factors.
constexpr std::size_t kWhiteFactors = 48;

bool ValidImage(const LUMX_IMAGE* image)
{
    return image && image->Plane && image->Width > 0 && image->Height > 0 && image->Width <= INT32_MAX &&
           image->Height <= INT32_MAX && image->BitsPerSample >= 1 && image->BitsPerSample <= 16;
}

std::int32_t BytesOf(const LUMX_IMAGE& image) { return image.BitsPerSample > 8 ? 2 : 1; }

std::size_t SampleBytes(const LUMX_IMAGE& image)
{
    return std::size_t{image.Width} * std::size_t{image.Height} * static_cast<std::size_t>(BytesOf(image));
}

// A checked block, or none for a missing one.
std::optional<ShadingBlock> Given(const void* block, ShadingBlockKind kind)
{
    if (!block) {
        return std::nullopt;
    }
    return ShadingBlock(const_cast<void*>(block), kind);
}

bool Readable(const void* block, ShadingBlockKind kind) { return !block || CheckShadingBlock(block, kind) == 0; }

// The samples of a block as 16-bit values: in place for two bytes per sample, else widened.
class Samples16 {
public:
    Samples16(const void* samples, std::size_t count, std::int32_t bytesPerSample)
    {
        if (bytesPerSample == 2) {
            m_pData = static_cast<const std::uint16_t*>(samples);
        } else {
            const auto* bytes = static_cast<const std::uint8_t*>(samples);
            m_copy.assign(bytes, bytes + count);
            m_pData = m_copy.data();
        }
    }
    const std::uint16_t* Data() const { return m_pData; }

private:
    std::vector<std::uint16_t> m_copy;
    const std::uint16_t* m_pData = nullptr;
};

std::array<std::int32_t, 4> WhiteLevels(const ShadingBlock& white)
{
    return {white.SignedWord(8), white.SignedWord(9), white.SignedWord(10), white.SignedWord(11)};
}

void SetWhiteLevels(const ShadingBlock& white, const std::array<std::int32_t, 4>& levels)
{
    for (std::size_t c = 0; c < 4; ++c) {
        white.SetWord(8 + c, static_cast<std::uint32_t>(levels[c]));
    }
}

std::array<double, 4> WhiteFactors(const ShadingBlock& white)
{
    return {white.Double(kWhiteFactors), white.Double(kWhiteFactors + 8), white.Double(kWhiteFactors + 16),
            white.Double(kWhiteFactors + 24)};
}

void SetWhiteFactors(const ShadingBlock& white, const std::array<double, 4>& factors)
{
    for (std::size_t c = 0; c < 4; ++c) {
        white.SetDouble(kWhiteFactors + 8 * c, factors[c]);
    }
}

std::array<double, 4> RecordFactors(const LumxShadingData& record)
{
    return {record.rawfactors[0], record.rawfactors[1], record.rawfactors[2], record.rawfactors[3]};
}

void SetRecordFactors(LumxShadingData& record, const std::array<double, 4>& factors)
{
    std::copy(factors.begin(), factors.end(), record.rawfactors);
}

// The readout modes whose reduced references take the odd Bayer rows first.
bool SwapsBayerRows(std::int32_t mode) { return (mode >= 290 && mode <= 293) || mode == 308 || mode == 310; }

// Exchanges the even and odd rows' channel levels and factors of a white block.
void SwapWhiteRows(const ShadingBlock& white)
{
    auto levels = WhiteLevels(white);
    auto factors = WhiteFactors(white);
    std::swap(levels[0], levels[2]);
    std::swap(levels[1], levels[3]);
    std::swap(factors[0], factors[2]);
    std::swap(factors[1], factors[3]);
    SetWhiteLevels(white, levels);
    SetWhiteFactors(white, factors);
}

bool SameGeometry(const ShadingBlock& a, const ShadingBlock& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// The record's tables can take a width × height computation.
bool TablesHold(const LumxShadingData& record, const ShadingBlock& geometry, bool gains, bool offsets)
{
    return (!gains || record.GainTable) && (!offsets || record.DarkTable) && record.DimX >= geometry.Width() &&
           record.DimY >= geometry.Height();
}

// The two dark frames of two single-exposure black blocks, the shorter exposure first.
std::pair<ShadingBlock, ShadingBlock> ByExposure(const ShadingBlock& a, const ShadingBlock& b)
{
    return a.Word(7) <= b.Word(7) ? std::pair{a, b} : std::pair{b, a};
}

bool TwoExposure(const ShadingBlock& black) { return black.Word(12) != 0 && black.Word(13) < black.Word(7); }

}  // namespace

std::int32_t CBildverarbeitung::GetShadingDataSize(std::int32_t mode, std::int32_t kind, std::int32_t xFactor,
                                                   std::int32_t yFactor, std::int32_t, std::int32_t yCount,
                                                   std::int32_t width, std::int32_t height, bool even, std::int32_t,
                                                   std::int32_t* reducedWidth, std::int32_t* reducedHeight) const
{
    auto hold = Hold();
    if (!reducedWidth || !reducedHeight) {
        return 2;
    }
    // The outputs are written also when the geometry is refused.
    ShadingGeometry geometry;
    const std::int32_t result =
        ShadingGeometryForMode(mode, kind, xFactor, kind == 1 ? yCount : yFactor, width, height, even, geometry);
    *reducedWidth = geometry.width;
    *reducedHeight = geometry.height;
    return result == 0 ? 0 : 2;
}

std::int32_t CBildverarbeitung::BlackShadingFromRawImages(const LUMX_IMAGE* first, const LUMX_IMAGE* second,
                                                          void* black)
{
    auto hold = Hold();
    if (!ValidImage(first) || !ValidImage(second) || !black || second->Width != first->Width ||
        second->Height != first->Height || second->BitsPerSample != first->BitsPerSample) {
        return 2;
    }
    const auto width = static_cast<std::int32_t>(first->Width);
    const auto height = static_cast<std::int32_t>(first->Height);
    const auto bits = static_cast<std::int32_t>(first->BitsPerSample);
    if (BlockWord(black, 0) < ComputeRawFrameSize(width, height, BytesOf(*first))) {
        return 2;
    }
    InitBlackShadingData(width, height, bits, 0, 0, black);
    const ShadingBlock block(black, kBlack);
    std::memcpy(block.Samples(), first->Plane, SampleBytes(*first));
    AverageLines(first->Plane, width, height, BytesOf(*first), block.ExtraRow());
    block.SetWord(13, first->Ticks);
    block.SetWord(7, second->Ticks);
    std::int32_t high = 0;
    ImageLevels(block.Samples(), width, height, bits, nullptr, &high, nullptr, nullptr, 0.0);
    block.SetWord(8, static_cast<std::uint32_t>(high));
    block.SetWord(14, static_cast<std::uint32_t>(high));
    block.SetWord(9, LibraryClock::UnixSeconds());
    block.SetWord(12, 1);

    std::memcpy(block.Samples(), second->Plane, SampleBytes(*second));
    std::int32_t fraction = 0;
    ImageLevels(block.Samples(), width, height, bits, nullptr, &high, nullptr, &fraction, 0.95);
    block.SetWord(8, static_cast<std::uint32_t>(high));
    const std::int64_t limit = ((std::int64_t{1} << bits) - 2) * 12;
    return std::int64_t{fraction} * 100 >= limit ? 30 : 0;
}

std::int32_t CBildverarbeitung::WhiteShadingFromRawImage(const LUMX_IMAGE* image, const void* black, void* white)
{
    auto hold = Hold();
    if (!ValidImage(image) || !white || CheckShadingBlock(black, kBlack) != 0) {
        return 2;
    }
    const auto width = static_cast<std::int32_t>(image->Width);
    const auto height = static_cast<std::int32_t>(image->Height);
    const auto bits = static_cast<std::int32_t>(image->BitsPerSample);
    const ShadingBlock dark(const_cast<void*>(black), kBlack);
    if (dark.Width() < width || dark.Height() < height || dark.Bits() != bits ||
        BlockWord(white, 0) < ComputeFrameBufferSize(width, height, BytesOf(*image))) {
        return 2;
    }
    InitWhiteShadingData(width, height, bits, 0, 0, white);
    const ShadingBlock block(white, kWhite);
    std::memcpy(block.Samples(), image->Plane, SampleBytes(*image));
    block.SetWord(7, image->Ticks);
    if (const std::int32_t result = ComputeWhiteReference(true, black, white); result != 0) {
        return result;
    }

    const std::int32_t result = WhiteLevelRule(white, BlackLevelAt(black, true, block.Word(7)));
    block.SetWord(22, LibraryClock::UnixSeconds());
    return result;
}

std::int32_t CBildverarbeitung::ComputeBlackReference(void* black, std::int32_t* fractionLevel)
{
    auto hold = Hold();
    if (CheckShadingBlock(black, kBlack) != 0) {
        return 2;
    }
    const ShadingBlock block(black, kBlack);
    std::int32_t high = 0;
    ImageLevels(block.Samples(), block.Width(), block.Height(), block.Bits(), nullptr, &high, nullptr, fractionLevel,
                0.95);
    block.SetWord(8, static_cast<std::uint32_t>(high));
    return 0;
}

std::int32_t CBildverarbeitung::ComputeWhiteReference(bool withBlack, const void* black, void* white)
{
    auto hold = Hold();
    if (CheckShadingBlock(black, kBlack) != 0 || CheckShadingBlock(white, kWhite) != 0) {
        return 2;
    }
    const ShadingBlock dark(const_cast<void*>(black), kBlack);
    const ShadingBlock block(white, kWhite);
    if (!SameGeometry(block, dark) || block.Bits() != dark.Bits()) {
        return 2;
    }
    const double blackTicks = dark.Word(7);
    const double whiteTicks = block.Word(7);
    if (withBlack ? dark.Word(14) == 0 : 0.95 * blackTicks > whiteTicks || 1.05 * blackTicks < whiteTicks) {
        return 2;
    }
    const std::int32_t width = block.Width();
    const std::int32_t height = block.Height();
    if (withBlack) {
        SubtractScaledDark(block.Samples(), dark.Samples(), dark.ExtraRow(), width, height, block.SignedWord(7),
                           dark.SignedWord(7), dark.SignedWord(13), block.Bits());
    } else {
        SubtractDark(block.Samples(), dark.Samples(), block.SampleCount(), block.BytesPerSample());
    }
    std::array<std::int32_t, 4> levels{};
    std::array<double, 4> means{};
    std::array<double, 4> reciprocals{};
    BayerChannelLevels(block.Samples(), width, height, block.Bits(), levels, means, reciprocals);
    SetWhiteLevels(block, levels);
    const auto [smallest, largest] = std::minmax_element(levels.begin(), levels.end());
    std::array<double, 4> factors{};
    for (std::size_t c = 0; c < 4; ++c) {
        factors[c] = *smallest > 0 ? static_cast<double>(*largest) / levels[c] : levels[c];
    }
    SetWhiteFactors(block, factors);
    return 0;
}

std::int32_t CBildverarbeitung::ComputeShadingData(std::int32_t mode, std::int32_t kind, std::int32_t xFactor,
                                                   std::int32_t yFactor, std::int32_t xCount, std::int32_t yCount,
                                                   bool bayer, bool even, const void* firstBlack,
                                                   const void* secondBlack, void* white, std::int32_t targetValue,
                                                   LumxShadingData* record)
{
    auto hold = Hold();
    if (!record) {
        return 2;
    }
    if (!Readable(firstBlack, kBlack) || !Readable(secondBlack, kBlack) || !Readable(white, kWhite)) {
        record->ExposureTicks = 0;
        return 2;
    }
    const std::optional<ShadingBlock> whiteBlock = Given(white, kWhite);
    const bool swap = SwapsBayerRows(mode);
    if (swap) {
        if (whiteBlock) {
            SwapWhiteRows(*whiteBlock);
        }
        std::swap(record->rawfactors[0], record->rawfactors[2]);
        std::swap(record->rawfactors[1], record->rawfactors[3]);
    }
    if (kind == 1) {
        yFactor = yCount;
        xCount = 1;
    }
    const std::int32_t result = ShadingOnGeometry(mode, kind, xFactor, yFactor, xCount, yCount, bayer, even,
                                                  firstBlack, secondBlack, white, targetValue, *record);
    if (swap && whiteBlock) {
        SwapWhiteRows(*whiteBlock);
    }
    if (result != 0) {
        record->ExposureTicks = 0;
        return 2;
    }
    return 0;
}

std::int32_t CBildverarbeitung::ShadingOnGeometry(std::int32_t mode, std::int32_t kind, std::int32_t xFactor,
                                                  std::int32_t yFactor, std::int32_t xCount, std::int32_t yCount,
                                                  bool bayer, bool even, const void* firstBlack,
                                                  const void* secondBlack, void* white, std::int32_t targetValue,
                                                  LumxShadingData& record)
{
    ReferenceBuffer reduced[3];
    if (IsReducingMode(mode)) {
        if (kind != 0 || reduced[0].ReduceBlack(mode, firstBlack) != 0 ||
            reduced[1].ReduceBlack(mode, secondBlack) != 0 || reduced[2].ReduceWhite(mode, white) != 0) {
            return 2;
        }
        return ShadingCompute(reduced[0].Block(), reduced[1].Block(), reduced[2].Block(), targetValue, record);
    }
    if (kind == 0) {
        return ShadingCompute(firstBlack, secondBlack, white, targetValue, record);
    }

    // Binning merges Bayer cells; without the Bayer flag the factors and levels mix to match.
    const std::optional<ShadingBlock> whiteBlock = Given(white, kWhite);
    const std::int32_t savedFlag = record.user_rawfactors;
    const std::array<double, 4> savedFactors = RecordFactors(record);
    const std::array<std::int32_t, 4> savedLevels = whiteBlock ? WhiteLevels(*whiteBlock) : std::array<std::int32_t, 4>{};
    if (!bayer) {
        if (record.user_rawfactors != 0) {
            std::array<double, 4> factors = savedFactors;
            BinGainFactors(kind, xCount, yCount, even, factors);
            SetRecordFactors(record, factors);
        } else if (whiteBlock) {
            std::array<double, 4> factors = WhiteFactors(*whiteBlock);
            BinGainFactors(kind, xCount, yCount, even, factors);
            SetRecordFactors(record, factors);
            record.user_rawfactors = 1;
        }
        if (whiteBlock) {
            std::array<std::int32_t, 4> levels = savedLevels;
            BinIntFactors(kind, xCount, yCount, even, levels);
            SetWhiteLevels(*whiteBlock, levels);
        }
    }
    std::int32_t result = 2;
    if (reduced[0].BinBlack(kind, bayer, xFactor, yFactor, xCount, yCount, even, firstBlack) == 0 &&
        reduced[1].BinBlack(kind, bayer, xFactor, yFactor, xCount, yCount, even, secondBlack) == 0 &&
        reduced[2].BinWhite(kind, bayer, xFactor, yFactor, xCount, yCount, even, white) == 0) {
        result = ShadingCompute(reduced[0].Block(), reduced[1].Block(), reduced[2].Block(), targetValue, record);
    }
    if (!bayer) {
        if (whiteBlock) {
            SetWhiteLevels(*whiteBlock, savedLevels);
        }
        record.user_rawfactors = savedFlag;
        SetRecordFactors(record, savedFactors);
    }
    return result;
}

std::int32_t CBildverarbeitung::ShadingCompute(const void* firstBlack, const void* secondBlack, const void* white,
                                               std::int32_t targetValue, LumxShadingData& record)
{
    const std::optional<ShadingBlock> first = Given(firstBlack, kBlack);
    const std::optional<ShadingBlock> second = Given(secondBlack, kBlack);
    const std::optional<ShadingBlock> flat = Given(white, kWhite);
    const std::array<double, 4> factors =
        record.user_rawfactors != 0 ? RecordFactors(record) : flat ? WhiteFactors(*flat) : std::array<double, 4>{};
    auto* gains = static_cast<std::uint16_t*>(record.GainTable);
    auto* offsets = static_cast<std::int16_t*>(record.DarkTable);
    const double t = targetValue;

    switch (record.ShadingType) {
    case 1: {
        if (!first || !second || !flat || first->Word(7) == second->Word(7) || !SameGeometry(*first, *flat) ||
            !SameGeometry(*second, *flat) || !TablesHold(record, *flat, true, true)) {
            return 2;
        }
        const auto [a, b] = ByExposure(*first, *second);
        const Samples16 darkA(a.Samples(), a.SampleCount(), a.BytesPerSample());
        const Samples16 darkB(b.Samples(), b.SampleCount(), b.BytesPerSample());
        const Samples16 bright(flat->Samples(), flat->SampleCount(), flat->BytesPerSample());
        const auto levels = WhiteLevels(*flat);
        ShadingGainsFromDarks(0, {darkA.Data(), darkB.Data(), double(a.Word(7)), double(b.Word(7)), double(a.SignedWord(8)),
                                  double(b.SignedWord(8))},
                              bright.Data(), flat->Width(), flat->Height(), flat->Bits(),
                              {double(levels[0]), double(levels[1]), double(levels[2]), double(levels[3])}, factors, t,
                              gains, offsets);
        break;
    }
    case 2: {
        if (!first || !flat || !TwoExposure(*first) || !SameGeometry(*first, *flat) ||
            !TablesHold(record, *flat, true, true)) {
            return 2;
        }
        const Samples16 line(first->ExtraRow(), static_cast<std::size_t>(first->Width()), first->BytesPerSample());
        const Samples16 dark(first->Samples(), first->SampleCount(), first->BytesPerSample());
        const Samples16 bright(flat->Samples(), flat->SampleCount(), flat->BytesPerSample());
        const auto levels = WhiteLevels(*flat);
        ShadingGainsFromDarks(1, {line.Data(), dark.Data(), double(first->Word(13)), double(first->Word(7)),
                                  double(first->SignedWord(14)), double(first->SignedWord(8))},
                              bright.Data(), flat->Width(), flat->Height(), flat->Bits(),
                              {double(levels[0]), double(levels[1]), double(levels[2]), double(levels[3])}, factors, t,
                              gains, offsets);
        break;
    }
    case 3: {
        if (!first || !second || first->Word(7) == second->Word(7) || !SameGeometry(*first, *second) ||
            !TablesHold(record, *first, false, true)) {
            return 2;
        }
        const auto [a, b] = ByExposure(*first, *second);
        const Samples16 darkA(a.Samples(), a.SampleCount(), a.BytesPerSample());
        const Samples16 darkB(b.Samples(), b.SampleCount(), b.BytesPerSample());
        m_dShadingLevel = ComputeBlackOffsets(false, darkA.Data(), darkB.Data(), a.Width(), a.Height(), a.Word(7),
                                              b.Word(7), a.SignedWord(8), b.SignedWord(8), t, offsets);
        break;
    }
    case 4: {
        if (!first || !TwoExposure(*first) || !TablesHold(record, *first, false, true)) {
            return 2;
        }
        const Samples16 line(first->ExtraRow(), static_cast<std::size_t>(first->Width()), first->BytesPerSample());
        const Samples16 dark(first->Samples(), first->SampleCount(), first->BytesPerSample());
        m_dShadingLevel = ComputeBlackOffsets(true, line.Data(), dark.Data(), first->Width(), first->Height(),
                                              first->Word(13), first->Word(7), first->SignedWord(14),
                                              first->SignedWord(8), t, offsets);
        break;
    }
    default: {
        if (!flat || !TablesHold(record, *flat, true, false)) {
            return 2;
        }
        const Samples16 bright(flat->Samples(), flat->SampleCount(), flat->BytesPerSample());
        ComputeWhiteGains(bright.Data(), flat->Width(), flat->Height(), WhiteLevels(*flat), factors, gains);
        break;
    }
    }
    record.ExposureTicks = targetValue;
    return 0;
}

}  // namespace vyk::lumbrix
