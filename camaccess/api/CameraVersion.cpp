#include "camaccess/api/CameraVersion.h"

#include "camaccess/api/CameraCommand.h"
#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace vyk::lumbrix {

namespace {

constexpr std::uint32_t kTagDesign = 0x4749444D;
constexpr std::uint32_t kTagWhite = 0x57485445;
constexpr std::uint32_t kTagLinearity = 0x4C514D44;
constexpr std::uint16_t kTagVersionArea = 0x2345;

void setDate(LumxVersion& v, std::int32_t year, std::int32_t month, std::int32_t day)
{
    v.Year = year;
    v.Month = month;
    v.Day = day;
}

// The local calendar date of a 32-bit time stamp.
void setStampDate(LumxVersion& v, std::uint32_t stamp)
{
    const std::time_t time = stamp;
    std::tm local{};
    if (localtime_r(&time, &local)) {
        setDate(v, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
}

// A version reply of command 11: echo 11 and status 0, else 1.
std::int32_t versionReply(std::uint32_t idLo, std::uint32_t idHi, std::uint8_t selector, CommandReply& reply)
{
    if (const std::int32_t result = SendCameraCommand(idLo, idHi, 11, 0, 0, selector, 1000, reply); result != 0) {
        return MapDriverResult(result);
    }
    return reply[0] == 11 && reply[1] == 0 ? 0 : 1;
}

void fromReply(const CommandReply& reply, bool withText, LumxVersion& v)
{
    v.Major = reply[4];
    v.Minor = reply[5];
    setDate(v, ReadLe16(&reply[10]), reply[9], reply[8]);
    if (withText) {
        const std::size_t n = strnlen(reinterpret_cast<const char*>(&reply[12]), reply.size() - 12);
        std::memcpy(v.Text, &reply[12], n);
        v.Text[n] = '\0';
    }
}

std::int32_t fpgaCapability(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* capability)
{
    CommandReply reply{};
    if (const std::int32_t result = SendCameraCommand(idLo, idHi, 10, 0, 0, 0, 1000, reply); result != 0) {
        return MapDriverResult(result);
    }
    if (reply[0] != 10 || reply[1] != 0) {
        return 1;
    }
    *capability = reply[2] > 3 ? (reply[4] >> 3) & 3 : 1;
    return 0;
}

std::int32_t readBlock(std::uint32_t idLo, std::uint32_t idHi, std::vector<std::uint8_t>& block, std::int32_t area,
                       std::int32_t subArea)
{
    std::uint64_t position = 0;
    return MapDriverResult(ambr::ReadDataFromCamera(idLo, idHi, static_cast<std::uint32_t>(block.size()),
                                                    block.data(), area, subArea, &position, 5000));
}

std::int32_t fpgaVersion(std::uint32_t idLo, std::uint32_t idHi, std::int32_t kind, LumxVersion& v)
{
    std::int32_t capability = 0;
    if (const std::int32_t result = fpgaCapability(idLo, idHi, &capability); result != 0) {
        return result;
    }
    if (kind == 1 && (capability & 1) == 0) {
        return 34;
    }
    if (kind == 3 && (capability & 2) == 0) {
        return 35;
    }
    CommandReply reply{};
    if (const std::int32_t result = versionReply(idLo, idHi, 1, reply); result != 0) {
        return result;
    }
    const std::uint8_t state = reply[2];
    if ((state & 0x7F) == 1) {
        return 24;
    }
    if ((state & 0x80) == 0) {
        return 33;
    }
    if ((state & 0x7F) != 2) {
        return 23;
    }
    fromReply(reply, true, v);
    return 0;
}

std::int32_t shadingVersion(std::uint32_t idLo, std::uint32_t idHi, LumxVersion& v)
{
    std::vector<std::uint8_t> block(262144);
    if (const std::int32_t result = readBlock(idLo, idHi, block, 6, 0); result != 0) {
        return result;
    }
    const std::uint32_t tag = ReadLe32(&block[4]);
    if (tag == kTagDesign) {
        v.Major = block[12];
        v.Minor = block[13];
        setDate(v, ReadLe16(&block[16]), block[15], block[14]);
        return 0;
    }
    if (tag == kTagWhite) {
        v.Major = 0;
        v.Minor = 1;
        setStampDate(v, ReadLe32(&block[88]));
        return 0;
    }
    return 1;
}

std::int32_t linearityVersion(std::uint32_t idLo, std::uint32_t idHi, LumxVersion& v)
{
    std::vector<std::uint8_t> block(10000);
    if (const std::int32_t result = readBlock(idLo, idHi, block, 5, 6); result != 0) {
        return result;
    }
    if (ReadLe32(&block[4]) != kTagLinearity) {
        return 1;
    }
    v.Major = block[12];
    v.Minor = block[13];
    setDate(v, ReadLe16(&block[30]), block[29], block[28]);
    return 0;
}

std::int32_t versionAreaVersion(std::uint32_t idLo, std::uint32_t idHi, LumxVersion& v)
{
    CommandReply reply{};
    if (SendCameraCommand(idLo, idHi, 37, 0, 86, 0, 1000, reply) != 0) {
        return 7;
    }
    const std::uint32_t size = ReadLe32(&reply[12]);
    // The size comes from the camera: bounded before anything is allocated.
    if (size == 0 || size > kMaxVersionAreaBytes) {
        return 7;
    }
    std::vector<std::uint8_t> block(size);
    if (const std::int32_t result = readBlock(idLo, idHi, block, 86, 0); result != 0) {
        return result;
    }
    if (size < 16 || ReadLe16(&block[0]) != kTagVersionArea) {
        return 1;
    }
    v.Major = block[8] != 0 ? block[8] : block[9];
    v.Minor = block[10] != 0 ? block[10] : block[11];
    setStampDate(v, ReadLe32(&block[12]));
    return 0;
}

}  // namespace

std::int32_t ReadCameraVersion(std::uint32_t idLo, std::uint32_t idHi, std::int32_t kind, LumxVersion* version)
{
    if (!version) {
        return 2;
    }
    LumxVersion v{};
    std::int32_t result = 0;
    switch (kind) {
    case 0:
    case 2: {
        CommandReply reply{};
        result = versionReply(idLo, idHi, static_cast<std::uint8_t>(kind), reply);
        if (result == 0) {
            fromReply(reply, true, v);
        }
        break;
    }
    case 1:
    case 3:
        result = fpgaVersion(idLo, idHi, kind, v);
        break;
    case 4: {
        static_assert(sizeof(AmbrVersion) == sizeof(LumxVersion));
        AmbrVersion driver{};
        result = MapDriverResult(ambr::Get1394DriverVersion(idLo, idHi, &driver));
        if (result == 0) {
            std::memcpy(&v, &driver, sizeof(v));
        }
        break;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 13: {
        constexpr std::uint8_t kSelectors[] = {4, 3, 5, 6, 0, 0, 0, 7};
        CommandReply reply{};
        result = versionReply(idLo, idHi, kSelectors[kind - 6], reply);
        if (result == 0) {
            fromReply(reply, false, v);
        }
        break;
    }
    case 10:
        result = shadingVersion(idLo, idHi, v);
        break;
    case 11:
        result = linearityVersion(idLo, idHi, v);
        break;
    case 12:
        result = versionAreaVersion(idLo, idHi, v);
        break;
    default:
        return 2;
    }
    if (result == 0) {
        *version = v;
    }
    return result;
}

}  // namespace vyk::lumbrix
