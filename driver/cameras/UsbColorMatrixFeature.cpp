/*
 * Keeps the colour matrix engine, the camera's colour-matrix record and the camera itself in step.
 * Setters change a source, the balance or the saturation in the engine; Select then computes the
 * final matrix and puts it into the record, and WriteRecord sends that record. The record is
 * shared state held by the camera, so it must be filled by Select before it is written. An
 * acquisition makes its own choice through SelectForAcquisition.
 */
#include "driver/cameras/UsbColorMatrixFeature.h"

#include "driver/cameras/CamUK.h"
#include "driver/cameras/UsbColorMatrixRows.h"

#include <algorithm>

namespace vyk::driver {

int32_t UsbColorMatrixFeature::Initialize()
{
    if (!camera_.Colour()) {
        return 0;
    }
    ResetColorMatrix();
    if (const auto builtIn = UsbBuiltInMatrices(camera_.GetType())) {
        for (int32_t i = 0; i < 3; ++i) {
            // A type without built-in matrices skips this loop, and its sources 0 to 2 stay as the
            // engine had them.
            engine_.SetSource(i, (*builtIn)[size_t(i)]);
        }
    }
    return 0;
}

bool UsbColorMatrixFeature::Select(int32_t index)
{
    engine_.Select(index);
    auto& record = camera_.colorMatrixRecord_;
    // The engine must select first, since Final belongs to the selected source. Without a
    // selection only the enable bytes change and the old rows stay in the record.
    if (engine_.IsSelected()) {
        SetUsbColorMatrixRows(record, engine_.Final());
    } else {
        record[0] = 0;
        record[1] = 0;
    }
    return true;
}

int32_t UsbColorMatrixFeature::WriteRecord()
{
    const auto& record = camera_.colorMatrixRecord_;
    return camera_.WriteFunction(usbfn::kColorMatrix, record.data(), uint32_t(record.size())) == 1 ? 0 : 31;
}

int32_t UsbColorMatrixFeature::SetColorMatrix(const double* matrix)
{
    if (!matrix) {
        return 8;
    }
    ColorMatrix user;
    std::copy_n(matrix, 9, user.begin());
    engine_.SetSource(ColorMatrixEngine::kUserSource, user);
    const int32_t previous = engine_.Selected();
    // Selecting the user source rebuilds the record from the new matrix. It is sent only if that
    // source was already in use; otherwise the former selection is put back and the record rebuilt
    // for it.
    Select(ColorMatrixEngine::kUserSource);
    if (previous == ColorMatrixEngine::kUserSource) {
        return WriteRecord();
    }
    Select(previous);
    return 0;
}

int32_t UsbColorMatrixFeature::ResetColorMatrix()
{
    engine_.SetSource(ColorMatrixEngine::kUserSource, kIdentityMatrix);
    return 0;
}

int32_t UsbColorMatrixFeature::GetColorMatrix(double* out)
{
    if (!out) {
        return 8;
    }
    const ColorMatrix& user = engine_.Source(ColorMatrixEngine::kUserSource);
    std::copy(user.begin(), user.end(), out);
    return 0;
}

int32_t UsbColorMatrixFeature::SetColorBalance(const double* exponents, int32_t normalise)
{
    if (!exponents || engine_.SetBalance(exponents, normalise) != 0) {
        return 8;
    }
    return Update();
}

int32_t UsbColorMatrixFeature::GetColorBalance(double* exponents, int32_t* normalise)
{
    if (exponents) {
        std::copy(engine_.BalanceExponents().begin(), engine_.BalanceExponents().end(), exponents);
    }
    if (normalise) {
        *normalise = engine_.Normalise();
    }
    return 0;
}

int32_t UsbColorMatrixFeature::ActivateSaturationControl(const puxSaturation* record)
{
    if (!record) {
        return 8;
    }
    // An inactive record counts as saturation 0, whatever its value field holds.
    if (engine_.SetSaturation(record->bActive ? record->value : 0.0) != 0) {
        return 8;
    }
    Update();
    return 0;
}

int32_t UsbColorMatrixFeature::Update()
{
    Select(engine_.UpdateSelection());
    return camera_.functions_.Has(usbfn::kColorMatrix) ? WriteRecord() : 0;
}

bool UsbColorMatrixFeature::SelectForAcquisition(uint32_t correctColors)
{
    if (!camera_.Colour() || !camera_.functions_.Has(usbfn::kColorMatrix)) {
        camera_.colorMatrixRecord_[0] = 0;
        camera_.colorMatrixRecord_[1] = 0;
        return false;
    }
    const int32_t index = UsbAcquisitionMatrixIndex(correctColors, engine_.NeedsCorrection());
    // An unchanged selection gives false, which spares the caller a write of the same record.
    if (index == engine_.Selected()) {
        return false;
    }
    return Select(index);
}

}  // namespace vyk::driver
