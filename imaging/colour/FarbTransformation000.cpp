#include "imaging/colour/FarbTransformation000.h"

#include "imaging/colour/RGBErweiterung.h"

FarbTransformation000::FarbTransformation000() = default;

FarbTransformation000::FarbTransformation000(const DMatrix* coefficients, RGBErweiterung001* rule)
{
    Init(coefficients, rule);
}

FarbTransformation000::~FarbTransformation000() = default;

int FarbTransformation000::Init(const DMatrix* coefficients, RGBErweiterung001* rule)
{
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
