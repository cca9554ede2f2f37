#pragma once

// The colour-matrix computation that the colour-matrix features of both camera families share:
// five source matrices (0-2 built in, 3 the user's, 4 the identity for a balance alone), the
// colour balance applied in XYZ space, the saturation matrix, the final matrix and the
// inverses with their validity flags.

#include "driver/cameras/DefaultColorMatrices.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

class ColorMatrixEngine {
public:
    static constexpr int32_t kUserSource = 3;
    static constexpr int32_t kIdentitySource = 4;
    static constexpr int32_t kNoSource = -1;

    ColorMatrixEngine();

    void SetSource(int32_t index, const ColorMatrix& matrix);
    const ColorMatrix& Source(int32_t index) const { return sources_[static_cast<size_t>(index)]; }

    // B = the source balanced (Compute), then F = S x B or B (Finish); indexes outside 0-4 do
    // nothing.
    void Compute(int32_t index);
    void Finish(int32_t index);
    // Computes and finishes a source 0-4; any index is stored as the selection.
    void Select(int32_t index);
    int32_t Selected() const { return selected_; }
    bool IsSelected() const { return selected_ >= 0 && selected_ <= kIdentitySource; }

    // Exponents within -1..1 (else 8, nothing changed): factors 3 ^ exponent; 0.
    int32_t SetBalance(const double exponents[3], int32_t normalise);
    const std::array<double, 3>& BalanceExponents() const { return exponents_; }
    int32_t Normalise() const { return normalise_; }
    // A value within -1..3 (else 8, nothing changed) makes S and its inverse; 0.
    int32_t SetSaturation(double value);
    double Saturation() const { return saturation_; }
    // A balance factor other than 1 or a saturation other than 0.
    bool NeedsCorrection() const;

    // After a balance or saturation change: without a selection a needed correction selects
    // the identity source; the identity source without one is deselected; a selected source is
    // computed again. Answers the selection.
    int32_t UpdateSelection();

    // M' x D x M x source, or the source when the balance cannot be applied.
    ColorMatrix ApplyBalance(const ColorMatrix& source) const;

    const ColorMatrix& Balanced() const { return balanced_; }
    const ColorMatrix& BalancedInverse() const { return balancedInverse_; }
    const ColorMatrix& SaturationMatrix() const { return saturationMatrix_; }
    const ColorMatrix& SaturationInverse() const { return saturationInverse_; }
    const ColorMatrix& Final() const { return final_; }
    const ColorMatrix& FinalInverse() const { return finalInverse_; }
    bool BalancedValid() const { return balancedValid_; }
    bool SaturationValid() const { return saturationValid_; }
    bool FinalValid() const { return finalValid_; }

private:
    ColorMatrix balanced_ = kIdentityMatrix;
    ColorMatrix balancedInverse_ = kIdentityMatrix;
    ColorMatrix saturationMatrix_ = kIdentityMatrix;
    ColorMatrix saturationInverse_ = kIdentityMatrix;
    ColorMatrix final_ = kIdentityMatrix;
    ColorMatrix finalInverse_ = kIdentityMatrix;
    std::array<ColorMatrix, 5> sources_;
    int32_t selected_ = kNoSource;
    bool balancedValid_ = false;
    bool saturationValid_ = false;
    bool finalValid_ = false;
    std::array<double, 3> exponents_{0, 0, 0};
    std::array<double, 3> factors_{1, 1, 1};
    int32_t normalise_ = 1;
    double saturation_ = 0;
};

}  // namespace vyk::driver
