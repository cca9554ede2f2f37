/*
 * Collects difference votes per grey value and channel and condenses them into block means.
 * InitDiff creates the tables, the two Set methods store a left and a right cut of equal length,
 * and an Update method then adds them to the sums and counts. UpdateDiff votes entry by entry,
 * UpdateDiff2 once per channel under the cut's mean grey value. The cuts stay stored after an
 * update, so a second call adds the same votes again. GetDiff and GetAnz read the tables through
 * the shared Blocks loop without changing them.
 */
#include "imaging/scan/DualOutputStatistik001.h"

#include <algorithm>
#include <cstdint>

DualOutputStatistik001::DualOutputStatistik001(int greyValues)
{
    InitDiff(greyValues <= 0 ? 16383 : greyValues);
}

DualOutputStatistik001::~DualOutputStatistik001() = default;

int DualOutputStatistik001::InitDiff(int greyValues)
{
    greyValues_ = std::max(greyValues, 0);
    for (int c = 0; c < 4; ++c) {
        sums_[c].assign(static_cast<std::size_t>(greyValues_) + 1, 0);
        counts_[c].assign(static_cast<std::size_t>(greyValues_) + 1, 0);
    }
    ResetSchnittLinks();
    ResetSchnittRechts();
    return 0;
}

// Drops the tables but keeps the stored cuts. InitDiff has to run before votes are collected
// again.
int DualOutputStatistik001::ResetDiff()
{
    for (int c = 0; c < 4; ++c) {
        sums_[c].clear();
        counts_[c].clear();
    }
    greyValues_ = 0;
    return 0;
}

int DualOutputStatistik001::ResetSchnittLinks()
{
    left_ = Cut{};
    leftLength_ = 0;
    return 0;
}

int DualOutputStatistik001::ResetSchnittRechts()
{
    right_ = Cut{};
    rightLength_ = 0;
    return 0;
}

void DualOutputStatistik001::SetCut(Cut& cut, int& stored, int length, int* const values[4])
{
    stored = std::max(length, 0);
    for (int c = 0; c < 4; ++c) {
        // Zero-filling first replaces the previous cut entirely and gives a channel without an
        // array defined values. A given array must hold at least length entries.
        cut[c].assign(static_cast<std::size_t>(stored), 0);
        if (values[c] != nullptr)
            std::copy(values[c], values[c] + stored, cut[c].begin());
    }
}

int DualOutputStatistik001::SetLinksSchnitt(int length, int* cut0, int* cut1, int* cut2, int* cut3)
{
    int* const values[4] = {cut0, cut1, cut2, cut3};
    SetCut(left_, leftLength_, length, values);
    return 0;
}

int DualOutputStatistik001::SetRechtsSchnitt(int length, int* cut0, int* cut1, int* cut2, int* cut3)
{
    int* const values[4] = {cut0, cut1, cut2, cut3};
    SetCut(right_, rightLength_, length, values);
    return 0;
}

int DualOutputStatistik001::AddDiff(int left, int right, int* sums, int* counts) const
{
    // Both values must lie below N, so bin N gets no votes here. A rejected pair still returns 0.
    // Left 100 and right 97 add 3 to sums[100].
    if (left >= 0 && right >= 0 && left < greyValues_ && right < greyValues_) {
        sums[left] += left - right;
        counts[left] += 1;
    }
    return 0;
}

int DualOutputStatistik001::UpdateDiff()
{
    if (leftLength_ != rightLength_)
        return 1;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < leftLength_; ++i)
            AddDiff(left_[c][i], right_[c][i], sums_[c].data(), counts_[c].data());
    return 0;
}

int DualOutputStatistik001::AddDiff2(int* left, int* right, int* sums, int* counts) const
{
    // The length comes from the stored left cut, not from the arguments, so both arrays must hold
    // that many values.
    const int length = leftLength_;
    if (length < 1)
        return 1;
    int64_t total = 0;
    int64_t difference = 0;
    for (int i = 0; i < length; ++i) {
        total += left[i];
        difference += left[i] - right[i];
    }
    // Half the length is added to round the mean. Left values 100, 101 and 103 total 304, and (304
    // + 1) / 3 gives bin 101.
    const int64_t bin = std::clamp<int64_t>((total + length / 2) / length, 0, greyValues_);
    sums[bin] += static_cast<int>(difference);
    // The sum covers all entries, so the count grows by the length too; that way the division in
    // GetDiff yields a difference per entry.
    counts[bin] += length;
    return 0;
}

int DualOutputStatistik001::UpdateDiff2()
{
    if (leftLength_ != rightLength_)
        return 1;
    for (int c = 0; c < 4; ++c)
        AddDiff2(left_[c].data(), right_[c].data(), sums_[c].data(), counts_[c].data());
    return 0;
}

int DualOutputStatistik001::GetDiff(const int* sums, const int* counts, int k, int minCount)
{
    int64_t s = 0;
    int64_t d = 0;
    for (int i = 0; i < k; ++i) {
        s += counts[i];
        d += sums[i];
    }
    // A minCount of at least 1 makes an empty block leave here before the division by s. The 0 can
    // also be a real mean; GetAnz tells the two apart.
    if (s < minCount)
        return 0;
    return static_cast<int>(static_cast<double>(d) / static_cast<double>(s) + 0.5);
}

int DualOutputStatistik001::GetAnz(const int* counts, int k, int)
{
    int64_t s = 0;
    for (int i = 0; i < k; ++i)
        s += counts[i];
    return static_cast<int>(s);
}

template <class PerBlock>
int DualOutputStatistik001::Blocks(int& blocks, int* index, int* const out[4], int k, PerBlock perBlock) const
{
    k = std::max(k, 1);
    // Bins left over at the top belong to no block: N = 100 and k = 16 give 6 blocks, and bins 96
    // to 100 are ignored. The caller's arrays must hold one entry per block.
    blocks = (greyValues_ + 1) / k;
    // After ResetDiff N is 0, and k = 1 would still give one block although the tables are empty.
    if (sums_[0].empty())
        blocks = 0;
    for (int b = 0; b < blocks; ++b) {
        index[b] = b;
        const std::size_t first = static_cast<std::size_t>(b) * k;
        for (int c = 0; c < 4; ++c)
            out[c][b] = perBlock(c, first, k);
    }
    return 0;
}

int DualOutputStatistik001::GetDiff(int& blocks, int* index, int* d0, int* d1, int* d2, int* d3, int k,
                                    int minCount) const
{
    int* const out[4] = {d0, d1, d2, d3};
    // The lambda takes the width from Blocks, where k has already been raised to at least 1,
    // instead of using its own k.
    return Blocks(blocks, index, out, k, [&](int c, std::size_t first, int width) {
        return GetDiff(sums_[c].data() + first, counts_[c].data() + first, width, minCount);
    });
}

int DualOutputStatistik001::GetAnz(int& blocks, int* index, int* c0, int* c1, int* c2, int* c3, int k,
                                   int unused) const
{
    int* const out[4] = {c0, c1, c2, c3};
    return Blocks(blocks, index, out, k, [&](int c, std::size_t first, int width) {
        return GetAnz(counts_[c].data() + first, width, unused);
    });
}
