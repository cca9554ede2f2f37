/*
 * Brings a firmware image or a new identity into a camera through its boot loader, sending short
 * commands and waiting for the camera to come back after a switch between application and loader.
 * A full job runs in order: EnterLoader reaches and identifies the loader, Program erases and
 * writes the flash, RestartFromLoader starts the application again. The steps share one reply
 * buffer that the next command overwrites, so the loader's identification is kept in its own copy,
 * which WriteIdentity and LoaderVersion read later. The free functions at the end check their
 * input and then chain these steps.
 */
#include "camaccess/api/FirmwareUpload.h"

#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/CameraModels.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/LibraryClock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vyk::lumbrix {

namespace {

// Loader commands.
constexpr std::uint8_t kEnterLoader = 251;
constexpr std::uint8_t kIdentify = 225;
constexpr std::uint8_t kLoaderId = 244;
constexpr std::uint8_t kPhase = 242;
constexpr std::uint8_t kErase = 240;
constexpr std::uint8_t kEraseProtocol2 = 245;
constexpr std::uint8_t kProgramMode = 243;
constexpr std::uint8_t kWriteFlash = 241;
constexpr std::uint8_t kLoaderIdentity = 246;
constexpr std::uint8_t kRestartLoader = 250;
// Application commands.
constexpr std::uint8_t kApplicationIdentity = 26;
constexpr std::uint8_t kRestartApplication = 12;
constexpr std::uint8_t kPresence = 1;
constexpr std::uint8_t kFirmwareId = 33;

// A result of the driver, not a status byte of the camera. It counts as success where the camera
// may drop its connection while carrying out the command.
constexpr std::int32_t kDriverAccepted = 24;
constexpr std::int32_t kBusResetKey = 0;
constexpr std::int32_t kBusResetValue = 0x42525354;
// With the two address bytes in front, a flash piece fills 28 parameter bytes, the same as a full
// text piece.
constexpr std::size_t kFlashPiece = 26;
constexpr std::size_t kTextPiece = 28;
// Four characters without a closing zero, so it has to be compared by length and not as a string.
constexpr char kSignature[4] = {'1', '3', '9', '4'};

bool connectedResult(std::int32_t result) { return result == 0 || result == AMBR_ALREADY_CONNECTED; }

}  // namespace

FirmwareUpload::FirmwareUpload(std::uint32_t idLo, std::uint32_t idHi, LumxProgressCallback progress, intptr_t user)
    : m_idLo(idLo), m_idHi(idHi), m_progress(progress), m_user(user)
{
}

void FirmwareUpload::report(std::int32_t state, std::int32_t subResult)
{
    m_state = state;
    m_subResult = subResult;
    if (m_progress) {
        m_progress(state, kStates, subResult, m_user);
    }
}

// Reports the failing step and hands back the result in one expression. The sub-result shown to
// the user and the returned result may differ, as in EnterLoader's (10, 10, 4).
std::int32_t FirmwareUpload::fail(std::int32_t state, std::int32_t subResult, std::int32_t result)
{
    report(state, subResult);
    return result;
}

// Leaves the whole reply in m_reply for the caller, who must read or copy it before the next
// command. The checks run from the outside in: the echo means something only after the driver
// succeeded, and the status byte only after the echo matched.
std::int32_t FirmwareUpload::command(std::uint8_t code, std::uint8_t subCode, std::uint8_t parameter,
                                     std::uint8_t selector, std::uint32_t timeoutMs,
                                     std::span<const std::uint8_t> parameters)
{
    if (SendCameraCommand(m_idLo, m_idHi, code, subCode, parameter, selector, timeoutMs, m_reply, parameters) != 0) {
        return 1;
    }
    if (m_reply[0] != code) {
        return 2;
    }
    return m_reply[1] == 0 ? 0 : 3;
}

