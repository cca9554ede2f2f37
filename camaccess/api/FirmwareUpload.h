#pragma once

#include "camaccess/api/CameraCommand.h"
#include "camaccess/api/IntelHex.h"
#include "camaccess/api/Lumbrix.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyk::lumbrix {

// The new identity of a universal board: the chosen mapping target's two texts and its id
// with the board's serial number in the low 16 bits.
struct IdentityRecord {
    std::string maker;
    std::string model;
    std::uint32_t idLo;
    std::uint32_t idHi;
};

// One firmware upload through a camera's boot loader, on the caller's thread. Every step is
// reported to the progress callback as (state, 23, sub-result, user value); a failing step is
// reported once more with its sub-result.
class FirmwareUpload {
public:
    static constexpr std::int32_t kStates = 23;

    FirmwareUpload(std::uint32_t idLo, std::uint32_t idHi, LumxProgressCallback progress, intptr_t user);

    // States 1, 2, 3 and 10: the camera enters its loader, which identifies itself. 0, or the
    // failing step's result 1 to 4.
    std::int32_t EnterLoader();
    // States 11 to 21 after EnterLoader: programming phase, erase, the identity (when given),
    // program mode, the HEX records, verification and the end of the phase. 0, or the failing
    // step's result.
    std::int32_t Program(const std::vector<FlashBlock>& blocks, const IdentityRecord* identity);
    // State 16: the identity through the loader. 0, 1 for a loader older than version 4, 23
    // for a wrong echo, 28 for a status byte, else the driver's error.
    std::int32_t WriteIdentity(const IdentityRecord& identity);
    // The identity written by the camera's application (command 26), the id's low half first;
    // a driver result of 24 counts as 0.
    std::int32_t WriteIdentityToApplication(const IdentityRecord& identity);
    // The result of the last identity write, when Program failed there.
    bool IdentityFailed() const { return m_identityResult != 0; }
    std::int32_t IdentityResult() const { return m_identityResult; }
    // State 22: restart from the loader, then the presence check. 0 or 1.
    std::int32_t RestartFromLoader();
    // Restart of the running application (command 12), then the presence check. 0 or 1.
    std::int32_t RestartApplication();
    // The identified loader's version in the layout of a camera version record.
    void LoaderVersion(LumxVersion& version) const;
    // A firmware text that failed its check, reported as the HEX step's failure.
    void ReportHexFailure() { report(19, 19); }

private:
    void report(std::int32_t state, std::int32_t subResult);
    std::int32_t fail(std::int32_t state, std::int32_t subResult, std::int32_t result);
    // 0 for a good reply to `code`, else 1 (driver error), 2 (wrong echo) or 3 (status byte).
    std::int32_t command(std::uint8_t code, std::uint8_t subCode, std::uint8_t parameter, std::uint8_t selector,
                         std::uint32_t timeoutMs, std::span<const std::uint8_t> parameters = {});
    // Reconnects until the loader (or the restarted application) answers, resetting the bus 3 s
    // after the start and every 4 s after that; false after `limitMs`.
    bool awaitCamera(bool loader, std::int64_t limitMs);
    std::int32_t writeIdentity(std::uint8_t code, const IdentityRecord& identity, bool highFirst,
                               bool accept24);
    std::int32_t writeFlash(const FlashBlock& block);

    std::uint32_t m_idLo;
    std::uint32_t m_idHi;
    LumxProgressCallback m_progress;
    intptr_t m_user;
    std::int32_t m_state = 0;
    std::int32_t m_subResult = 0;
    std::int32_t m_protocol = 0;  // 4 once the loader answered with its signature
    std::uint32_t m_loaderId = 0;
    CommandReply m_reply{};
    CommandReply m_identify{};  // the loader's answer to command 225
    std::int32_t m_identityResult = 0;
};

// LUMX_Update_Firmware of a camera that has a camera object: the text (at most `length`
// bytes, ended early by a zero byte) is checked whole, then programmed. 0 or 1.
std::int32_t UpdateFirmware(std::uint32_t idLo, std::uint32_t idHi, std::string_view text,
                            LumxProgressCallback progress, intptr_t user);
// LUMX_Update_FirmwareEx: a universal board gets the identity of mapping target
// `mappingIndex` (first, that target or last) with its serial number.
std::int32_t UpdateFirmwareEx(std::uint32_t idLo, std::uint32_t idHi, const char* text, std::int32_t mode,
                              std::int32_t serialNumber, std::int32_t mappingIndex, LumxProgressCallback progress,
                              intptr_t user);
// LUMX_ReadFirmwareID: a camera without a camera object is connected to its loader for the
// query and closed again.
std::int32_t ReadFirmwareId(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* firmwareId);
// LUMX_Dispatch camera command 2: the loader's version, then the camera is restarted.
std::int32_t ReadLoaderVersion(std::uint32_t idLo, std::uint32_t idHi, LumxVersion* version);

}  // namespace vyk::lumbrix
