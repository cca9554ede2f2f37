#include "imaging/base/KurvenLut.h"

#include "imaging/base/TableValue.h"

namespace {

float Lerp(float from, float to, float t)
{
    return (1.0f - t) * from + t * to;
}

// de Casteljau: the cubic through the four control values by repeated linear interpolation.
float Bezier(float p0, float p1, float p2, float p3, float t)
{
    const float q0 = Lerp(p0, p1, t);
    const float q1 = Lerp(p1, p2, t);
    const float q2 = Lerp(p2, p3, t);
    const float r0 = Lerp(q0, q1, t);
    const float r1 = Lerp(q1, q2, t);
    return Lerp(r0, r1, t);
}

uint16_t Clamp16(int64_t value)
{
    return static_cast<uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

void BezierSegment(int a, int b, float c, float d, int n, int span, float rounding, uint16_t* table)
{
    table[0] = static_cast<uint16_t>(a);
    table[n - 1] = static_cast<uint16_t>(b);
    const float length = static_cast<float>(span);
    const float p0 = static_cast<float>(a);
    const float p1 = static_cast<float>(a) + length * c / 3.0f;
    const float p2 = static_cast<float>(b) - length * d / 3.0f;
    const float p3 = static_cast<float>(b);
    for (int i = 1; i < n - 1; ++i) {
        const float t = static_cast<float>(i) / length;
        table[i] = Clamp16(gravimund::TruncToInt64(Bezier(p0, p1, p2, p3, t) + rounding));
    }
}

}  // namespace

int KurvenLutKubisch(int a, int b, float c, float d, int n, uint16_t* table)
{
    if (n >= 1)
        BezierSegment(a, b, c, d, n, n, 0.0f, table);
    return 0;
}

int KurvenLutKubisch2(int a, int b, float c, float d, int n, uint16_t* table)
{
    if (n < 2)
        return -1;
    BezierSegment(a, b, c, d, n, n - 1, 0.5f, table);
    return 0;
}

int KurvenLutLinear(int a, int b, float c, float d, int n, uint16_t* table)
{
    const float last = static_cast<float>(n - 1);
    int64_t k = n - 1;
    if (c != d)
        k = gravimund::TruncToInt64((static_cast<float>(static_cast<int64_t>(b) - a) - last * d) / (c - d) + 0.5f);
    if (k > n - 1)
        k = n - 1;
    if (k < 0)
        k = 0;
    for (int i = 0; i < k; ++i)
        table[i] = gravimund::Low16(static_cast<float>(a) + c * static_cast<float>(i));
    for (int i = static_cast<int>(k); i < n; ++i)
        table[i] = gravimund::Low16(static_cast<float>(b) - d * static_cast<float>(n - 1 - i));
    return 0;
}
