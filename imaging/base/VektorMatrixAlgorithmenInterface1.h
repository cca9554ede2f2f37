/*
 * Declares the concrete facade that the factory creates and callers use through the abstract base.
 * Its operations share no measurement state, so they can be called in any order and one result
 * does not depend on an earlier call. The single member is the time table, which lives exactly as
 * long as the object.
 */
#pragma once
// The one implementation of the vector and matrix algorithm facade; it owns a time table.
#include <memory>

#include "imaging/base/CTimeTable.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"

// Final, so no further class can override the forwarding. The unique_ptr member also rules out
// copying, so two facades cannot share or doubly free one table.
class VektorMatrixAlgorithmenInterface1 final : public VektorMatrixAlgorithmenInterface {
public:
    // May throw std::bad_alloc from the table's allocation; the factory turns that into null.
    VektorMatrixAlgorithmenInterface1();
    // Runs when the facade is deleted through a base pointer, because the base destructor is
    // virtual.
    ~VektorMatrixAlgorithmenInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    // Has no effect on later calls: there is no member that could hold a parameter.
    int SetParameter(int id, void* values) override;
    int GetParameter(int id, void* values) override;
    // Overwrites both lengths with 0, whatever the id.
    int GetParameterLen(int id, int& ints, int& doubles) override;
    // The trailing pointer is not read in this or the other operations that have it, so its value
    // does not matter.
    int ZeilenProfilGerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values,
                           void* unused) override;
    int ZeilenProfilUngerade(const CI2Matrix* m, int row, int capacity, int* positions, int* values,
                             void* unused) override;
    int ZeilenProfilPaare(const CI2Matrix* m, int row, int capacity, int* even, int* odd, void* unused) override;
    // The one operation that takes a writable matrix.
    int ZeilenProfilPaareSetzen(CI2Matrix* m, int row, int capacity, int* even, int* odd, void* unused) override;
    int ZeilenProfil(const CI2Matrix* m, int row, int capacity, int* positions, int* values, void* unused) override;
    int SpaltenProfilGerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                            void* unused) override;
    int SpaltenProfilUngerade(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                              void* unused) override;
    int SpaltenProfil(const CI2Matrix* m, int column, int capacity, int* positions, int* values,
                      void* unused) override;
    // Differs from BayerZeilenMittelwerte only in which caller pair receives which result; the
    // count is the same.
    int BayerZeilenMittelwerteNachPhase(int bayerOffset, const CI2Matrix* m, int firstColumn, int lastColumn,
                                        int rowLimit, int* row1, int* mean1, int* row2, int* mean2, int* row3,
                                        int* mean3, int* row4, int* mean4, int& count, void* unused) override;
    int BayerZeilenMittelwerte(const CI2Matrix* m, int firstColumn, int lastColumn, int rowLimit, int* row1,
                               int* mean1, int* row2, int* mean2, int* row3, int* mean3, int* row4, int* mean4,
                               int& count, void* unused) override;
    int BayerZeilenStatistik(const CI2Matrix* m, int firstColumn, int lastColumn, int firstRow, int lastRow,
                             int capacity, int* rowA, float* meanA, float* devA, int* rowB, float* meanB,
                             float* devB, int* rowC, float* meanC, float* devC, int* rowD, float* meanD,
                             float* devD, int& count) override;
    int KreisKontrastProfil(const CI2Matrix* m, int centreRow, int centreColumn, int endRow, int endColumn,
                            int capacity, int* radii, int* contrast, int& count) override;
    int KreisProfil(const CI2Matrix* m, int centreRow, int centreColumn, int pointRow, int pointColumn,
                    int capacity, int* angles, int* values, int samplesPerTurn, double step, int& count) override;
    // Returns a borrowed pointer, the same one on each call.
    CTimeTable* GetZeitTabelle() override;

private:
    // Set in the constructor and not replaced afterwards, so it is non-null for the object's whole
    // life.
    std::unique_ptr<CTimeTable> zeitTabelle_;
};
