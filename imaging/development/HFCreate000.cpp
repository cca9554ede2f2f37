#include "imaging/development/HFCreate000.h"

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/development/HighFrameGeometry.h"

using gravimund::highframe::BlocksBefore;

HFCreate000::~HFCreate000() = default;
HFCreate001::~HFCreate001() = default;

int HFCreate000::Create(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output, int bayerOffset)
{
    if (region == nullptr || input == nullptr || output == nullptr)
        return -1;
    region_ = region;
    input_ = input;
    output_ = output;
    Vorbereiten(bayerOffset);
    const int blocks = BlocksBefore(rowCount_, blockHeight_);
    if (blocks == 0 || colCount_ <= 0)
        return 1;
    if (input->data == nullptr || output->data == nullptr || output->rows < 2 * blocks || output->cols < colCount_)
        return -1;
    Beginne();
    for (int block = 0; block < blocks; ++block) {
        ZeileBeginnen();
        for (int j = 0; j < colCount_; j += 2) {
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
    const auto start = gravimund::highframe::Normalise(*region_, *input_, bayerOffset);
    startRow_ = start.row;
    startCol_ = start.col;
    rowCount_ = gravimund::highframe::RoundDown(start.rows, 2) - trim;
    colCount_ = gravimund::highframe::RoundDown(start.cols, 2);
    blockHeight_ = blockHeight;
    inStride_ = input_->cols;
    for (int k = 0; k < 4; ++k)
        rowOffsets_[k] = rows[k] * inStride_;
    outStride_ = output_->cols;
    int report = 0;
    if (output_->cols < input_->cols)
        report |= 1;
    if (output_->rows < input_->rows / rowDivisor)
        report |= 2;
    return report;
}

void HFCreate000::Beginne()
{
    inRow_ = input_->data + startRow_ * inStride_ + startCol_;
    outRow_ = output_->data;
}

void HFCreate000::ZeileBeginnen()
{
    inCell_ = inRow_;
    outCell_ = outRow_;
}

void HFCreate000::NaechsteZelle()
{
    inCell_ += 2;
    outCell_ += 2;
}

void HFCreate000::NaechsteZeile()
{
    inRow_ += blockHeight_ * inStride_;
    outRow_ += 2 * outStride_;
}

void HFCreate000::ZelleBerechnen()
{
    for (int k = 0; k < 2; ++k) {
        const uint16_t* column = inCell_ + k;
        outCell_[k] = static_cast<uint16_t>((uint32_t{column[rowOffsets_[0]]} + column[rowOffsets_[1]]) >> 1);
        outCell_[outStride_ + k] =
            static_cast<uint16_t>((uint32_t{column[rowOffsets_[2]]} + column[rowOffsets_[3]]) >> 1);
    }
}
