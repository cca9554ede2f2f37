#pragma once
// One-pass kernels against flickering pixels of a 16-bit Bayer frame, without a defect list.
// BlinkerSucheKern writes a copy in which a pixel standing out from its own colour, while the
// other colours around it do not, is replaced by the median of its eight same-colour neighbours.
// BlinkerKorrekturKern corrects in place bright (and on request dark) single pixels and pairs of
// same-colour pixels by the mean of their same-colour surroundings when the three other colours
// around them show no structure. The levels of a bit depth are the object's only state; tables are
// built per call, so calls on different frames may run in parallel.
#include <cstdint>

// The mean of the fourth and fifth smallest of eight samples, truncated.
int Median8(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t e, std::uint16_t f,
            std::uint16_t g, std::uint16_t h);

class BlinkerKernParameter {
public:
    BlinkerKernParameter() = default;
    // Runs InitBitTiefe(bits).
    explicit BlinkerKernParameter(std::uint16_t bits) { InitBitTiefe(bits); }

    // M = 2^bits - 1, its half, and the 5 % and 95 % levels of M, truncated.
    void InitBitTiefe(std::uint16_t bits);

    // 3 when x or y is not above 0, E or F is above 8, or a buffer is missing; 0 otherwise.
    // Rows 3 to rows - 4 and columns 3 to columns - 4 of out are written.
    int BlinkerSucheKern(std::uint16_t columns, std::uint16_t rows, const std::uint16_t* in, std::uint16_t* out, int E,
                         float x, int F, float y) const;
    // Mode 0 the bright pass, 1 the dark pass, 2 both (bright first), others nothing. 3 for a
    // missing buffer, 0 otherwise. The outer band (rows 0-3 and the last four, columns 0-1 and
    // the last four) runs the same cases over the neighbours inside the frame.
    int BlinkerKorrekturKern(std::uint16_t columns, std::uint16_t rows, std::uint16_t* samples, int mode,
                             float x) const;

    // 1 when the three other colours around the pixel (or the pair starting at it) are
    // unstructured against table, else 0. Only positions inside the frame are read.
    int UmgebungsTestEinzel(const std::uint16_t* samples, int columns, int rows, int r, int c,
                            const std::uint16_t* table) const;
    int UmgebungsTestSenkrecht(const std::uint16_t* samples, int columns, int rows, int r, int c,
                               const std::uint16_t* table) const;
    int UmgebungsTestDiagonal(const std::uint16_t* samples, int columns, int rows, int r, int c,
                              const std::uint16_t* table) const;
    int UmgebungsTestWaagerecht(const std::uint16_t* samples, int columns, int rows, int r, int c,
                                const std::uint16_t* table) const;
    int UmgebungsTestGegendiagonal(const std::uint16_t* samples, int columns, int rows, int r, int c,
                                   const std::uint16_t* table) const;

    std::uint16_t maximum = 0;
    std::uint16_t half = 0;
    std::uint16_t level5 = 0;
    std::uint16_t level95 = 0;
};
