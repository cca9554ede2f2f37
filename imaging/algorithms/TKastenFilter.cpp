/*
 * Averages or sums a square window of 2r+1 by 2r+1 samples around each position of a raw buffer.
 * KastenMittelung stores the arguments and hands the object to CheckedRun and RunPhases; the
 * virtual hooks are the steps of such a run. Accumulate feeds input rows into column sums of 32 or
 * 64 bits, and WriteRow passes the current window sums to a writer that fills one output row.
 * TKastenFilter001 replaces only the writing phases 1 to 3.
 */
#include "imaging/algorithms/TKastenFilter.h"

#include <type_traits>

template <typename T>
TKastenFilter000<T>::~TKastenFilter000() = default;

template <typename T>
int TKastenFilter000<T>::KastenMittelung(int newRadius, int width, int height, const T* input, T* output)
{
    radius = newRadius;
    rowLength = width;
    rows = height;
    inputBuffer = input;
    outputBuffer = output;
    return gravimund::box::CheckedRun(*this, [this] { gravimund::box::RunPhases(*this, rows, radius); });
}

template <typename T>
int TKastenFilter000<T>::ParameterInitUndCheck()
{
    if (inputBuffer == nullptr || outputBuffer == nullptr) {
        return -1;
    }
    window = 2 * radius + 1;
    if (radius < 1) {
        return -2;
    }
    if (window > rowLength) {
        return -3;
    }
    if (window > rows) {
        return -4;
    }
    // A radius of 1 gives window 3 and divisor 9. The sum width is chosen here, before the first
    // row, because Accumulate and WriteRow must use the same accumulator throughout the run.
    divisor = window * window;
    wide_ = gravimund::box::NeedsWideSums(int64_t{window} * window, window);
    if (wide_) {
        wideSums_.Start(radius, rowLength);
    } else {
        narrowSums_.Start(radius, rowLength);
    }
    inputRow = inputBuffer;
    outputRow = outputBuffer;
    return 1;
}

template <typename T>
int TKastenFilter000<T>::ParameterExit()
{
    narrowSums_.Release();
    wideSums_.Release();
    return 1;
}

template <typename T>
void TKastenFilter000<T>::Accumulate(int phase)
{
    // The sum type is taken from the pointer, so this one lambda fills both int32 and int64
    // columns.
    const auto fill = [this](auto* h) {
        const T* x = inputRow;
        gravimund::box::LineSums<std::remove_reference_t<decltype(*h)>>(
            rowLength, radius, [x](int k) { return x[k]; }, [h](int j, auto sum) { h[j] = sum; });
    };
    if (wide_) {
        wideSums_.Advance(phase, fill);
    } else {
        narrowSums_.Advance(phase, fill);
    }
    // Phases 0 to 2 each step past one input row; phase 3 leaves the pointer where it is.
    if (phase < 3) {
        inputRow += rowLength;
    }
}

template <typename T>
void TKastenFilter000<T>::WriteMeans()
{
    const gravimund::box::Reciprocal reciprocal(static_cast<uint32_t>(divisor));
    WriteRow([&](const auto* sums, T* out) {
        if constexpr (sizeof(*sums) == sizeof(int32_t)) {
            for (int j = 0; j < rowLength; ++j) {
                out[j] = static_cast<T>(reciprocal.Divide(static_cast<uint32_t>(sums[j])));
            }
        } else {
            for (int j = 0; j < rowLength; ++j) {
                out[j] = static_cast<T>(sums[j] / divisor);
            }
        }
    });
}

template <typename T>
int TKastenFilter000<T>::ZeilenFilter0()
{
    // Phase 0 writes nothing, so the output row stays behind the input row.
    Accumulate(0);
    return 1;
}

template <typename T>
int TKastenFilter000<T>::ZeilenFilter1()
{
    Accumulate(1);
    WriteMeans();
    return 1;
}

template <typename T>
int TKastenFilter000<T>::ZeilenFilter2()
{
    Accumulate(2);
    WriteMeans();
    return 1;
}

template <typename T>
int TKastenFilter000<T>::ZeilenFilter3()
{
    Accumulate(3);
    WriteMeans();
    return 1;
}

template <typename T>
TKastenFilter001<T>::~TKastenFilter001() = default;

template <typename T>
void TKastenFilter001<T>::WriteSums()
{
    // The base class depends on T, so its members are found only through this->.
    this->WriteRow([this](const auto* sums, T* out) {
        for (int j = 0; j < this->rowLength; ++j) {
            // The cast keeps the low 16 bits: nine samples of 10000 sum to 90000 and are stored as
            // 24464.
            out[j] = static_cast<T>(sums[j]);
        }
    });
}

template <typename T>
int TKastenFilter001<T>::ZeilenFilter1()
{
    this->Accumulate(1);
    WriteSums();
    return 1;
}

template <typename T>
int TKastenFilter001<T>::ZeilenFilter2()
{
    this->Accumulate(2);
    WriteSums();
    return 1;
}

template <typename T>
int TKastenFilter001<T>::ZeilenFilter3()
{
    this->Accumulate(3);
    WriteSums();
    return 1;
}

// The member bodies are not in the header, so another sample type needs its own instantiation
// here.
template class TKastenFilter000<unsigned short>;
template class TKastenFilter001<unsigned short>;
