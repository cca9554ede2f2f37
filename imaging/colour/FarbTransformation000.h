#pragma once
// A fitted colour model applied to one triple: the rule's expansion terms of (r, g, b) combined
// by a coefficient matrix of 3 rows, one per output component. The rule is borrowed and must
// outlive the object.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"

class RGBErweiterung001;

class GRAVIMUND_API FarbTransformation000 {
public:
    // A 3 × 3 matrix, no rule.
    FarbTransformation000();
    FarbTransformation000(const DMatrix* coefficients, RGBErweiterung001* rule);
    FarbTransformation000(const FarbTransformation000&) = default;
    FarbTransformation000& operator=(const FarbTransformation000&) = default;
    virtual ~FarbTransformation000();

    // Copies the coefficients and keeps the rule: 1, or −1 (nothing changed) without a rule or
    // when the matrix has fewer than 3 rows or fewer columns than the rule has terms.
    virtual int Init(const DMatrix* coefficients, RGBErweiterung001* rule);
    // out[k] = Σ_j C[k][j] · term_j(r, g, b): 1, or −1 (out zeroed) without a rule.
    virtual int Transformation(double r, double g, double b, double out[3]);
    virtual int Transformation(double r, double g, double b, double& x, double& y, double& z);
    // Transformation of n pixels of three sample planes into x, y and z (n values each), with
    // the same values. A derived class's Transformation runs per pixel; this class's own makes
    // the rule's terms per pixel and sums several pixels at once. 1, or −1 without a rule.
    int TransformationSamples(long n, const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b,
                              double* x, double* y, double* z);

private:
    DMatrix coefficients_{3, 3};
    RGBErweiterung001* rule_ = nullptr;
    int terms_ = 0;
    DVektor output_{1};
    DVektor termValues_{1};
    // The terms of a block of pixels for TransformationSamples.
    std::vector<double> blockTerms_;
};
