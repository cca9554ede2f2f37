#pragma once
// Weighted least-squares fit of a uniform cubic B-spline to a sampled curve with missing samples
// (a sample is valid where its count is not 0). Before the fit the curve is extended on both
// sides: odd about the zero point s on the left, point-mirrored about its last sample (or
// continued with the samples that follow, the "2" forms) on the right, and padded twice by
// (degree + 1) × h repeats of its end values, so the n samples sit at [8h, 8h + n).
// The fit keeps the n / h + 3 coefficients whose basis functions reach the samples. It refuses
// (1, no coefficients) when the normal equations cannot be inverted to within 0.001.
// The sources are borrowed for the duration of a call; each object owns its vectors, and copies
// get their own.
#include <vector>

#include "gravimund_export.h"

class GRAVIMUND_API CSplineSchaetzung {
public:
    CSplineSchaetzung() = default;
    virtual ~CSplineSchaetzung();

    // The steps of the extension; each returns 1 and changes nothing when its vectors are empty.
    int XYVektorInit();
    int XYVektorErweiterung();
    int YNullPunktSpiegelungLinks();
    int XSpiegelungLinks();
    int YPunktSpiegelungRechts();
    int XSpiegelungRechts();
    // The last (left extension) entries from the source samples after the fitted ones, as far as
    // the source's total length reaches.
    int XYVektorErweiterungRechts();

    // 1 (and no vectors) when n or h is below 1, n + 16h leaves the int range or a source is
    // missing.
    int BerechneErweiterungsVektoren(int n, int h, int* counts, int* values, int s);
    // The sources hold `total` entries; n + 4h of them are read where present.
    int BerechneErweiterungsVektoren2(int total, int n, int h, int* counts, int* values, int s);
    // −1 without vectors; else 0 and length = L.
    int GetErweiterungsVektorenLen(int& length) const;
    // −1 without vectors or with capacity < L; else the flags and the values as trunc(v + 0.5).
    int GetErweiterungsVektoren(int capacity, int* flags, int* values) const;

    // The fit of the extended vectors: 0, or 1 (no coefficients) without vectors or when the
    // inversion fails.
    int Spline3DStuetzpunktschaetzungPlus();
    int SplineKurvenSchaetzungMitOffset(int n, int h, int* counts, int* values, int s);
    int SplineKurvenSchaetzungMitOffset2(int total, int n, int h, int* counts, int* values, int s);
    // header[1..3] = degree, h, n; the coefficients into coefficients. Returns their count.
    int UpdateSplineVektoren(int* header, double* coefficients) const;

    int Koeffizientenzahl() const { return static_cast<int>(coefficients_.size()); }

private:
    int Quellen(int total, int n, int h, int* counts, int* values, int s);

    int sourceLength_ = 0;
    int h_ = 1;
    int n_ = 0;
    int zero_ = 0;
    int* sourceCounts_ = nullptr;
    int* sourceValues_ = nullptr;
    int leftFlagExtension_ = 0;
    int leftValueExtension_ = 0;
    std::vector<double> values_;
    std::vector<int> flags_;
    int degree_ = 3;
    std::vector<double> coefficients_;
};