// On success the connection stays open for the commands that follow. The limit is tested between
// attempts, so an attempt begun just before it still runs to its end and may succeed later than
// limitMs.
bool FirmwareUpload::awaitCamera(bool loader, std::int64_t limitMs)
{
    const std::int64_t start = LibraryClock::NowMs();
    std::int64_t nextReset = start + 3000;
    while (LibraryClock::NowMs() - start < limitMs) {
        // Drops the connection left from before the restart, or from the last failed attempt, so
        // that the next connect starts afresh.
        ambr::DisconnectCamera(m_idLo, m_idHi);
        LibraryClock::Sleep(500);
        if (loader) {
            // Connecting is not enough: the camera must also answer a command before it counts as
            // back.
            if (ambr::ConnectLoader(m_idLo, m_idHi) == 0 && command(kIdentify, 0, 0, 0, 500) == 0) {
                return true;
            }
        } else if (connectedResult(ambr::ConnectCamera(m_idLo, m_idHi, nullptr, 0)) &&
                   command(kPresence, 0, 0, 0, 300) == 0) {
            return true;
        }
        if (LibraryClock::NowMs() >= nextReset) {
            ambr::InternConfig(m_idLo, m_idHi, kBusResetKey, kBusResetValue);
            LibraryClock::Sleep(500);
            // Counted from the planned time, not from now, so resets fall due at 3, 7, 11 s and so
            // on. One is sent per pass at most, and a late one does not shift the rest.
            nextReset += 4000;
        }
    }
    return false;
}

std::int32_t FirmwareUpload::EnterLoader()
{
    report(1, 0);
    // A camera that cannot be connected normally is tried as one already sitting in its loader.
    if (!connectedResult(ambr::ConnectCamera(m_idLo, m_idHi, nullptr, 0)) && ambr::ConnectLoader(m_idLo, m_idHi) != 0) {
        ambr::DisconnectCamera(m_idLo, m_idHi);
        return fail(1, 1, 1);
    }
    report(2, 0);
    // The camera drops its connection to start the loader; the driver may say so with 24.
    const std::int32_t entered = SendCameraCommand(m_idLo, m_idHi, kEnterLoader, 0, 0, 0, 5000, m_reply);
    // Sent without command(), which would turn the driver's 24 into a failure and also reject
    // status 1. Here 24 passes without a look at the reply; otherwise the echo must match and the
    // status be 0 or 1.
    if (entered != kDriverAccepted && (entered != 0 || m_reply[0] != kEnterLoader || m_reply[1] > 1)) {
        return fail(2, 2, 2);
    }
    LibraryClock::Sleep(2000);
    if (!awaitCamera(true, 40000)) {
        return fail(2, 2, 2);
    }
    report(3, 0);
    if (command(kIdentify, 0, 0, 0, 500) != 0 || std::memcmp(&m_reply[12], kSignature, sizeof(kSignature)) != 0) {
        return fail(3, 3, 3);
    }
    // Must be copied before the next command, which overwrites m_reply. The version bytes in it
    // later decide the identity's word order.
    m_identify = m_reply;
    m_protocol = 4;
    report(10, 0);
    if (command(kLoaderId, 0, 0, 0, 1000) != 0) {
        return fail(10, 10, 4);
    }
    m_loaderId = ReadLe32(&m_reply[4]);
    return 0;
}

