#pragma once
// Labels the 8-connected regions of the samples above a threshold: two passes with a table of
// label parents (union-find), then the regions renumbered 1, 2, 3 … in the order of their first
// provisional labels, 16-bit. At most capacity − 2 provisional labels are counted; regions begun
// after that share the label capacity − 1, which is not renumbered (0 unless it touches a counted
// region).
#include <cstdint>
#include <vector>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API PixelClusterung000 {
public:
    explicit PixelClusterung000(int capacity = 1000);
    virtual ~PixelClusterung000();

    // New tables of `capacity` entries; capacities below 2 are ignored. 0.
    int SetKapazitaet(int capacity);
    // Labels src (foreground: sample > threshold) into labels. 0; 1 when the label image is
    // missing or not of the source's size (nothing written).
    int Clusterung(int threshold, const CI2Matrix* src, CI2Matrix* labels);

    const CI2Matrix* source = nullptr;
    CI2Matrix* labels = nullptr;
    int rows = 0;
    int columns = 0;
    int threshold = 0;
    std::vector<int> parent;  // 0 marks a root
    std::vector<int> newLabel;
    int capacity = 0;
    int count = 0;

private:
    // The root of a label's region; the path is shortened on the way, which changes no root.
    int Root(int label);
    int NewLabel();
    void LabelRow(int y);

    std::vector<int32_t> provisional_;  // the provisional label of every pixel of the run
};
