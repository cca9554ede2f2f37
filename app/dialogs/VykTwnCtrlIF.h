#pragma once

#include "platform/twain/TwainRecords.h"

class VykImg;

// The image-acquisition data source as its entry module and the application see it. The
// operations keep their order of declaration.
class VykTwnCtrlIF {
public:
    using TW_IDENTITY = vyk::platform::twain::TW_IDENTITY;
    using TW_UINT16 = vyk::platform::twain::TW_UINT16;
    using TW_HANDLE = vyk::platform::twain::TW_HANDLE;
    using TwnTriplet = vyk::platform::twain::TwnTriplet;
    using WindowMessage = vyk::platform::twain::WindowMessage;

    virtual ~VykTwnCtrlIF() = default;

    // Fills the texts and the version of the source's identity.
    virtual void InitSrcInfo() = 0;
    virtual TW_IDENTITY* GetIdentity(TW_IDENTITY* out) = 0;
    virtual TW_IDENTITY* GetAppIdentity(TW_IDENTITY* out) = 0;
    virtual void SetConditionCode(TW_UINT16 code) = 0;
    // One triplet of the client; answers the return code.
    virtual TW_UINT16 Process(TwnTriplet triplet) = 0;
    // True when the message of the client's loop is the source's and was taken.
    virtual bool ProcessEvent(const WindowMessage* message) = 0;
    // Asks the client to close the source.
    virtual void RequestClose() = 0;
    // Enters state 6 and tells the client that an image is ready.
    virtual void NotifyXferReady() = 0;
    // The image the next transfer delivers: a copy of `image`, upside down.
    virtual void SetTransferImage(const VykImg* image) = 0;
    // States 5, 6 and 7.
    virtual bool IsEnabled() = 0;
    virtual TW_HANDLE GetNativeXferHandle() = 0;
    // Replaces the remembered handle of the last native transfer, without freeing the old one.
    virtual void SetNativeXferHandle(TW_HANDLE handle) = 0;
};
