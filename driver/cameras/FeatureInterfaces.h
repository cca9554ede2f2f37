/*
 * Gives every optional camera feature a base class whose methods can be called on any camera,
 * because a feature that is not supported answers with a refusal instead of being absent. The
 * default bodies ignore their arguments and write nothing through pointers, so a caller must look
 * at the returned status before it reads an output. A derived method has to match the signature
 * here exactly; otherwise it hides the base method, and calls through the interface still reach
 * the refusal. Marking it override lets the compiler catch that.
 */
#pragma once

// The thirteen feature interfaces a camera hands out. The default bodies refuse the operation
// (18, or 19 and 8 for host processing, false, 64-bit 0); a camera family derives its feature
// objects from them and replaces what its cameras can do. The caller never frees a feature
// object: it lives as long as its camera.

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver {

inline constexpr int32_t kNotImplemented = 18;

// The bool results are answers, not status codes: by default scanning is neither available nor
// enabled. The two config-word setters do nothing and return nothing, so a caller cannot tell from
// them whether a word was used.
class ScanIF {
public:
    virtual ~ScanIF() = default;
    virtual bool IsAvailable() { return false; }
    virtual int32_t LoadCalibration() { return kNotImplemented; }
    virtual bool EnableScanning(bool) { return false; }
    virtual int32_t SetScannerPositions(const puxScannerPositions*) { return kNotImplemented; }
    virtual int32_t GetScannerPositions(puxScannerPositions*) { return kNotImplemented; }
    virtual int32_t ResetScannerPositions() { return kNotImplemented; }
    virtual int32_t CalibrateScanner(const puxAcquisParams*, void*, puxScanCalibProc, intptr_t) { return kNotImplemented; }
    virtual void SetConfigWord0(uint32_t) {}
    virtual void SetConfigWord1(uint32_t) {}
};

// GetEqualizer leaves the caller's structure as it was when it refuses.
class EqualizerIF {
public:
    virtual ~EqualizerIF() = default;
    virtual int32_t SetEqualizer(const puxEqualizer*) { return kNotImplemented; }
    virtual int32_t GetEqualizer(puxEqualizer*) { return kNotImplemented; }
    virtual int32_t ResetEqualizer() { return kNotImplemented; }
};

// The two length queries leave the length unset when they refuse, so a caller must not size a
// buffer for the save or table calls from it without checking the status.
class ShadingIF {
public:
    virtual ~ShadingIF() = default;
    virtual bool IsAvailable() { return false; }
    virtual int32_t GetBlackRef(puxProgressProc, intptr_t) { return kNotImplemented; }
    virtual int32_t GetBlackRefEx(puxProgressProc, intptr_t, uint32_t) { return kNotImplemented; }
    virtual int32_t GetBlackRefLength(uint32_t*) { return kNotImplemented; }
    virtual int32_t SaveBlackRef(void*) { return kNotImplemented; }
    virtual int32_t RestoreBlackRef(const void*) { return kNotImplemented; }
    virtual int32_t GetWhiteRef(int32_t, puxProgressProc, intptr_t) { return kNotImplemented; }
    virtual int32_t GetWhiteRefLength(uint32_t*) { return kNotImplemented; }
    virtual int32_t GetWhiteTable(void*) { return kNotImplemented; }
    virtual int32_t SetWhiteTable(const void*) { return kNotImplemented; }
};

// After a refusal, the double passed to GetGain still holds whatever the caller put there.
class GainIF {
public:
    virtual ~GainIF() = default;
    virtual int32_t Initialize() { return kNotImplemented; }
    virtual int32_t SetGain(double) { return kNotImplemented; }
    virtual int32_t GetGain(double*) { return kNotImplemented; }
};

class LutIF {
public:
    virtual ~LutIF() = default;
    virtual int32_t SetDIBLuts(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t)
    {
        return kNotImplemented;
    }
};

// IsTriggerActive answers false by default, which agrees with activation being refused.
class TriggerIF {
public:
    virtual ~TriggerIF() = default;
    virtual int32_t ActivateTriggerOut(const puxTriggerOut*) { return kNotImplemented; }
    virtual int32_t SetTriggerOut(const puxTriggerOut*) { return kNotImplemented; }
    virtual int32_t GetTriggerOut(puxTriggerOut*) { return kNotImplemented; }
    virtual int32_t ActivateTriggerIn(int32_t) { return kNotImplemented; }
    virtual bool IsTriggerActive() { return false; }
};

// Matrices and balances travel as bare double pointers with no length, so caller and
// implementation must agree on the element count.
class ColorMatrixIF {
public:
    virtual ~ColorMatrixIF() = default;
    virtual int32_t Initialize() { return kNotImplemented; }
    virtual int32_t CalibrateColors(int32_t, const double*, double*, double*) { return kNotImplemented; }
    virtual int32_t SetColorMatrix(const double*) { return kNotImplemented; }
    virtual int32_t ResetColorMatrix() { return kNotImplemented; }
    virtual int32_t GetColorMatrix(double*) { return kNotImplemented; }
    virtual int32_t SetColorBalance(const double*, int32_t) { return kNotImplemented; }
    virtual int32_t GetColorBalance(double*, int32_t*) { return kNotImplemented; }
    virtual int32_t ActivateSaturationControl(const puxSaturation*) { return kNotImplemented; }
};

class MeasureIF {
public:
    virtual ~MeasureIF() = default;
    virtual int32_t Measure(uint32_t, uint32_t, double*) { return kNotImplemented; }
};

// GetGammaState returns the state itself, so its default 0 is not a success code, and it does not
// show that SetGammaState would be refused.
class GammaIF {
public:
    virtual ~GammaIF() = default;
    virtual int32_t ActivateGammaProcessing(const puxGamma*) { return kNotImplemented; }
    virtual int32_t GetGammaState() { return 0; }
    virtual int32_t SetGammaState(int32_t) { return kNotImplemented; }
};

// There is no status here: a caller that gets 0 cannot tell a refusal from a computed 0.
class ExposureExIF {
public:
    virtual ~ExposureExIF() = default;
    virtual uint64_t ExposureOf(uint32_t, int32_t, int32_t) { return 0; }
    virtual uint64_t ExposureOfMode(int32_t) { return 0; }
};

class AutoExposureIF {
public:
    virtual ~AutoExposureIF() = default;
    virtual int32_t GetOptimalExposureTime(puxExpCtrl*, puxAcquisParams*, intptr_t) { return kNotImplemented; }
    virtual int32_t ActivateExposureControl(const puxExpCtrl*, intptr_t) { return kNotImplemented; }
    virtual int32_t EnableExposureReports(uint32_t, uint32_t) { return kNotImplemented; }
};

// Notifying and clearing are harmless no-ops by default, so they can be called even when
// SetFocusCallback was refused.
class FocusIF {
public:
    virtual ~FocusIF() = default;
    virtual int32_t SetFocusCallback(const void*, intptr_t) { return kNotImplemented; }
    virtual void NotifyFocus() {}
    virtual void ClearFocusCallback() {}
};

// The two steps refuse with different codes, neither of them kNotImplemented, so a test for 18
// alone misses both.
class LUMXofflineIF {
public:
    virtual ~LUMXofflineIF() = default;
    virtual int32_t Prepare() { return 19; }
    virtual int32_t Process(const void*, void*) { return 8; }
};

}  // namespace vyk::driver
