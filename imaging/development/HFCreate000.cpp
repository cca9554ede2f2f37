/*
 * Averages pairs of same-colour input rows into two output rows per block. Create attaches the
 * planes, lets the virtual Vorbereiten fill state_ and the row offsets, checks the output, then
 * walks blocks and two-column cells through running pointers. HFCreate001 overrides only the
 * preparation and reuses that loop with its own geometry. Beginne must follow Vorbereiten, because
 * it needs the start cell and strides.
 */
#include "imaging/development/HFCreate000.h"

#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HighFrameGeometry.h"

using gravimund::highframe::BlocksBefore;

HFCreate000::~HFCreate000() = default;
HFCreate001::~HFCreate001() = default;

int HFCreate000::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    if (!gravimund::highframe::Attach(state_, region, input, output))
        return -1;
    Vorbereiten(bayerOffset);
    // The trim already taken off rowCount makes only complete blocks count: 24 rows − 11 = 13
    // gives two blocks, while 22 − 11 = 11 gives one.
    const int blocks = BlocksBefore(state_.rowCount, blockHeight_);
    if (blocks == 0 || state_.colCount <= 0)
        return 1;
    if (!gravimund::highframe::Holds(state_, 2 * blocks, state_.colCount))
        return -1;
    Beginne();
    for (int block = 0; block < blocks; ++block) {
        ZeileBeginnen();
        for (int j = 0; j < state_.colCount; j += 2) {
            ZelleBerechnen();
            NaechsteZelle();
        }
        NaechsteZeile();
    }
    return 1;
}

int HFCreate000::Vorbereiten(int bayerOffset)
{
    return Prepare(bayerOffset, 11, 12, {0, 2, 7, 9}, 6);
}

int HFCreate001::Vorbereiten(int bayerOffset)
{
    return Prepare(bayerOffset, 15, 16, {0, 4, 9, 13}, 8);
}

int HFCreate000::Prepare(int bayerOffset, int trim, int blockHeight, const int (&rows)[4], int rowDivisor)
{
    gravimund::highframe::Normalise(state_, bayerOffset);
    state_.rowCount = gravimund::highframe::RoundDown(state_.rowCount, 2) - trim;
    state_.colCount = gravimund::highframe::RoundDown(state_.colCount, 2);
    blockHeight_ = blockHeight;
    for (int k = 0; k < 4; ++k)
        rowOffsets_[k] = rows[k] * state_.inStride;
    int report = 0;
    if (state_.output->cols < state_.input->cols)
        report |= 1;
    if (state_.output->rows < state_.input->rows / rowDivisor)
        report |= 2;
    return report;
}

void HFCreate000::Beginne()
{
    gravimund::highframe::Begin(state_, 0);
}

void HFCreate000::ZeileBeginnen()
{
    inCell_ = state_.inRow;
    outCell_ = state_.outRow;
}

void HFCreate000::NaechsteZelle()
{
    inCell_ += 2;
    outCell_ += 2;
}

void HFCreate000::NaechsteZeile()
{
    // Both block heights are even, so each block starts on the same colour row as the first.
    state_.inRow += blockHeight_ * state_.inStride;
    state_.outRow += 2 * state_.outStride;
}

void HFCreate000::ZelleBerechnen()
{
    for (int k = 0; k < 2; ++k) {
        const uint16_t* column = inCell_ + k;
        // The sum needs 17 bits: 65535 + 65535 = 131070, which halves to 65535 and fits the sample
        // again.
        outCell_[k] = static_cast<uint16_t>((uint32_t{column[rowOffsets_[0]]} + column[rowOffsets_[1]]) >> 1);
        outCell_[state_.outStride + k] =
            static_cast<uint16_t>((uint32_t{column[rowOffsets_[2]]} + column[rowOffsets_[3]]) >> 1);
    }
}
