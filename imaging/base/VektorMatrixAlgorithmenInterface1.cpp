/*
 * Implements the facade as a thin layer over free profile functions. Arguments pass through
 * unchecked, and each operation returns 0; where the free function's result is kept, it goes to
 * the count reference. One Bayer variant also permutes the output pointers before the call. The
 * version, error and parameter calls answer with constants, and the time table is the only state.
 */
#include "imaging/base/VektorMatrixAlgorithmenInterface1.h"

#include "imaging/base/BayerZeilenStatistik.h"
#include "imaging/base/KreisProfile.h"
#include "imaging/base/Profile.h"

// The table is made here and not on first use, so GetZeitTabelle needs no null case. If the
// allocation throws, no facade object comes into being.
VektorMatrixAlgorithmenInterface1::VektorMatrixAlgorithmenInterface1() : zeitTabelle_(std::make_unique<CTimeTable>())
{
}

// Releases the time table, which ends the life of any pointer obtained from GetZeitTabelle.
VektorMatrixAlgorithmenInterface1::~VektorMatrixAlgorithmenInterface1() = default;

int VektorMatrixAlgorithmenInterface1::GetVersion(int& major, int& minor, int& build)
{
    // GetVektorMatrixAlgorithmenVersion passes these three numbers on, so a change here shows
    // there too.
    major = 1;
    minor = 1;
    build = 2;
    return 0;
}

// No error is recorded anywhere in the class, so 0 here does not tell whether an earlier call
// succeeded.
int VektorMatrixAlgorithmenInterface1::GetLastError()
{
    return 0;
}

// Both arguments are ignored and nothing is stored; the pointer is not dereferenced.
int VektorMatrixAlgorithmenInterface1::SetParameter(int, void*)
{
    return 0;
}

// Nothing is written through the pointer, so the caller's buffer keeps its contents.
int VektorMatrixAlgorithmenInterface1::GetParameter(int, void*)
{
    return 0;
}

// Zero lengths for any id agree with GetParameter, which delivers no values.
int VektorMatrixAlgorithmenInterface1::GetParameterLen(int, int& ints, int& doubles)
{
    ints = 0;
    doubles = 0;
    return 0;
}

