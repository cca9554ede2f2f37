/*
 * Holds a camera's colour-correction settings in one matrix engine and pushes changes to a running
 * live image. Setters store their input in the engine under the mutex. Balance and saturation then
 * go through Update, which refreshes the selected matrix and afterwards calls the live callback.
 * The frame side picks a source with SelectMatrix and reads the result through FinalMatrix. The
 * mutex is not recursive, so each method releases it before calling another one that locks, and
 * before the live callback runs.
 */
#include "driver/cameras/Cam1394BasicColorMatrix.h"

#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kNoLiveAcquisition = 11;
constexpr int32_t kArgumentError = 8;

struct BuiltIn {
    int32_t type;
    std::array<ColorMatrix, 3> matrices;
};

// Each row is keyed by camera type, and its three matrices become engine sources 0, 1 and 2 in
// this order, so reordering them changes which one an index selects. The values of a matrix read
// as triples: in the very first one, 1.43806 + 0.0565781 - 0.494686 is about 1.
constexpr BuiltIn kBuiltIn[] = {
    {0,
     {{{1.43806, 0.0565781, -0.494686, -0.0673275, 1.20756, -0.140279, 0.0310763, -0.60709, 1.57598},
       {1.47139, 0.044968, -0.516411, -0.0393763, 1.15177, -0.112444, 0.0291941, -0.632943, 1.60372},
       {1.339, -0.17215, -0.166902, -0.125072, 1.48721, -0.362183, 0.0397999, -0.578134, 1.53829}}}},
    {1,
     {{{1.45318, 0.0481732, -0.501403, -0.0810738, 1.22913, -0.148103, 0.0567743, -0.647409, 1.5906},
       {1.48304, 0.0390791, -0.522176, -0.053217, 1.17114, -0.117966, 0.0606376, -0.674798, 1.61413},
       {1.38889, -0.228022, -0.160911, -0.140916, 1.53035, -0.389473, 0.0539335, -0.622716, 1.56874}}}},
    {2,
     {{{1.39396, 0.107815, -0.501827, -0.090984, 1.16117, -0.0702353, 0.0667175, -0.571053, 1.5043},
       {1.42529, 0.0932523, -0.518595, -0.0632845, 1.11292, -0.0496838, 0.0707039, -0.589408, 1.51867},
       {1.31369, -0.110542, -0.203194, -0.154656, 1.40673, -0.25212, 0.0639057, -0.56437, 1.50043}}}},
    {4,
     {{{1.76258, 0.183724, -0.946356, -0.36748, 1.50204, -0.134606, -0.392515, -1.37524, 2.76771},
       {1.84349, 0.246892, -1.09044, -0.345302, 1.46677, -0.121517, -0.539406, -1.5912, 3.13057},
       {1.76546, -0.435043, -0.330467, -0.323469, 1.57768, -0.254246, -0.0378177, -0.821142, 1.85891}}}},
    {5,
     {{{1.49871, 0.0819427, -0.580697, -0.261373, 1.4839, -0.222568, -0.0469788, -0.691915, 1.73886},
       {1.54084, 0.0734819, -0.614366, -0.241333, 1.42545, -0.184161, -0.0758118, -0.739176, 1.81495},
       {1.48067, -0.208502, -0.272219, -0.239441, 1.75121, -0.511803, 0.0204958, -0.58399, 1.56344}}}},
    {17,
     {{{1.381751, 0.112504, -0.494271, -0.056695, 1.101869, -0.045183, 0.039729, -0.52078, 1.481047},
       {1.399991, 0.118512, -0.518519, -0.040679, 1.076285, -0.035616, 0.041255, -0.534851, 1.493586},
       {1.3243, -0.029927, -0.29439, -0.096654, 1.230689, -0.134044, 0.030267, -0.472677, 1.442408}}}},
};

}  // namespace

bool FireWireBuiltInMatrices(int32_t type, std::array<ColorMatrix, 3>& out)
{
    // Types 19 and 20 share the row of type 2. A type without a row, such as 3, returns false and
    // leaves the output untouched.
    const int32_t key = type == 19 || type == 20 ? 2 : type;
    for (const BuiltIn& row : kBuiltIn) {
        if (row.type == key) {
            out = row.matrices;
            return true;
        }
    }
    return false;
}

Cam1394BasicColorMatrix::Cam1394BasicColorMatrix(std::function<int32_t()> type, LiveUpdate liveUpdate)
    : type_(std::move(type)), liveUpdate_(std::move(liveUpdate))
{
}

int32_t Cam1394BasicColorMatrix::Initialize()
{
    // This takes the mutex itself, so it has to run before the lock below is taken.
    ResetColorMatrix();
    std::array<ColorMatrix, 3> builtIn;
    if (FireWireBuiltInMatrices(type_(), builtIn)) {
        std::lock_guard lock(mutex_);
        for (int32_t i = 0; i < 3; ++i) {
            engine_.SetSource(i, builtIn[size_t(i)]);
        }
    }
    return 0;
}

