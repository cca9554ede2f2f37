#pragma once
// Base of the piezo-scan step classes, through which a client runs a calibration step or an
// assembly on plain 16-bit buffers. Each object owns its piezo-scan facade, made over the
// raw-processing facade handed in (or over one of its own when given none, deleted with the
// object), and writes its largest grey value into the facade's set 1999 before every call.
// Operations that need the facade return −1 when it could not be made. Not copyable.
#include <memory>

#include "gravimund_export.h"

class ZaleqInterpolationsInterface;
class ZaleqPiezoScanKalibrierungsInterface;

class GRAVIMUND_API CCSC_Interface {
public:
    explicit CCSC_Interface(ZaleqInterpolationsInterface* raw = nullptr);
    CCSC_Interface(const CCSC_Interface&) = delete;
    CCSC_Interface& operator=(const CCSC_Interface&) = delete;
    virtual ~CCSC_Interface();

    // 1, 14, 3; returns 1.
    virtual int GetVersion(int& major, int& minor, int& build);
    // Returns 1.
    virtual int GetLastError();
    // A progress callback (count, maximum) reported every `modulus` counts. 0.
    virtual int SetProgressFunction(void* callback, int modulus);
    // A progress callback (count, maximum, context); the context keeps its full width. 0.
    virtual int SetProgressFunction_mC(void* callback, int modulus, unsigned long context);
    // The largest grey value from or into the facade's set 1999. 1.
    virtual int UpdateParameterFromInterface();
    virtual int UpdateParameterToInterface();

    ZaleqPiezoScanKalibrierungsInterface* Facade() const { return facade_.get(); }

    int maxGrey = 16383;

protected:
    ZaleqInterpolationsInterface* raw_ = nullptr;

private:
    std::unique_ptr<ZaleqInterpolationsInterface> ownRaw_;
    std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> facade_;
};