// The leading :: in the body is needed here and in the forwarders below: inside the class the
// plain name finds the member, which takes six arguments, and lookup goes no further.
int VektorMatrixAlgorithmenInterface1::ZeilenProfilGerade(const CI2Matrix* m, int row, int capacity, int* positions,
                                                          int* values, void*)
{
    ::ZeilenProfilGerade(m, row, capacity, positions, values);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfilUngerade(const CI2Matrix* m, int row, int capacity,
                                                            int* positions, int* values, void*)
{
    ::ZeilenProfilUngerade(m, row, capacity, positions, values);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfilPaare(const CI2Matrix* m, int row, int capacity, int* even,
                                                         int* odd, void*)
{
    ::ZeilenProfilPaare(m, row, capacity, even, odd);
    return 0;
}

// The matrix goes on as non-const, unlike in the other forwarders, so the plane itself may be
// changed by this call.
int VektorMatrixAlgorithmenInterface1::ZeilenProfilPaareSetzen(CI2Matrix* m, int row, int capacity, int* even,
                                                               int* odd, void*)
{
    ::ZeilenProfilPaareSetzen(m, row, capacity, even, odd);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::ZeilenProfil(const CI2Matrix* m, int row, int capacity, int* positions,
                                                    int* values, void*)
{
    ::ZeilenProfil(m, row, capacity, positions, values);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfilGerade(const CI2Matrix* m, int column, int capacity,
                                                           int* positions, int* values, void*)
{
    ::SpaltenProfilGerade(m, column, capacity, positions, values);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfilUngerade(const CI2Matrix* m, int column, int capacity,
                                                             int* positions, int* values, void*)
{
    ::SpaltenProfilUngerade(m, column, capacity, positions, values);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::SpaltenProfil(const CI2Matrix* m, int column, int capacity, int* positions,
                                                     int* values, void*)
{
    ::SpaltenProfil(m, column, capacity, positions, values);
    return 0;
}

// Only the destination pointers are reordered, before the call; no results are moved afterwards.
// The matrix, the column range and the row limit reach the free function unchanged.
int VektorMatrixAlgorithmenInterface1::BayerZeilenMittelwerteNachPhase(int bayerOffset, const CI2Matrix* m,
                                                                       int firstColumn, int lastColumn,
                                                                       int rowLimit, int* row1, int* mean1,
                                                                       int* row2, int* mean2, int* row3, int* mean3,
                                                                       int* row4, int* mean4, int& count, void*)
{
    // Keeps a row pointer and its mean pointer together, so that the permutation cannot part them.
    struct Pair {
        int* row;
        int* mean;
    };
    const Pair given[4] = {{row1, mean1}, {row2, mean2}, {row3, mean3}, {row4, mean4}};
    // Phase bit 0 swaps the pairs within each row, bit 1 the two rows: the function's pair i is
    // the given pair phase XOR i. Unsigned, so that any first column has a parity.
    const unsigned phase = ((static_cast<unsigned>(bayerOffset) & 1U) + static_cast<unsigned>(firstColumn)) % 2U +
                           2U * ((static_cast<unsigned>(bayerOffset) >> 1) & 1U);
    // Offset 3 with first column 1 gives (1 + 1) mod 2 = 0 for bit 0 and 2 for bit 1, so phase is
    // 2 and the order is given[2], given[3], given[0], given[1], which are the caller's pairs 3,
    // 4, 1, 2.
    const Pair p[4] = {given[phase ^ 0], given[phase ^ 1], given[phase ^ 2], given[phase ^ 3]};
    count = ::BayerZeilenMittelwerte(m, firstColumn, lastColumn, rowLimit, p[0].row, p[0].mean, p[1].row, p[1].mean,
                                     p[2].row, p[2].mean, p[3].row, p[3].mean);
    return 0;
}

// The caller's pairs go through in the order given, which equals the phase variant with offset 0
// and an even first column. Which colour site a pair names therefore depends on the mosaic and the
// first column.
int VektorMatrixAlgorithmenInterface1::BayerZeilenMittelwerte(const CI2Matrix* m, int firstColumn, int lastColumn,
                                                              int rowLimit, int* row1, int* mean1, int* row2,
                                                              int* mean2, int* row3, int* mean3, int* row4,
                                                              int* mean4, int& count, void*)
{
    count = ::BayerZeilenMittelwerte(m, firstColumn, lastColumn, rowLimit, row1, mean1, row2, mean2, row3, mean3,
                                     row4, mean4);
    return 0;
}

// Takes a first and a last row plus a capacity, where the mean functions take one row limit, and
// delivers means and deviations as float.
int VektorMatrixAlgorithmenInterface1::BayerZeilenStatistik(const CI2Matrix* m, int firstColumn, int lastColumn,
                                                            int firstRow, int lastRow, int capacity, int* rowA,
                                                            float* meanA, float* devA, int* rowB, float* meanB,
                                                            float* devB, int* rowC, float* meanC, float* devC,
                                                            int* rowD, float* meanD, float* devD, int& count)
{
    count = ::BayerZeilenStatistik(m, firstColumn, lastColumn, firstRow, lastRow, capacity, rowA, meanA, devA, rowB,
                                   meanB, devB, rowC, meanC, devC, rowD, meanD, devD);
    return 0;
}

// The free function's result is visible only in count; the returned 0 carries no information about
// it.
int VektorMatrixAlgorithmenInterface1::KreisKontrastProfil(const CI2Matrix* m, int centreRow, int centreColumn,
                                                           int endRow, int endColumn, int capacity, int* radii,
                                                           int* contrast, int& count)
{
    count = ::KreisKontrastProfil(m, centreRow, centreColumn, endRow, endColumn, capacity, radii, contrast);
    return 0;
}

int VektorMatrixAlgorithmenInterface1::KreisProfil(const CI2Matrix* m, int centreRow, int centreColumn,
                                                   int pointRow, int pointColumn, int capacity, int* angles,
                                                   int* values, int samplesPerTurn, double step, int& count)
{
    // The arguments keep their order except count, which is the return value of the free function.
    count = ::KreisProfil(m, centreRow, centreColumn, pointRow, pointColumn, capacity, angles, values,
                          samplesPerTurn, step);
    return 0;
}

// The object keeps ownership: callers must not delete the table, and may use the pointer only
// while the facade exists.
CTimeTable* VektorMatrixAlgorithmenInterface1::GetZeitTabelle()
{
    return zeitTabelle_.get();
}
