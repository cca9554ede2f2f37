#pragma once
// The vector and matrix algorithm facade: profile measurements on 16-bit planes. Made by
// CreateVektorMatrixAlgorithmenInterface (which ignores its argument; null when allocation fails)
// and deleted through the virtual destructor by whoever made it. The operations forward to the
// profile functions, whose own checks apply, and keep the declaration order callers rely on.
#include "gravimund_export.h"

class CI2Matrix;
class CTimeTable;

class GRAVIMUND_API VektorMatrixAlgorithmenInterface {
public:
    virtual ~VektorMatrixAlgorithmenInterface();
    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    virtual int SetParameter(int id, void* values) = 0;
    virtual int GetParameter(int id, void* values) = 0;
    virtual int GetParameterLen(int id, int& ints, int& doubles) = 0;

    // Row and column profiles; they return 0 whatever the profile function wrote.
    virtual int ZeilenProfilGerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values,
                                   void* unused) = 0;
    virtual int ZeilenProfilUngerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values,
                                     void* unused) = 0;
    virtual int ZeilenProfilPaare(const CI2Matrix* m, int row, int capacity, int* even, int* odd, void* unused) = 0;
    virtual int ZeilenProfilPaareSetzen(CI2Matrix* m, int row, int capacity, int* even, int* odd,
                                        void* unused) = 0;
    virtual int ZeilenProfil(const CI2Matrix* m, int row, int capacity, int* positions, int* values,
                             void* unused) = 0;
    virtual int SpaltenProfilGerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                                    void* unused) = 0;
    virtual int SpaltenProfilUngerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                                      void* unused) = 0;
    virtual int SpaltenProfil(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                              void* unused) = 0;

    // The Bayer row means with the four (row, mean) pairs ordered so that each names the same
    // colour site whatever the mosaic's offset and the first column: phase = ((offset & 1) +
    // first column) mod 2 + 2 × ((offset >> 1) & 1) gives (1, 2, 3, 4), (2, 1, 4, 3), (3, 4, 1, 2)
    // or (4, 3, 2, 1). The number of row pairs goes to count.
    virtual int BayerZeilenMittelwerteNachPhase(int bayerOffset, const CI2Matrix* m, int firstColumn,
                                                int lastColumn, int rowLimit, int* row1, int* mean1, int* row2,
                                                int* mean2, int* row3, int* mean3, int* row4, int* mean4,
                                                int& count, void* unused) = 0;
    virtual int BayerZeilenMittelwerte(const CI2Matrix* m, int firstColumn, int lastColumn, int rowLimit, int* row1,
                                       int* mean1, int* row2, int* mean2, int* row3, int* mean3, int* row4,
                                       int* mean4, int& count, void* unused) = 0;
    virtual int BayerZeilenStatistik(const CI2Matrix* m, int firstColumn, int lastColumn, int firstRow,
                                     int lastRow, int capacity, int* rowA, float* meanA, float* devA, int* rowB,
                                     float* meanB, float* devB, int* rowC, float* meanC, float* devC, int* rowD,
                                     float* meanD, float* devD, int& count) = 0;
    virtual int KreisKontrastProfil(const CI2Matrix* m, int centreRow, int centreColumn, int endRow,
                                    int endColumn, int capacity, int* radii, int* contrast, int& count) = 0;
    virtual int KreisProfil(const CI2Matrix* m, int centreRow, int centreColumn, int pointRow, int pointColumn,
                            int capacity, int* angles, int* values, int samplesPerTurn, double step,
                            int& count) = 0;
    virtual CTimeTable* GetZeitTabelle() = 0;
};

GRAVIMUND_API VektorMatrixAlgorithmenInterface* CreateVektorMatrixAlgorithmenInterface(int unused);
// Writes the facade's version (1, 1, 2) and then 1, 1, 1, 2. Returns 0.
GRAVIMUND_API int GetVektorMatrixAlgorithmenVersion(int& major, int& minor, int& build, int& a, int& b, int& c,
                                                    int& d);