// Needs a successful EnterLoader first. With an identity the reported states run 11, 17, 16, 18,
// 19, 20, 21, since the identity goes in between the erase and program mode.
std::int32_t FirmwareUpload::Program(const std::vector<FlashBlock>& blocks, const IdentityRecord* identity)
{
    // Cleared so that a failure in another step is not taken for a failed identity write by
    // IdentityFailed.
    m_identityResult = 0;
    report(11, 0);
    if (const std::int32_t fault = command(kPhase, 0, 0, 0, 10000); fault != 0) {
        return fail(11, fault, fault);
    }
    if (const std::int32_t fault = command(kLoaderId, 0, 0, 0, 1000); fault != 0) {
        return fail(17, fault, fault);
    }
    m_loaderId = ReadLe32(&m_reply[4]);
    report(17, 0);
    const bool protocol2Erase = (m_loaderId == 0x05051F1F || m_loaderId == 0x07071F1F) && m_protocol == 2;
    // The flash may still be busy; the erase is offered again every 100 ms for a second.
    const std::int64_t eraseEnd = LibraryClock::NowMs() + 1000;
    for (;;) {
        const std::int32_t fault = protocol2Erase ? command(kEraseProtocol2, 2, 4, 5, 30000) : command(kErase, 0, 0, 0, 30000);
        if (fault == 0) {
            break;
        }
        // Tested after a failed attempt, so the erase is tried at least once. An attempt that
        // itself takes over a second to fail, such as one running into its 30 s timeout, is not
        // repeated.
        if (LibraryClock::NowMs() >= eraseEnd) {
            return fail(17, fault, fault);
        }
        LibraryClock::Sleep(100);
    }
    if (identity) {
        if (const std::int32_t result = WriteIdentity(*identity); result != 0) {
            return result;
        }
    }
    report(18, 0);
    if (const std::int32_t fault = command(kProgramMode, 0, 170, 0, 10000); fault != 0) {
        return fail(18, fault, fault);
    }
    report(19, 0);
    for (const FlashBlock& block : blocks) {
        if (writeFlash(block) != 0) {
            return fail(19, 19, 4);
        }
    }
    report(20, 0);
    if (const std::int32_t fault = command(kProgramMode, 0, 238, 0, 500); fault != 0) {
        return fail(20, fault, fault);
    }
    report(21, 0);
    if (const std::int32_t fault = command(kPhase, 1, 0, 0, 5000); fault != 0) {
        return fail(21, fault, fault);
    }
    return 0;
}

// A piece of at most 26 bytes: the count in byte 2, the address's low 16 bits little-endian
// from block byte 4, bits 16 to 23 in the sub-code and 24 to 31 in the selector, the data
// from block byte 6.
std::int32_t FirmwareUpload::writeFlash(const FlashBlock& block)
{
    // A block of 30 bytes at 0x012345F0 goes out as two pieces. The first has count 26, address
    // bytes F0 45, sub-code 0x23 and selector 0x01; the second has count 4 at 0x0123460A. The
    // parameter array keeps its full length, with zeros after the data.
    for (std::size_t offset = 0; offset < block.data.size(); offset += kFlashPiece) {
        const std::size_t count = std::min(kFlashPiece, block.data.size() - offset);
        const auto address = static_cast<std::uint32_t>(block.address + offset);
        std::array<std::uint8_t, 2 + kFlashPiece> parameters{};
        parameters[0] = static_cast<std::uint8_t>(address);
        parameters[1] = static_cast<std::uint8_t>(address >> 8);
        std::copy_n(block.data.begin() + static_cast<std::ptrdiff_t>(offset), count, parameters.begin() + 2);
        if (command(kWriteFlash, static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(count),
                    static_cast<std::uint8_t>(address >> 24), 10000, parameters) != 0) {
            return 1;
        }
    }
    return 0;
}

