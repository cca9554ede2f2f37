#pragma once
// The horizontal strips ("parts") of the parallel development forms. For N parts over H rows and
// a border of d rows: the core height c is ⌈H / N⌉ rounded up to even, the border b is d rounded
// up to even; part 0 covers [0, c + b), a middle part i [i·c − b, (i + 1)·c + b), the last part
// [H − c − b, H) (as high as part 0), or [(N − 1)·c − b, H) for the in-place cutting. Every part
// starts at an even row, so it keeps the Bayer pattern offset of the whole image.
namespace gravimund::entwicklung {

struct TeilZeilen {
    int erste = 0;  // first row
    int ende = 0;   // the row after the last
};

class TeilGeometrie {
public:
    TeilGeometrie(int rows, int parts, int border);
    // With the border of the sampling cuttings (d / factor rounded up, then to even).
    static TeilGeometrie MitFaktor(int rows, int parts, int border, int factor);

    // The four conditions under which no two parts that write the same buffer overlap (and every
    // part is at least twice the border high); mitGeraderHoehe adds an even row count.
    bool Moeglich(bool mitGeraderHoehe = false) const;
    TeilZeilen Teil(int i, bool inPlace = false) const;
    TeilZeilen Kern(int i, bool inPlace = false) const;

    int H = 0;
    int N = 0;
    int c = 0;
    int b = 0;
};

// Rounded up to the next even number.
int GeradeAufwaerts(int v);

}  // namespace gravimund::entwicklung
