// The source's image transfers and the transfer-related triplets.
#include "app/dialogs/VykTwnCtrl.h"

#include "app/dialogs/TwainContainers.h"
#include "app/image/BitmapInfoHeader.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/util/CodePage.h"
#include "app/util/ErrorTable.h"
#include "platform/debug/DebugOutput.h"
#include "platform/twain/GlobalMemory.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace vyk::platform::twain;

namespace {

constexpr int kImageNotAvailable = 19;
constexpr int kImageNotAvailableKind = kErrorToDebugOutput | kErrorTextOnly | kErrorMessageBox;
constexpr TW_UINT32 kMinBufSize = 16384;
constexpr TW_UINT32 kMaxBufSize = 65535;
// How the file transfer writes: a TIFF from the bitmap rows (the rows transferred), a JPEG at
// this quality.
constexpr int kTiffFromBitmap = 1;
constexpr int kJpegQuality = 90;

bool isStateIn(int state, int first, int last)
{
    return state >= first && state <= last;
}

TW_FIX32 fix(float value)
{
    return twain_values::FloatToFix32(value);
}

bool isTiffName(const std::string& name)
{
    const std::string extension = std::filesystem::path(name).extension().string();
    return strcasecmp(extension.c_str(), ".tif") == 0 || strcasecmp(extension.c_str(), ".tiff") == 0;
}

// The folder a file name lies in can take new files.
bool isWritableFolderOf(const std::string& name)
{
    const std::filesystem::path parent = std::filesystem::path(name).parent_path();
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
    std::error_code ec;
    return !name.empty() && std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

bool VykTwnCtrl::ReadDataBlock(std::uint8_t* buffer, bool& lastBuffer, TW_UINT32 maxSize, TW_UINT32& bytesWritten)
{
    vyk::platform::debugOutput(FormatText("VykTwnCtrl::ReadDataBlock( pBuffer=%p, dwMaxSize=%d, pdwBytesWritten=%p, pbLastBuffer=%p)\n",
                                          static_cast<void*>(buffer), static_cast<int>(maxSize),
                                          static_cast<void*>(&bytesWritten), static_cast<void*>(&lastBuffer)));
    bytesWritten = 0;
    lastBuffer = false;
    const TW_UINT32 rowBytes = transferImage_.GetDibRowBytes();
    const std::uint8_t* bits = transferImage_.GetDibBits();
    const auto height = static_cast<TW_UINT32>(std::max(0, transferImage_.GetHeight()));
    if (rowBytes == 0 || !bits)
        return false;
    const TW_UINT32 rows = buffer ? maxSize / rowBytes : 0;
    // Rows are taken from the last in memory towards the first: the transfer copy lies upside
    // down, so the client gets the picture's top row first.
    for (TW_UINT32 i = 0; i < rows && rowsDelivered_ < height; ++i) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - rowsDelivered_) * rowBytes;
        for (TW_UINT32 group = 0; group + 3 <= rowBytes; group += 3) {
            buffer[group] = row[group + 2];
            buffer[group + 1] = row[group + 1];
            buffer[group + 2] = row[group];
        }
        ++rowsDelivered_;
        bytesWritten += rowBytes;
        buffer += rowBytes;
    }
    lastBuffer = rowsDelivered_ >= height;
    vyk::platform::debugOutput(FormatText("VykTwnCtrl::ReadDataBlock SUCCESS *pdwBytesWritten=%d, *pbLastBuffer=%d,\n",
                                          static_cast<int>(bytesWritten), lastBuffer ? 1 : 0));
    return true;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnPendingXfers(const TwnTriplet& triplet)
{
    auto* pending = static_cast<TW_PENDINGXFERS*>(triplet.pData);
    if (!pending)
        return Fail(TWCC_BADVALUE);
    switch (triplet.MSG) {
    case MSG_GET:
        if (state_ < 4)
            return Fail(TWCC_SEQERROR);
        pending->Count = state_ == 7 ? 0 : 1;
        return TWRC_SUCCESS;
    case MSG_ENDXFER:
        pending->Count = 0;
        if (state_ != 7)
            return Fail(TWCC_SEQERROR);
        state_ = 6;
        if (frame_)
            frame_->PostToFrame(WM_TWAIN_XFER_DONE, 0, 0);
        return TWRC_SUCCESS;
    case MSG_RESET:
        if (state_ != 6 && state_ != 7)
            return Fail(TWCC_SEQERROR);
        state_ = 5;
        pending->Count = 0;
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnSetupMemXfer(const TwnTriplet& triplet)
{
    if (!isStateIn(state_, 4, 6))
        return Fail(TWCC_SEQERROR);
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    if (!triplet.pData)
        return Fail(TWCC_BADVALUE);
    *static_cast<TW_SETUPMEMXFER*>(triplet.pData) = {kMinBufSize, kMaxBufSize, kMaxBufSize};
    return TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnSetupFileXfer(const TwnTriplet& triplet)
{
    if (!isStateIn(state_, 4, 6))
        return Fail(TWCC_SEQERROR);
    auto* setup = static_cast<TW_SETUPFILEXFER*>(triplet.pData);
    if (!setup)
        return Fail(TWCC_BADVALUE);
    switch (triplet.MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
        setup->Format = TWFF_BMP;
        setup->VRefNum = 0;
        return TWRC_SUCCESS;
    case MSG_SET: {
        // The file itself is made by the transfer: a set-up alone leaves an existing file as it is.
        const std::size_t length = strnlen(setup->FileName, sizeof setup->FileName - 1);
        const std::string name = DecodeCodePage(std::string_view(setup->FileName, length), kAnsiCodePage);
        if (!isWritableFolderOf(name))
            return Fail(TWCC_BADVALUE);
        fileName_ = name;
        return TWRC_SUCCESS;
    }
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnXferGroup(const TwnTriplet& triplet)
{
    if (!isStateIn(state_, 4, 6))
        return Fail(TWCC_SEQERROR);
    switch (triplet.MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
    case MSG_RESET:
        if (!triplet.pData)
            return Fail(TWCC_BADVALUE);
        *static_cast<TW_UINT32*>(triplet.pData) = DG_IMAGE;
        return TWRC_SUCCESS;
    case MSG_SET:
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnImageInfo(const TwnTriplet& triplet)
{
    if (state_ != 6)
        return Fail(TWCC_SEQERROR);
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    auto* info = static_cast<TW_IMAGEINFO*>(triplet.pData);
    if (!info)
        return Fail(TWCC_BADVALUE);
    *info = TW_IMAGEINFO{};
    info->ImageWidth = static_cast<std::int16_t>(transferImage_.GetWidth());
    info->ImageLength = static_cast<std::int16_t>(transferImage_.GetHeight());
    info->SamplesPerPixel = 3;
    for (int i = 0; i < 4; ++i)
        info->BitsPerSample[i] = 8;
    info->BitsPerPixel = 24;
    info->Planar = 0;
    info->PixelType = TWPT_RGB;
    info->Compression = TWCP_NONE;
    return TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnImageLayout(const TwnTriplet& triplet)
{
    switch (triplet.MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: {
        auto* layout = static_cast<TW_IMAGELAYOUT*>(triplet.pData);
        if (!layout)
            return Fail(TWCC_BADVALUE);
        const TW_FIX32 corner{22, 33};
        *layout = {{corner, corner, corner, corner}, 4, 88, 1};
        return TWRC_SUCCESS;
    }
    case MSG_SET:
    case MSG_RESET:
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnImageMemXfer(const TwnTriplet& triplet)
{
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    if (state_ != 6 && state_ != 7)
        return Fail(TWCC_SEQERROR);
    auto* xfer = static_cast<TW_IMAGEMEMXFER*>(triplet.pData);
    if (!xfer)
        return Fail(TWCC_BADVALUE);
    if (state_ == 6) {
        transferImage_.InitBitmapInfo();
        rowsDelivered_ = 0;
        totalRows_ = 0;
    }
    xfer->BytesPerRow = transferImage_.GetDibRowBytes();
    xfer->Columns = static_cast<TW_UINT32>(std::max(0, transferImage_.GetWidth()));
    xfer->XOffset = 0;
    xfer->YOffset = totalRows_;
    bool last = false;
    TW_UINT32 written = 0;
    if (!ReadDataBlock(static_cast<std::uint8_t*>(xfer->Memory.TheMem), last, xfer->Memory.Length, written))
        return Fail(TWCC_OPERATIONERROR);
    xfer->BytesWritten = written;
    xfer->Rows = written / xfer->BytesPerRow;
    totalRows_ += xfer->Rows;
    state_ = 7;
    return last ? TWRC_XFERDONE : TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnImageNativeXfer(const TwnTriplet& triplet)
{
    if (state_ != 6)
        return Fail(TWCC_SEQERROR);
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    auto* out = static_cast<TW_MEMREF*>(triplet.pData);
    if (!out)
        return Fail(TWCC_BADVALUE);
    transferImage_.InitBitmapInfo();
    const auto* block = reinterpret_cast<const std::uint8_t*>(transferImage_.GetDibHeader());
    const int size = transferImage_.GetDibBlockSize();
    if (!block || size <= 0) {
        ReportError(kImageNotAvailableKind, kImageNotAvailable);
        return TWRC_FAILURE;
    }
    // The handle is the client's from here on: the source never frees one it handed out.
    TW_HANDLE handle = GlobalAllocZeroed(static_cast<std::size_t>(size));
    void* bytes = handle ? GlobalLockAtLeast(handle, static_cast<std::size_t>(size)) : nullptr;
    if (!bytes)
        return Fail(TWCC_LOWMEMORY);
    std::memcpy(bytes, block, static_cast<std::size_t>(size));
    GlobalUnlock(handle);
    nativeHandle_ = handle;
    *out = handle;
    state_ = 7;
    return TWRC_XFERDONE;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnImageFileXfer(const TwnTriplet& triplet)
{
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    // The file gets the picture the right way up from a copy, so the transfer image keeps its
    // rows for the next transfer of any kind.
    VykImg upright;
    if (fileName_.empty() || !upright.Copy(transferImage_) || !upright.FlipVertical()
        || !upright.Write(fileName_, isTiffName(fileName_) ? kTiffFromBitmap : kJpegQuality))
        return Fail(TWCC_OPERATIONERROR);
    conditionCode_ = TWCC_SUCCESS;
    state_ = 7;
    return TWRC_XFERDONE;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnPalette(const TwnTriplet& triplet)
{
    if (!isStateIn(state_, 4, 6))
        return Fail(TWCC_SEQERROR);
    switch (triplet.MSG) {
    case MSG_GET: {
        // The transfer image is 24-bit without a palette: an empty RGB palette.
        auto* palette = static_cast<TW_PALETTE8*>(triplet.pData);
        if (!palette)
            return Fail(TWCC_BADVALUE);
        *palette = TW_PALETTE8{};
        palette->PaletteType = TWPA_RGB;
        return TWRC_SUCCESS;
    }
    case MSG_GETDEFAULT:
    case MSG_SET:
    case MSG_RESET:
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnGrayResponse(const TwnTriplet& triplet)
{
    return OnResponse(triplet, grayResponse_);
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnRgbResponse(const TwnTriplet& triplet)
{
    return OnResponse(triplet, rgbResponse_);
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnResponse(const TwnTriplet& triplet, std::array<TW_ELEMENT8, 256>& table)
{
    switch (triplet.MSG) {
    case MSG_SET:
        if (!triplet.pData)
            return Fail(TWCC_BADVALUE);
        std::memcpy(table.data(), static_cast<const TW_RESPONSE*>(triplet.pData)->Response, sizeof(TW_RESPONSE));
        return TWRC_SUCCESS;
    case MSG_RESET:
        for (std::size_t i = 0; i < table.size(); ++i) {
            const auto value = static_cast<TW_UINT8>(i);
            table[i] = {value, value, value, value};
        }
        return TWRC_SUCCESS;
    default:
        return TWRC_SUCCESS;
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnCieColor(const TwnTriplet& triplet)
{
    auto* cie = static_cast<TW_CIECOLOR*>(triplet.pData);
    if (!cie)
        return Fail(TWCC_BADVALUE);
    static constexpr float kMix[9] = {0.0F, 0.1F, 0.2F, 1.0F, 1.1F, 1.2F, 2.0F, 2.1F, 2.2F};
    cie->ColorSpace = TWPT_RGB;
    cie->LowEndian = 0;
    cie->DeviceDependent = 1;
    cie->VersionNumber = 0;
    cie->StageABC.Decode[0].StartIn = fix(0.1F);
    cie->StageLMN.Decode[0].StartIn = fix(1.1F);
    for (int i = 0; i < 9; ++i) {
        cie->StageABC.Mix[i / 3][i % 3] = fix(kMix[i]);
        cie->StageLMN.Mix[i / 3][i % 3] = fix(kMix[i]);
    }
    cie->WhitePoint = {fix(4.4F), fix(5.5F), fix(6.6F)};
    for (TW_CIEPOINT* point : {&cie->BlackPoint, &cie->WhitePaper, &cie->BlackInk})
        *point = {fix(1.1F), fix(5.5F), fix(6.6F)};
    cie->Samples[0] = fix(99.99F);
    return TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnJpegCompression(const TwnTriplet&)
{
    return TWRC_SUCCESS;
}