int32_t Cam1394BasicColorMatrix::CalibrateColors(int32_t colorSpace, const double* samples, double* matrix, double* errors)
{
    ColorMatrix computed{};
    // The chart is passed as 24 patches of 3 values. The result goes only to the caller and the
    // engine stays as it is; to use the matrix, the client has to hand it to SetColorMatrix.
    if (LUMX_ComputeColorMatrix9(1, nullptr, samples, 24, 3, colorSpace, computed.data(), errors) != 0) {
        return kArgumentError;
    }
    // A null matrix is accepted, for a caller that wants only the errors.
    if (matrix) {
        std::copy(computed.begin(), computed.end(), matrix);
    }
    return 0;
}

// Takes nine values and stores them as the user source whatever is selected. Only when that source
// is the selected one does the change go to the live image.
int32_t Cam1394BasicColorMatrix::SetColorMatrix(const double* matrix)
{
    if (!matrix) {
        return kArgumentError;
    }
    ColorMatrix user;
    std::copy(matrix, matrix + 9, user.begin());
    std::unique_lock lock(mutex_);
    engine_.SetSource(ColorMatrixEngine::kUserSource, user);
    if (engine_.Selected() == ColorMatrixEngine::kUserSource) {
        engine_.Compute(ColorMatrixEngine::kUserSource);
        engine_.Finish(ColorMatrixEngine::kUserSource);
        // The callback must run unlocked: if it read FinalMatrix on this thread, it would wait on
        // a mutex the thread already holds.
        lock.unlock();
        return ApplyToLive();
    }
    // Another source is in use, so its result is recomputed but no live update is made.
    if (engine_.IsSelected()) {
        engine_.Compute(engine_.Selected());
        engine_.Finish(engine_.Selected());
    }
    return 0;
}

// Replaces only the stored user source with identity. Nothing is recomputed here and no live
// update is made.
int32_t Cam1394BasicColorMatrix::ResetColorMatrix()
{
    std::lock_guard lock(mutex_);
    engine_.SetSource(ColorMatrixEngine::kUserSource, kIdentityMatrix);
    return 0;
}

int32_t Cam1394BasicColorMatrix::GetColorMatrix(double* out)
{
    if (!out) {
        return kArgumentError;
    }
    std::lock_guard lock(mutex_);
    const ColorMatrix& user = engine_.Source(ColorMatrixEngine::kUserSource);
    std::copy(user.begin(), user.end(), out);
    return 0;
}

int32_t Cam1394BasicColorMatrix::SetColorBalance(const double* exponents, int32_t normalise)
{
    if (!exponents) {
        return kArgumentError;
    }
    {
        // The lock ends with this block because Update locks again. A balance the engine refuses
        // returns its error before Update, so the live image is not touched.
        std::lock_guard lock(mutex_);
        if (const int32_t result = engine_.SetBalance(exponents, normalise); result != 0) {
            return result;
        }
    }
    return Update();
}

int32_t Cam1394BasicColorMatrix::GetColorBalance(double* exponents, int32_t* normalise)
{
    std::lock_guard lock(mutex_);
    if (exponents) {
        std::copy(engine_.BalanceExponents().begin(), engine_.BalanceExponents().end(), exponents);
    }
    if (normalise) {
        *normalise = engine_.Normalise();
    }
    return 0;
}

int32_t Cam1394BasicColorMatrix::ActivateSaturationControl(const puxSaturation* record)
{
    if (!record) {
        return kArgumentError;
    }
    const double value = record->value;
    // The range is checked only for an active record. A value of 5 gives error 8 when active, but
    // when inactive it is ignored and saturation 0.0 is set.
    if (record->bActive && (value < -1.0 || value > 3.0)) {
        return kArgumentError;
    }
    return SetSaturation(record->bActive ? value : 0.0);
}

int32_t Cam1394BasicColorMatrix::SetSaturation(double value)
{
    {
        std::lock_guard lock(mutex_);
        if (const int32_t result = engine_.SetSaturation(value); result != 0) {
            return result;
        }
    }
    return Update();
}

int32_t Cam1394BasicColorMatrix::Update()
{
    {
        std::lock_guard lock(mutex_);
        engine_.UpdateSelection();
    }
    return ApplyToLive();
}

int32_t Cam1394BasicColorMatrix::ApplyToLive()
{
    // A missing callback is treated like code 11, so settings can be changed while nothing is
    // running. Any other error reaches the caller, although the engine already holds the new
    // setting.
    const int32_t result = liveUpdate_ ? liveUpdate_() : kNoLiveAcquisition;
    return result == kNoLiveAcquisition ? 0 : result;
}

bool Cam1394BasicColorMatrix::SelectMatrix(int32_t index)
{
    std::lock_guard lock(mutex_);
    engine_.Select(index);
    return true;
}

bool Cam1394BasicColorMatrix::IsMatrixSelected() const
{
    std::lock_guard lock(mutex_);
    return engine_.IsSelected();
}

Cam1394BasicColorMatrix::Final Cam1394BasicColorMatrix::FinalMatrix() const
{
    std::lock_guard lock(mutex_);
    // All three are copied under one lock, so a frame never pairs a new matrix with an old
    // inverse.
    return {engine_.Final(), engine_.FinalInverse(), engine_.FinalValid()};
}

ColorMatrixEngine Cam1394BasicColorMatrix::Engine() const
{
    std::lock_guard lock(mutex_);
    return engine_;
}

}  // namespace vyk::driver
