// The gradient-image operations: each forwards to the image function of the same name and
// answers 0 whatever it answered.
#include "imaging/algorithms/BildAlgorithmenInterface1.h"

#include "imaging/base/BayerDifferenzBetragBild.h"
#include "imaging/base/Gradienten.h"

// In this and the following methods the leading :: reaches the global function, because inside the
// class the bare name finds the member.
int BildAlgorithmenInterface1::SchnellerGradient(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::SchnellerGradient(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::SchnellerGradientBM(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::SchnellerGradientBM(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::DiagonalGradient(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::DiagonalGradient(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::ZeilenDifferenzBM(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::ZeilenDifferenzBM(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::ZeilenGradientBM(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::ZeilenGradientBM(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::SpaltenGradient(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::SpaltenGradient(src, dst);
    return 0;
}

int BildAlgorithmenInterface1::SpaltenGradientBM(CI2Matrix* src, CI2Matrix* dst, int)
{
    ::SpaltenGradientBM(src, dst);
    return 0;
}

// The cast keeps the low bits of phase, so a negative value retains its parity: −1 becomes the
// largest unsigned value, which is odd as well.
int BildAlgorithmenInterface1::BayerDifferenzBetragBildRGB(int phase, CI2Matrix* src, C3I2Matrizen* dst, int)
{
    ::BayerDifferenzBetragBildRGB(static_cast<unsigned>(phase), src, dst);
    return 0;
}

// Here the last parameter is used: it picks the variant with the same number.
int BildAlgorithmenInterface1::BayerDifferenzBetragBildTyp(int phase, CI2Matrix* src, CI2Matrix* dst, int type)
{
    const auto p = static_cast<unsigned>(phase);
    // Type 0 has no case of its own; it shares the default with every value outside 1..3, so an
    // unknown type still produces an image call instead of an error.
    switch (type) {
    case 1: ::BayerDifferenzBetragBild1(p, src, dst); break;
    case 2: ::BayerDifferenzBetragBild2(p, src, dst); break;
    case 3: ::BayerDifferenzBetragBild3(p, src, dst); break;
    default: ::BayerDifferenzBetragBild0(p, src, dst); break;
    }
    return 0;
}

// The two sources are handed on in the given order, ahead of the target.
int BildAlgorithmenInterface1::BayerDifferenzBetragBild2Quellen(int phase, CI2Matrix* src1, CI2Matrix* src2,
                                                                CI2Matrix* dst, int)
{
    ::BayerDifferenzBetragBild2Quellen(static_cast<unsigned>(phase), src1, src2, dst);
    return 0;
}
