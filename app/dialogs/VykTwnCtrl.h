#pragma once

#include "app/dialogs/TwainCapTable.h"
#include "app/dialogs/TwainFrameIF.h"
#include "app/dialogs/VykTwnCtrlIF.h"
#include "app/image/VykImg.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VykCmdProcIF;

// The image-acquisition data source: its identity, its states 3 to 7, the triplets of the
// control and image groups, the capture frame it opens for the client, and the image it hands
// over by native, memory or file transfer. One object per process, on the GUI thread.
class VykTwnCtrl : public VykTwnCtrlIF {
public:
    using TW_UINT32 = vyk::platform::twain::TW_UINT32;
    using TW_USERINTERFACE = vyk::platform::twain::TW_USERINTERFACE;
    using TW_ELEMENT8 = vyk::platform::twain::TW_ELEMENT8;
    // Strings of the shared resource library by id.
    using StringSource = std::function<std::string(int id)>;

    static constexpr int kFrameResource = 228;
    static constexpr std::uint32_t kFrameStyle = 0x00CF8000;
    static constexpr int kAccelTableBusy = 228;
    static constexpr int kAccelTable = 4113;

    // The process's source, made on first use and destroyed at exit.
    static VykTwnCtrl& GetInstance();

    VykTwnCtrl();
    ~VykTwnCtrl() override;
    VykTwnCtrl(const VykTwnCtrl&) = delete;
    VykTwnCtrl& operator=(const VykTwnCtrl&) = delete;

    void InitSrcInfo() override;
    TW_IDENTITY* GetIdentity(TW_IDENTITY* out) override;
    TW_IDENTITY* GetAppIdentity(TW_IDENTITY* out) override;
    void SetConditionCode(TW_UINT16 code) override { conditionCode_ = code; }
    TW_UINT16 Process(TwnTriplet triplet) override;
    bool ProcessEvent(const WindowMessage* message) override;
    void RequestClose() override;
    void NotifyXferReady() override;
    void SetTransferImage(const VykImg* image) override;
    bool IsEnabled() override { return state_ >= 5 && state_ <= 7; }
    TW_HANDLE GetNativeXferHandle() override { return nativeHandle_; }
    void SetNativeXferHandle(TW_HANDLE handle) override { nativeHandle_ = handle; }

    // The hosting side's seams: how the frame is made (none: opening fails as if it could not
    // be created), the command processor (none: the program's) and the shared strings (none:
    // the command processor's shared resource library).
    void SetFrameFactory(TwainFrameFactory factory) { frameFactory_ = std::move(factory); }
    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    void SetStringSource(StringSource source) { strings_ = std::move(source); }

    int GetState() const { return state_; }
    TW_UINT16 GetConditionCode() const { return conditionCode_; }
    bool IsCloseRequested() const { return closeRequested_; }
    TwainFrameIF* GetFrame() const { return frame_.get(); }
    const VykImg& GetTransferImage() const { return transferImage_; }

    // Fills `buffer` with whole rows of the transfer image, red, green, blue per pixel;
    // false only when the image has no rows to read.
    bool ReadDataBlock(std::uint8_t* buffer, bool& lastBuffer, TW_UINT32 maxSize, TW_UINT32& bytesWritten);

private:
    using Handler = TW_UINT16 (VykTwnCtrl::*)(const TwnTriplet& triplet);
    struct DispatchRow {
        TW_UINT16 dat = 0;
        Handler handler = nullptr;
    };

    VykCmdProcIF* CmdProc() const;
    std::string SharedText(int id) const;
    TW_UINT16 Fail(TW_UINT16 code);
    // Sends a notification to the client through the manager.
    void Notify(TW_UINT16 msg);

    TW_UINT16 OpenDS(const TwnTriplet& triplet);
    TW_UINT16 CloseDS();
    TW_UINT16 EnableDS(const TW_USERINTERFACE& ui);
    TW_UINT16 DisableDS();

    // Control group.
    TW_UINT16 OnIdentity(const TwnTriplet& triplet);
    TW_UINT16 OnUserInterface(const TwnTriplet& triplet);
    TW_UINT16 OnCapability(const TwnTriplet& triplet);
    TW_UINT16 OnStatus(const TwnTriplet& triplet);
    TW_UINT16 OnPendingXfers(const TwnTriplet& triplet);
    TW_UINT16 OnSetupMemXfer(const TwnTriplet& triplet);
    TW_UINT16 OnSetupFileXfer(const TwnTriplet& triplet);
    TW_UINT16 OnXferGroup(const TwnTriplet& triplet);
    // Image group.
    TW_UINT16 OnImageInfo(const TwnTriplet& triplet);
    TW_UINT16 OnImageLayout(const TwnTriplet& triplet);
    TW_UINT16 OnImageMemXfer(const TwnTriplet& triplet);
    TW_UINT16 OnImageNativeXfer(const TwnTriplet& triplet);
    TW_UINT16 OnImageFileXfer(const TwnTriplet& triplet);
    TW_UINT16 OnPalette(const TwnTriplet& triplet);
    TW_UINT16 OnGrayResponse(const TwnTriplet& triplet);
    TW_UINT16 OnRgbResponse(const TwnTriplet& triplet);
    TW_UINT16 OnCieColor(const TwnTriplet& triplet);
    TW_UINT16 OnJpegCompression(const TwnTriplet& triplet);
    TW_UINT16 OnResponse(const TwnTriplet& triplet, std::array<TW_ELEMENT8, 256>& table);

    TW_IDENTITY srcIdentity_{};
    TW_IDENTITY appIdentity_{};
    VykImg transferImage_;
    std::array<DispatchRow, 10> controlTable_{};
    std::array<DispatchRow, 10> imageTable_{};
    TW_UINT16 conditionCode_ = 0;
    std::array<TW_ELEMENT8, 256> rgbResponse_{};
    std::array<TW_ELEMENT8, 256> grayResponse_{};
    TW_UINT32 totalRows_ = 0;
    int state_ = 3;
    std::string fileName_;
    std::unique_ptr<TwainFrameIF> frame_;
    bool closeRequested_ = false;
    TW_HANDLE nativeHandle_ = nullptr;
    TW_UINT32 rowsDelivered_ = 0;
    TwainCapTable caps_;
    int initCalls_ = 0;

    TwainFrameFactory frameFactory_;
    VykCmdProcIF* cmdProc_ = nullptr;
    StringSource strings_;
};