// Shared by the loader and the application, which differ in command code, word order and whether
// 24 is accepted. It sends the maker as sub-code 1, the model as 2 and the id as 15, stopping at
// the first error, so a failure can leave the earlier parts written.
std::int32_t FirmwareUpload::writeIdentity(std::uint8_t code, const IdentityRecord& identity, bool highFirst,
                                           bool accept24)
{
    const auto send = [&](std::uint8_t subCode, std::uint8_t parameter, std::uint8_t selector,
                          std::span<const std::uint8_t> parameters) -> std::int32_t {
        const std::int32_t result =
            SendCameraCommand(m_idLo, m_idHi, code, subCode, parameter, selector, 2000, m_reply, parameters);
        if (accept24 && result == kDriverAccepted) {
            return 0;
        }
        if (result != 0) {
            return result;
        }
        if (m_reply[0] != code) {
            return 23;
        }
        return m_reply[1] == 0 ? 0 : 28;
    };
    const auto sendText = [&](std::uint8_t subCode, const std::string& text) -> std::int32_t {
        for (std::size_t offset = 0; offset < text.size(); offset += kTextPiece) {
            const std::size_t length = std::min(kTextPiece, text.size() - offset);
            std::array<std::uint8_t, kTextPiece> piece{};
            std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(offset), length, piece.begin());
            // The announced length is rounded up to whole 4-byte words, the added bytes being
            // zeros. A text of 30 characters goes out as 28 at offset 0, then 2 at offset 28
            // announced as 4. An empty text sends nothing.
            const auto rounded = static_cast<std::uint8_t>((length + 3) / 4 * 4);
            if (const std::int32_t result = send(subCode, rounded, static_cast<std::uint8_t>(offset), piece);
                result != 0) {
                return result;
            }
        }
        return 0;
    };
    if (const std::int32_t result = sendText(1, identity.maker); result != 0) {
        return result;
    }
    if (const std::int32_t result = sendText(2, identity.model); result != 0) {
        return result;
    }
    const std::uint32_t first = highFirst ? identity.idHi : identity.idLo;
    const std::uint32_t second = highFirst ? identity.idLo : identity.idHi;
    std::array<std::uint8_t, 8> words{};
    // Each half is laid out low byte first; highFirst swaps the halves, not the bytes within them.
    for (int i = 0; i < 4; ++i) {
        words[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(first >> (8 * i));
        words[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(second >> (8 * i));
    }
    return send(15, static_cast<std::uint8_t>(words.size()), 0, words);
}

// Relies on the identification kept by EnterLoader; without it the result is 1 and no command is
// sent. Loader 3.9 also gives 1, 4.0 takes the id's low half first, and 4.1 or 5.0 the high half
// first.
std::int32_t FirmwareUpload::WriteIdentity(const IdentityRecord& identity)
{
    report(16, 0);
    const std::uint8_t major = m_identify[4];
    const std::uint8_t minor = m_identify[5];
    m_identityResult = m_protocol == 4 && major >= 4 ? 0 : 1;
    if (m_identityResult == 0) {
        m_identityResult = writeIdentity(kLoaderIdentity, identity, major > 4 || (major == 4 && minor > 0), false);
    }
    return m_identityResult == 0 ? 0 : fail(16, 16, m_identityResult);
}

std::int32_t FirmwareUpload::WriteIdentityToApplication(const IdentityRecord& identity)
{
    return writeIdentity(kApplicationIdentity, identity, false, true);
}

std::int32_t FirmwareUpload::RestartFromLoader()
{
    report(22, 0);
    LibraryClock::Sleep(250);
    if (SendCameraCommand(m_idLo, m_idHi, kRestartLoader, 0, 0, 0, 5000, m_reply) != 0 ||
        m_reply[0] != kRestartLoader) {
        // Sub-result 1 means the restart command was not taken, while 22 below means the camera
        // did not come back in time.
        return fail(22, 1, 1);
    }
    LibraryClock::Sleep(3000);
    return awaitCamera(false, 50000) ? 0 : fail(22, 22, 1);
}

std::int32_t FirmwareUpload::RestartApplication()
{
    if (command(kRestartApplication, 0, 0, 0, 1000) != 0) {
        return 1;
    }
    LibraryClock::Sleep(3000);
    return awaitCamera(false, 50000) ? 0 : 1;
}

void FirmwareUpload::LoaderVersion(LumxVersion& version) const
{
    version = LumxVersion{};
    version.Major = m_identify[4];
    version.Minor = m_identify[5];
    version.Year = ReadLe16(&m_identify[10]);
    version.Month = m_identify[9];
    version.Day = m_identify[8];
    // Leaves the last byte of Text untouched; the record was zeroed above, so the text stays
    // terminated even when it fills the field.
    const std::size_t room = std::min(sizeof(version.Text) - 1, m_identify.size() - 12);
    const auto* text = reinterpret_cast<const char*>(&m_identify[12]);
    std::copy_n(text, ::strnlen(text, room), version.Text);
}

std::int32_t UpdateFirmware(std::uint32_t idLo, std::uint32_t idHi, std::string_view text,
                            LumxProgressCallback progress, intptr_t user)
{
    FirmwareUpload job(idLo, idHi, progress, user);
    // The text is parsed before the first command, so a bad one leaves the camera running as it
    // was.
    const auto blocks = ParseIntelHex(text);
    if (!blocks) {
        job.ReportHexFailure();
        return 1;
    }
    if (job.EnterLoader() != 0 || job.Program(*blocks, nullptr) != 0 || job.RestartFromLoader() != 0) {
        return 1;
    }
    return 0;
}

std::int32_t UpdateFirmwareEx(std::uint32_t idLo, std::uint32_t idHi, const char* text, std::int32_t mode,
                              std::int32_t serialNumber, std::int32_t mappingIndex, LumxProgressCallback progress,
                              intptr_t user)
{
    bool universal = false;
    // A camera that is not universal returns 0 here, with nothing written.
    if (const std::int32_t result = IsUniversalCamera(idLo, idHi, &universal); result != 0 || !universal) {
        return result;
    }
    if (serialNumber < 1 || serialNumber > 0xFFFF) {
        return 2;
    }
    const std::vector<UniversalTarget> targets = UniversalTargets(idLo, idHi);
    if (targets.empty()) {
        return 8;
    }
    const UniversalTarget& target = PickUniversalTarget(targets, mappingIndex);
    // Replaces the low 16 bits of the target's id: 0x00AB0007 with serial number 4660 (0x1234)
    // becomes 0x00AB1234. The range check above keeps the number from reaching the upper half.
    const IdentityRecord identity{target.maker, target.model,
                                  (target.idLo & 0xFFFF0000u) | static_cast<std::uint32_t>(serialNumber),
                                  target.idHi};
    if (!CKameraManager::Instance().Kamera(idLo, idHi)) {
        return 9;
    }
    std::vector<FlashBlock> blocks;
    FirmwareUpload job(idLo, idHi, progress, user);
    // Mode 0 changes the identity alone and ignores the text. It tries the running application
    // first, and falls through to the loader if the write or the restart fails.
    if (mode != 0) {
        if (!text) {
            return 2;
        }
        auto parsed = ParseIntelHex(text);
        if (!parsed) {
            job.ReportHexFailure();
            return 1;
        }
        blocks = std::move(*parsed);
    } else if (job.WriteIdentityToApplication(identity) == 0 && job.RestartApplication() == 0) {
        return 0;
    }
    // The running application did not take the identity, or a new firmware goes with it.
    if (job.EnterLoader() != 0) {
        return 1;
    }
    // In mode 0 the loader writes the identity without erasing or programming the flash.
    const std::int32_t written = mode == 0 ? job.WriteIdentity(identity) : job.Program(blocks, &identity);
    if (written != 0) {
        // A failed identity write returns its own mapped result; a failure in another programming
        // step returns 1.
        return job.IdentityFailed() ? MapDriverResult(job.IdentityResult()) : 1;
    }
    return job.RestartFromLoader() == 0 ? 0 : 1;
}

std::int32_t ReadFirmwareId(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* firmwareId)
{
    CKameraManager& manager = CKameraManager::Instance();
    // A camera that already has an object keeps its connection; one connected just for this query
    // is closed on each way out.
    const bool ownConnection = manager.Kamera(idLo, idHi) == nullptr;
    if (ownConnection) {
        if (const std::int32_t result = manager.ConnectLoader(idLo, idHi); result != 0) {
            manager.CloseCamera(idLo, idHi);
            return result;
        }
    }
    CommandReply reply{};
    const std::array<std::uint8_t, 2> parameters{16, 128};
    const std::int32_t result = SendCameraCommand(idLo, idHi, kFirmwareId, 0, 24, 0, 1000, reply, parameters);
    // The id is stored only when the reply carries these four marker bytes. Otherwise the caller's
    // value stays as it was, and the return value still tells only how the command went.
    if (result == 0 && reply[12] == 'x' && reply[13] == 'V' && reply[14] == '4' && reply[15] == 18) {
        *firmwareId = reply[22];
    }
    if (ownConnection) {
        manager.CloseCamera(idLo, idHi);
    }
    return MapDriverResult(result);
}

std::int32_t ReadLoaderVersion(std::uint32_t idLo, std::uint32_t idHi, LumxVersion* version)
{
    FirmwareUpload job(idLo, idHi, nullptr, 0);
    if (job.EnterLoader() != 0) {
        return 1;
    }
    // Filled in before the restart, so the version is there even when the restart fails and 1 is
    // returned.
    job.LoaderVersion(*version);
    return job.RestartFromLoader();
}

}  // namespace vyk::lumbrix
