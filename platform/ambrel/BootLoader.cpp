#include "platform/ambrel/BootLoader.h"

#include <algorithm>
#include <cstring>

namespace vyk::ambrel {

namespace {

constexpr std::int32_t kEnterLoader = 251;
constexpr std::int32_t kIdentify = 225;
constexpr std::int32_t kLoaderId = 244;
constexpr std::int32_t kWriteFlash = 241;
constexpr std::int32_t kRestartLoader = 250;
constexpr std::int32_t kRestartApplication = 12;
constexpr std::int32_t kPresence = 1;
constexpr std::int32_t kApplicationIdentity = 26;
constexpr std::int32_t kFirmwareId = 33;
// Commands the loader takes with a plain echo: programming phase, erases, program mode and
// identity.
constexpr std::int32_t kLoaderEchoes[] = {242, 240, 245, 243, 246};

}  // namespace

BootLoader::BootLoader()
{
    config_.Major = 4;
    config_.Minor = 1;
    config_.Year = 2024;
    config_.Month = 6;
    config_.Day = 12;
    config_.LoaderId = 0x01011F1F;
    std::memcpy(config_.Signature, "1394", 4);
    config_.FirmwareId = 7;
}

void BootLoader::setFault(std::int32_t code, std::int32_t kind, std::int32_t value)
{
    if (kind == AMBR_SIM_FAULT_NONE) {
        faults_.erase(code);
    } else {
        faults_[code] = {kind, value};
    }
}

void BootLoader::restart(bool intoLoader, std::int64_t nowMs)
{
    running_ = intoLoader;
    backAtMs_ = nowMs + config_.RebootMs;
    waitingForReset_ = config_.NeedsBusReset != 0;
}

std::optional<std::int32_t> BootLoader::fault(std::int32_t code, std::vector<std::uint8_t>& reply) const
{
    const auto found = faults_.find(code);
    if (found == faults_.end()) {
        return std::nullopt;
    }
    switch (found->second.kind) {
    case AMBR_SIM_FAULT_DRIVER: return found->second.value;
    case AMBR_SIM_FAULT_ECHO: reply[0] = static_cast<std::uint8_t>(found->second.value); return AMBR_OK;
    case AMBR_SIM_FAULT_STATUS: reply[1] = static_cast<std::uint8_t>(found->second.value); return AMBR_OK;
    default: return std::nullopt;
    }
}

std::optional<BootLoader::Answer> BootLoader::answer(const AmbrCommandBlock& block, bool loaderConnected,
                                                     std::int64_t nowMs, std::vector<std::uint8_t>& reply,
                                                     std::optional<AmbrSimFlashWrite>& flash)
{
    const std::int32_t code = block.Code;
    const bool loaderCommand = code == kIdentify || code == kLoaderId || code == kWriteFlash ||
                               code == kRestartLoader || std::ranges::count(kLoaderEchoes, code) > 0;
    const bool applicationCommand = code == kRestartApplication || code == kPresence || code == kApplicationIdentity;
    if (!loaderCommand && !applicationCommand && code != kEnterLoader && code != kFirmwareId) {
        return std::nullopt;
    }
    Answer answer;
    reply.assign(AMBR_REPLY_BYTES, 0);
    reply[0] = block.Code;
    if (const auto result = fault(code, reply)) {
        answer.result = *result;
        return answer;
    }
    // A loader command to the application, or the other way round, is not understood.
    if ((loaderCommand && !loaderConnected) || (applicationCommand && loaderConnected)) {
        reply[1] = 1;
        return answer;
    }
    switch (code) {
    case kEnterLoader:
        restart(true, nowMs);
        answer.dropConnection = true;
        break;
    case kRestartLoader:
    case kRestartApplication:
        restart(false, nowMs);
        answer.dropConnection = true;
        break;
    case kIdentify:
        reply[4] = config_.Major;
        reply[5] = config_.Minor;
        reply[8] = config_.Day;
        reply[9] = config_.Month;
        reply[10] = static_cast<std::uint8_t>(config_.Year);
        reply[11] = static_cast<std::uint8_t>(config_.Year >> 8);
        std::memcpy(reply.data() + 12, config_.Signature, 4);
        std::memcpy(reply.data() + 16, " boot loader", 12);
        break;
    case kLoaderId:
        for (int i = 0; i < 4; ++i) {
            reply[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(config_.LoaderId >> (8 * i));
        }
        break;
    case kWriteFlash: {
        // The address's low half from block byte 4, bits 16 to 23 in the sub-code, 24 to 31 in
        // the selector; the count in byte 2, the data from block byte 6.
        AmbrSimFlashWrite write{};
        write.Address = static_cast<std::uint32_t>(block.Parameters[0] | block.Parameters[1] << 8 |
                                                   block.SubCode << 16 | block.Selector << 24);
        write.Length = std::min<std::uint32_t>(block.Parameter, sizeof(write.Data));
        std::memcpy(write.Data, block.Parameters + 2, write.Length);
        flash = write;
        break;
    }
    case kFirmwareId:
        reply[12] = 'x';
        reply[13] = 'V';
        reply[14] = '4';
        reply[15] = 18;
        reply[22] = static_cast<std::uint8_t>(config_.FirmwareId);
        break;
    default:
        break;
    }
    return answer;
}

}  // namespace vyk::ambrel
