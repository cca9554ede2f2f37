#pragma once
// The box mean (TKastenFilter000) and box sum (TKastenFilter001, low 16 bits) of KastenFilter000
// and KastenFilter001 on raw row-major buffers of width × height samples; a window may be as
// wide and high as the buffer. No progress is reported. Built for unsigned short.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/BoxSums.h"

template <typename T>
class GRAVIMUND_API TKastenFilter000 {
public:
    TKastenFilter000() = default;
    TKastenFilter000(const TKastenFilter000&) = default;
    TKastenFilter000& operator=(const TKastenFilter000&) = default;
    virtual ~TKastenFilter000();

    // Returns 1, or the negative code of ParameterInitUndCheck with nothing written; raises the
    // int 2 when the memory cannot be had.
    virtual int KastenMittelung(int radius, int width, int height, const T* input, T* output);
    // 1; -1 a buffer is missing, -2 r < 1, -3 2r+1 > width, -4 2r+1 > height.
    virtual int ParameterInitUndCheck();
    virtual int ParameterExit();
    virtual int ZeilenFilter0();
    virtual int ZeilenFilter1();
    virtual int ZeilenFilter2();
    virtual int ZeilenFilter3();

    const T* inputBuffer = nullptr;
    T* outputBuffer = nullptr;
    int rows = 0;
    int rowLength = 0;
    const T* inputRow = nullptr;
    T* outputRow = nullptr;

protected:
    void Accumulate(int phase);
    // Hands write(window sums, output row) the current output row, then steps to the next.
    template <typename Write>
    void WriteRow(Write write)
    {
        if (wide_) {
            write(wideSums_.Sums(), outputRow);
        } else {
            write(narrowSums_.Sums(), outputRow);
        }
        outputRow += rowLength;
    }

private:
    void WriteMeans();

    gravimund::box::ColumnSums<int32_t> narrowSums_;
    gravimund::box::ColumnSums<int64_t> wideSums_;
    bool wide_ = false;

public:
    int radius = 0;
    int window = 0;
    int divisor = 0;
};

template <typename T>
class GRAVIMUND_API TKastenFilter001 : public TKastenFilter000<T> {
public:
    ~TKastenFilter001() override;

    int ZeilenFilter1() override;
    int ZeilenFilter2() override;
    int ZeilenFilter3() override;

private:
    void WriteSums();
};

extern template class TKastenFilter000<unsigned short>;
extern template class TKastenFilter001<unsigned short>;
