/*
 * Applies a linear colour model: the rule expands (r, g, b) into terms, and each output is one
 * coefficient row times those terms. Init has to succeed first; until then both paths answer −1.
 * Single triples go through Transformation, whole planes through TransformationSamples, which sums
 * in blocks. Both write their terms into members, so one object serves one call at a time.
 */
#include "imaging/colour/FarbTransformation000.h"

#include <algorithm>
#include <typeinfo>

#include "imaging/colour/ExpansionSumsKernel.h"
#include "imaging/colour/RGBErweiterung.h"

namespace {

// Pixels whose terms are made before they are summed: a block's terms stay in the first-level
// cache even with twenty terms.
constexpr long kBlock = 64;

}  // namespace

FarbTransformation000::FarbTransformation000() = default;

FarbTransformation000::FarbTransformation000(const DMatrix* coefficients, RGBErweiterung001* rule)
{
    // A refused Init shows only in later answers: rule_ stays null, and Transformation zeroes its
    // outputs and returns −1.
    Init(coefficients, rule);
}

FarbTransformation000::~FarbTransformation000() = default;

int FarbTransformation000::Init(const DMatrix* coefficients, RGBErweiterung001* rule)
{
    // Surplus columns are accepted: rows are stepped by the matrix's own width while sums stop at
    // terms_, so a 3 × 12 matrix with a 10-term rule leaves its last two columns unused.
    if (rule == nullptr || coefficients->data == nullptr || coefficients->rows < 3 ||
        coefficients->cols < rule->termCount)
        return -1;
    coefficients_.Init(*coefficients);
    rule_ = rule;
    terms_ = rule->termCount;
    output_.Create(3);
    termValues_.Create(terms_);
    return 1;
}

int FarbTransformation000::Transformation(double r, double g, double b, double out[3])
{
    if (rule_ == nullptr) {
        out[0] = out[1] = out[2] = 0;
        return -1;
    }
    rule_->UpdateVektor(r, g, b, termValues_.data);
    for (int k = 0; k < 3; ++k) {
        const double* row = coefficients_.data + k * coefficients_.cols;
        double sum = 0;
        for (int j = 0; j < terms_; ++j)
            sum += row[j] * termValues_.data[j];
        out[k] = output_.data[k] = sum;
    }
    return 1;
}

int FarbTransformation000::Transformation(double r, double g, double b, double& x, double& y, double& z)
{
    double out[3];
    const int result = Transformation(r, g, b, out);
    x = out[0];
    y = out[1];
    z = out[2];
    return result;
}

int FarbTransformation000::TransformationSamples(long n, const std::uint16_t* r, const std::uint16_t* g,
                                                 const std::uint16_t* b, double* x, double* y, double* z)
{
    // typeid compares the exact class, so a derived object takes the per-pixel loop and its
    // virtual call even when it overrides nothing.
    if (rule_ == nullptr || typeid(*this) != typeid(FarbTransformation000)) {
        // Stands as the answer when n is 0 and the loop never runs.
        int result = rule_ != nullptr ? 1 : -1;
        for (long i = 0; i < n; ++i) {
            double out[3];
            result = Transformation(r[i], g[i], b[i], out);
            x[i] = out[0];
            y[i] = out[1];
            z[i] = out[2];
        }
        return result;
    }
    blockTerms_.resize(static_cast<std::size_t>(kBlock * terms_));
    const gravimund::colour::ExpansionSumsKernel sums =
        gravimund::colour::ChooseExpansionSums(gravimund::simd::BestForm());
    // n = 150 gives blocks of 64, 64 and 22 pixels; the terms of pixel p start at p · terms_.
    for (long first = 0; first < n; first += kBlock) {
        const long count = std::min(kBlock, n - first);
        for (long p = 0; p < count; ++p)
            rule_->UpdateVektor(static_cast<double>(r[first + p]), static_cast<double>(g[first + p]),
                                static_cast<double>(b[first + p]), blockTerms_.data() + p * terms_);
        gravimund::colour::ExpansionSumsJob job;
        job.pixels = count;
        job.count = terms_;
        job.coefficients = coefficients_.data;
        job.stride = coefficients_.cols;
        job.terms = blockTerms_.data();
        job.out[0] = x + first;
        job.out[1] = y + first;
        job.out[2] = z + first;
        sums(job);
    }
    return 1;
}
