#pragma once
// Evaluates and marks a two-dimensional 16-bit plane bound by the caller (not owned): value
// moments and the frequency ellipse, a value histogram with its upper threshold and the
// centroid of the brightest cells, and marks (squares, rows, columns, the centre axes). Rows
// and columns count from 0; every write is clamped into the plane. All operations return 0
// unless said.
#include <vector>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API SpaltenZeilenHistogramm {
public:
    SpaltenZeilenHistogramm() = default;
    SpaltenZeilenHistogramm(const SpaltenZeilenHistogramm&) = default;
    SpaltenZeilenHistogramm& operator=(const SpaltenZeilenHistogramm&) = default;
    virtual ~SpaltenZeilenHistogramm();

    int SetHistogramm(CI2Matrix* matrix);
    // Clears N and the moment sums.
    int InitMomente();
    // Adds every non-zero cell v at (r, c) to N = Σ v, Σ v·r², Σ v·c², Σ v·r·c, Σ v·r, Σ v·c.
    int BerechneMomente();

    // Counts the cells by value into 0 … 1023 (1023 takes every larger value), counts the cells
    // with 0 < value < 1023 and sets the threshold to 1023.
    int BerechneWertHistogramm();
    // The threshold T: going down from 1022, the first value at which the running count exceeds
    // min(limit, trunc(non-empty · percent / 100)); 1 when none does. 1 without a histogram.
    int BerechneWertHistogrammGrenzeOben(int limit, double percent);
    // The mean row and column of the cells with T ≤ value < 1023, or −1, −1 without any.
    int BerechneMaximaSchwerpunkt(double& row, double& column);

    // Fills rows row − 4 … row + 3 and columns column − 4 … column + 3, each index clamped.
    int MatrixBelegungQuadrat(int row, int column, int value);
    // Fills one row or column: 0, or 1 (nothing written) for an index outside the plane.
    int MatrixBelegungZeile(int row, int value);
    int MatrixBelegungSpalte(int column, int value);
    // Fills row rows / 2 and column columns / 2 with 8192.
    int ZeichneKoordinatenAchsenInHistogramm();

    // After BerechneMomente: the ellipse of the value-weighted cell spread (eigenvalues and unit
    // eigenvectors of its covariance), marked with 16383 at the mean and at the mean ± 3 √λ
    // along each axis. With fewer than two non-empty cells the ellipse stays zero and only the
    // mean (when there is a cell) is marked.
    int ZeichneHaeufigkeitsellipseInHistogramm();
    // Mean column, mean row, √λ2, √λ1, e1c, e2c, e1r, e2r (the mean 0 without cells).
    int BelegeHaeufigkeitsellipse(double out[8]);
    // Clears the sums, binds the plane, computes and marks the ellipse, fills out, draws the axes.
    int BerechneUndZeichneHaeufigkeitsellipse(CI2Matrix* matrix, double out[8]);
    // Binds the plane, finds the threshold and the centroid of the brightest cells, marks the
    // centroid with a square of 16383 and draws the axes.
    int BerechneUndZeichneMaximaSchwerpunkt(CI2Matrix* matrix, double& column, double& row, int limit,
                                            double percent);

    // The threshold T of the last histogram evaluation.
    int GetGrenze() const { return threshold_; }
    double GetBelegteZellen() const { return nonEmpty_; }

private:
    void Put(int row, int column, int value);
    // BerechneMaximaSchwerpunkt from the sums of the last value histogram, for a plane that has
    // not changed since.
    void CentroidFromSums(double& row, double& column) const;
    bool MeanCell(double& row, double& column) const;

    CI2Matrix* matrix_ = nullptr;
    double sumVrr_ = 0, sumVcc_ = 0, sumVrc_ = 0, sumVr_ = 0, sumVc_ = 0;
    // Σ v: 64 bits, since a full plane of bright cells passes 2^31.
    long long weight_ = 0;
    long long cells_ = 0;
    double lambda1_ = 0, lambda2_ = 0;
    double e1r_ = 0, e1c_ = 0, e2r_ = 0, e2c_ = 0;
    int halfSize_ = 4;
    std::vector<double> histogram_;
    // Per value below the top: the sums of the row and column indices of its cells.
    std::vector<long long> rowSums_;
    std::vector<long long> columnSums_;
    int maximum_ = 1023;
    int threshold_ = 0;
    double nonEmpty_ = 0;
};
