#pragma once

struct puxImg;

// The driver-library wrapper. Stand-in until the real camera-control code is built: no wrapper exists
// unless a test installs one, and its buffer checks answer settable values.
class CPuxCtrl {
public:
    virtual ~CPuxCtrl() = default;

    // The wrapper singleton, or null while none exists.
    static CPuxCtrl* GetInstance();
    static void SetInstance(CPuxCtrl* wrapper);

    // True when the live buffer of `image` is in danger of being overwritten.
    virtual bool SetProcessingIndex(const puxImg* image);
    // True when the buffer of `image` was overwritten meanwhile.
    virtual bool IsBufferOverwritten(const puxImg* image);

    bool inDanger = false;
    bool overwritten = false;
};
