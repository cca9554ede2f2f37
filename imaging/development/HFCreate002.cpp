/*
 * Thins a mosaic by copying two rows of every input block into consecutive output rows. Each
 * Create hands Build a row copier; Build attaches the planes, lets the virtual Vorbereiten set the
 * block geometry, checks the output and then copies pair by pair through the pointers in state_.
 * The variants differ in that geometry, in the copier, and in how they turn Build's result into
 * their own.
 */
#include "imaging/development/HFCreate002.h"

#include <cstring>

#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HighFrameGeometry.h"

namespace {

void CopyRow(const uint16_t* from, uint16_t* to, int count)
{
    std::memcpy(to, from, static_cast<size_t>(count) * sizeof(uint16_t));
}

}  // namespace

HFCreate002::~HFCreate002() = default;
HFCreate003::~HFCreate003() = default;
HFCreate005::~HFCreate005() = default;
HFCreate008::~HFCreate008() = default;

template <class Copy>
int HFCreate002::Build(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset, Copy copy)
{
    if (!gravimund::highframe::Attach(state_, region, input, output))
        return -1;
    Vorbereiten(bayerOffset);
    const int blocks = gravimund::highframe::BlocksBefore(state_.rowCount, blockHeight_);
    // Tested before the sample check, so a region without rows or columns succeeds even when the
    // planes hold no samples.
    if (blocks == 0 || state_.colCount <= 0)
        return 0;
    if (!gravimund::highframe::Holds(state_, 2 * blocks, state_.colCount))
        return -1;
    Beginne();
    for (int block = 0; block < blocks; ++block) {
        copy(state_.inRow, state_.outRow, state_.colCount);
        // The second row lies 1, 3 or 5 rows lower; the odd distance gives the mosaic's other row
        // type, so the output pair is again a Bayer cell row.
        copy(state_.inRow + secondRowOffset_, state_.outRow + state_.outStride, state_.colCount);
        NaechsteZeile();
    }
    return 0;
}

int HFCreate002::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    return Build(region, input, output, bayerOffset, CopyRow) == 0 ? 1 : -1;
}

int HFCreate003::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    // The lambda goes through the virtual KopiereWerte, so an override in a derived class takes
    // effect inside Build.
    const auto copy = [this](const uint16_t* from, uint16_t* to, int count) { KopiereWerte(from, to, count); };
    return Build(region, input, output, bayerOffset, copy) == 0 ? 1 : -1;
}

int HFCreate005::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    return Build(region, input, output, bayerOffset, CopyRow) == 0 ? 1 : -1;
}

int HFCreate008::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    return Build(region, input, output, bayerOffset, CopyRow);
}

int HFCreate002::Vorbereiten(int bayerOffset)
{
    return Prepare(bayerOffset, 2, 4, 1);
}

int HFCreate005::Vorbereiten(int bayerOffset)
{
    // Rounding to 4 is enough for blocks of 8: 12 rows give two blocks, and the second reads rows
    // 8 and 11, both inside.
    return Prepare(bayerOffset, 4, 8, 3);
}

int HFCreate008::Vorbereiten(int bayerOffset)
{
    return Prepare(bayerOffset, 10, 10, 5);
}

int HFCreate002::Prepare(int bayerOffset, int rowMultiple, int blockHeight, int secondRow)
{
    gravimund::highframe::Normalise(state_, bayerOffset);
    state_.rowCount = gravimund::highframe::RoundDown(state_.rowCount, rowMultiple);
    state_.colCount = gravimund::highframe::RoundDown(state_.colCount, 2);
    blockHeight_ = blockHeight;
    secondRowOffset_ = secondRow * state_.inStride;
    return 0;
}

void HFCreate002::Beginne()
{
    gravimund::highframe::Begin(state_, 0);
}

void HFCreate002::NaechsteZeile()
{
    state_.inRow += blockHeight_ * state_.inStride;
    state_.outRow += 2 * state_.outStride;
}

void HFCreate003::KopiereWerte(const uint16_t* from, uint16_t* to, int count)
{
    int i = 0;
    for (; i + 1 < count; i += 2) {
        to[i] = from[i];
        to[i + 1] = from[i + 1];
    }
    // Copies the last value of an odd count; Build itself passes even counts, since Prepare rounds
    // the columns.
    if (i < count)
        to[i] = from[i];
}
