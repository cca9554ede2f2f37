#include "imaging/development/HFCreate002.h"

#include <cstring>

#include "imaging/base/CBereich.h"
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
    if (region == nullptr || input == nullptr || output == nullptr)
        return -1;
    region_ = region;
    input_ = input;
    output_ = output;
    Vorbereiten(bayerOffset);
    const int blocks = gravimund::highframe::BlocksBefore(rowCount_, blockHeight_);
    if (blocks == 0 || colCount_ <= 0)
        return 0;
    if (input->data == nullptr || output->data == nullptr || output->rows < 2 * blocks || output->cols < colCount_)
        return -1;
    Beginne();
    for (int block = 0; block < blocks; ++block) {
        copy(inRow_, outRow_, colCount_);
        copy(inRow_ + secondRowOffset_, outRow_ + outStride_, colCount_);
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
    return Prepare(bayerOffset, 4, 8, 3);
}

int HFCreate008::Vorbereiten(int bayerOffset)
{
    return Prepare(bayerOffset, 10, 10, 5);
}

int HFCreate002::Prepare(int bayerOffset, int rowMultiple, int blockHeight, int secondRow)
{
    const auto start = gravimund::highframe::Normalise(*region_, *input_, bayerOffset);
    startRow_ = start.row;
    startCol_ = start.col;
    rowCount_ = gravimund::highframe::RoundDown(start.rows, rowMultiple);
    colCount_ = gravimund::highframe::RoundDown(start.cols, 2);
    blockHeight_ = blockHeight;
    inStride_ = input_->cols;
    secondRowOffset_ = secondRow * inStride_;
    outStride_ = output_->cols;
    return 0;
}

void HFCreate002::Beginne()
{
    inRow_ = input_->data + startRow_ * inStride_ + startCol_;
    outRow_ = output_->data;
}

void HFCreate002::NaechsteZeile()
{
    inRow_ += blockHeight_ * inStride_;
    outRow_ += 2 * outStride_;
}

void HFCreate003::KopiereWerte(const uint16_t* from, uint16_t* to, int count)
{
    int i = 0;
    for (; i + 1 < count; i += 2) {
        to[i] = from[i];
        to[i + 1] = from[i + 1];
    }
    if (i < count)
        to[i] = from[i];
}
