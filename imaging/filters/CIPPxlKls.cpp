/*
 * Turns fuzzy indices into weighted class terms and sums table values over them. SetKlassenWerte
 * precomputes the membership of each index; InitKlassifizierung then starts the term list with one
 * measurement and AddKlassifizierung folds in each further one, in the digit order the tables use.
 * The evaluation methods only read that list.
 */
#include "imaging/filters/CIPPxlKls.h"

#include <algorithm>

namespace {

int Held(int index) { return std::clamp(index, 0, CIPPxlKls::kIndices - 1); }

}  // namespace

RtgTabZeile::~RtgTabZeile() = default;

int RtgTabZeile::Set(int first, int second, int third, int fourth)
{
    values[0] = first;
    values[1] = second;
    values[2] = third;
    values[3] = fourth;
    return 1;
}

CIPPxlKls::CIPPxlKls() { SetKlassenWerte(128, 256); }

CIPPxlKls::~CIPPxlKls() = default;

int CIPPxlKls::SetKlassenWerte(int a, int b)
{
    if (a <= 0 || a >= b || b > kIndices - 1)
        return 0;
    lowerLimit = a;
    upperLimit = b;
    const auto set = [&](int v, int count, int c1, int w1, int c2, int w2) {
        classCount[v] = count;
        firstClass[v] = c1;
        firstWeight[v] = w1;
        secondClass[v] = c2;
        secondWeight[v] = w2;
    };
    set(0, 1, 0, a, 0, 0);
    // The two weights sum to a here and to b − a on the next ramp; both are 128 with the default
    // limits, the unit that the shift by 7 divides out.
    for (int v = 1; v < a; ++v)
        set(v, 2, 0, a - v, 1, v);
    set(a, 1, 1, b - a, 0, 0);
    for (int v = a + 1; v < b; ++v)
        set(v, 2, 1, b - v, 2, v - a);
    // Indices above the upper limit are high, as the limit itself.
    for (int v = b; v < kIndices; ++v)
        set(v, 1, 2, a, 0, 0);
    return 1;
}

int CIPPxlKls::Clear()
{
    termCount = 0;
    return 1;
}

int CIPPxlKls::InitKlassifizierung(int index)
{
    const int v = Held(index);
    termCount = classCount[v];
    termClass[0] = firstClass[v];
    termWeight[0] = firstWeight[v];
    if (termCount == 2) {
        termClass[1] = secondClass[v];
        termWeight[1] = secondWeight[v];
    }
    return 1;
}

int CIPPxlKls::AddKlassifizierung(int index)
{
    const int v = Held(index);
    const int n = termCount;
    if (classCount[v] == 2) {
        // Slot n + i is written first because it needs term i's old class and weight. Index 64
        // followed by 192 turns classes 0 and 1 into 1, 5, 2 and 6, each weighing 64 · 64 >> 7 =
        // 32.
        for (int i = 0; i < n; ++i) {
            if (n + i < kMaxTerms) {
                termClass[n + i] = 4 * termClass[i] + secondClass[v];
                termWeight[n + i] = (termWeight[i] * secondWeight[v]) >> 7;
            }
            termClass[i] = 4 * termClass[i] + firstClass[v];
            termWeight[i] = (termWeight[i] * firstWeight[v]) >> 7;
        }
        termCount = std::min(2 * n, kMaxTerms);
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        termClass[i] = 4 * termClass[i] + firstClass[v];
        termWeight[i] = (termWeight[i] * firstWeight[v]) >> 7;
    }
    return 1;
}

int CIPPxlKls::GetKlsOrdnung(const RtgTabZeile* table) const
{
    int sum = 0;
    // The sum keeps the weight scale: a single term of weight 128 returns 128 times its value.
    for (int i = 0; i < termCount; ++i)
        sum += table[termClass[i]].values[1] * termWeight[i];
    return sum;
}

int CIPPxlKls::InterpolationsGuete(const int* values) const
{
    int sum = 0;
    for (int i = 0; i < termCount; ++i)
        sum += values[termClass[i]] * termWeight[i];
    return sum;
}

bool CIPPxlKls::KrlNotwendig(const RtgTabZeile* table) const
{
    int votes = 0;
    // Votes are added without weights, so even a term whose weight was shifted down to 0 counts.
    for (int i = 0; i < termCount; ++i)
        votes += table[termClass[i]].values[3];
    return votes > 0;
}
