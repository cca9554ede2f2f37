#pragma once
// Per-channel statistics of the left-minus-right difference at a dual-output sensor's seam,
// indexed by the left grey value: bins 0..N of difference sums and vote counts for the four
// sites of the Bayer cell, filled from a left and a right cut (one value per row pair each).
// Each object owns its tables; copies get their own.
#include <array>
#include <vector>

#include "gravimund_export.h"

class GRAVIMUND_API DualOutputStatistik001 {
public:
    // N ≤ 0 stands for 16383.
    explicit DualOutputStatistik001(int greyValues = 16383);
    virtual ~DualOutputStatistik001();

    // N + 1 cleared bins per table (a negative N counts as 0) and empty cuts. 0.
    int InitDiff(int greyValues);
    // No tables; N = 0. 0.
    int ResetDiff();
    int ResetSchnittLinks();
    int ResetSchnittRechts();
    // Copies L values of each channel (a missing array leaves that channel's values 0). 0.
    int SetLinksSchnitt(int length, int* cut0, int* cut1, int* cut2, int* cut3);
    int SetRechtsSchnitt(int length, int* cut0, int* cut1, int* cut2, int* cut3);

    // With 0 ≤ left < N and 0 ≤ right < N: sums[left] += left − right, counts[left] += 1. 0.
    int AddDiff(int left, int right, int* sums, int* counts) const;
    // 1 when the cut lengths differ; else every entry of every channel through AddDiff. 0.
    int UpdateDiff();
    // The whole left cut of one channel under its rounded mean left value, limited to 0..N:
    // 1 for an empty cut, else 0.
    int AddDiff2(int* left, int* right, int* sums, int* counts) const;
    int UpdateDiff2();

    // 0 when the k counts sum below minCount, else trunc(D / S + 0.5).
    static int GetDiff(const int* sums, const int* counts, int k, int minCount);
    static int GetAnz(const int* counts, int k, int unused);
    // (N + 1) / k blocks of k bins (k below 1 counts as 1): index[b] = b and per channel the
    // block's mean difference or vote count. 0.
    int GetDiff(int& blocks, int* index, int* d0, int* d1, int* d2, int* d3, int k, int minCount) const;
    int GetAnz(int& blocks, int* index, int* c0, int* c1, int* c2, int* c3, int k, int unused) const;

    int GreyValues() const { return greyValues_; }
    const std::vector<int>& Summen(int channel) const { return sums_[channel]; }
    const std::vector<int>& Anzahlen(int channel) const { return counts_[channel]; }

private:
    using Cut = std::array<std::vector<int>, 4>;
    static void SetCut(Cut& cut, int& stored, int length, int* const values[4]);
    template <class PerBlock>
    int Blocks(int& blocks, int* index, int* const out[4], int k, PerBlock perBlock) const;

    int greyValues_ = 0;
    std::array<std::vector<int>, 4> sums_;
    std::array<std::vector<int>, 4> counts_;
    int leftLength_ = 0;
    Cut left_;
    int rightLength_ = 0;
    Cut right_;
};
