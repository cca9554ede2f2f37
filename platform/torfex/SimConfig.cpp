/*
 * Builds the simulator's set-up from INI text: versions, cameras, unplug times and scripted
 * faults. fromEnvironment fetches the text and passes it to fromText, or uses defaults() when
 * there is none. Values go through number(), so a missing or malformed entry falls back to a
 * default instead of failing the load. defaultCamera supplies both the camera used when none is
 * listed and the fallbacks for keys a listed camera leaves out.
 */
#include "platform/torfex/SimConfig.h"

#include "platform/settings/IniSettings.h"
#include "platform/simulation/ConfigFile.h"
#include "platform/torfex/Functions.h"

#include <charconv>
#include <strings.h>

namespace vyk::torfex {

namespace {

constexpr std::string_view kCameraSection = "torfex.camera";

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A decimal number, or a hexadecimal one after "0x"; the fallback when there is none.
std::uint32_t number(const platform::IniSettings& ini, std::string_view section, std::string_view key,
                     std::uint32_t fallback)
{
    // The whole text must be a number that fits 32 bits. "0x1F" gives 31, while "12ab", "-1" and a
    // bare "0x" all give the fallback.
    const auto text = ini.value(section, key);
    if (!text) {
        return fallback;
    }
    std::string_view digits = *text;
    int base = 10;
    if (startsWithNoCase(digits, "0x")) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return ec == std::errc{} && end == digits.data() + digits.size() && !digits.empty() ? value : fallback;
}

}  // namespace

TorFexSimCamera SimConfig::defaultCamera()
{
    TorFexSimCamera camera{};
    camera.UnitId = 0x00012345;
    camera.ProductId = 0xC001;  // a colour camera
    camera.FirmwareMajor = 2;
    camera.FirmwareMinor = 5;
    // Three values packed into one word, 0x071541: 7 above bit 16, 21 in bits 8 to 15 and the
    // letter in the low byte.
    camera.Production = (7u << 16) | (21u << 8) | 'A';
    return camera;
}

SimConfig SimConfig::defaults()
{
    SimConfig config;
    config.cameras.push_back(defaultCamera());
    return config;
}

SimConfig SimConfig::fromText(std::string_view iniText)
{
    platform::IniSettings ini;
    ini.parse(iniText);
    SimConfig config;
    config.shortfall = number(ini, "torfex", "shortfall", 0);
    // The member's own initial value is the fallback, so an absent key leaves it as it was.
    config.libraryVersion = number(ini, "torfex", "libraryversion", config.libraryVersion);
    config.driverVersion = number(ini, "torfex", "driverversion", config.driverVersion);
    for (const std::string& section : ini.sections()) {
        // Only the start of the name is compared, so "torfex.camera1" and "Torfex.Camera.left"
        // each add a camera, in the order sections() lists them.
        if (!startsWithNoCase(section, kCameraSection)) {
            continue;
        }
        const TorFexSimCamera fallback = defaultCamera();
        TorFexSimCamera camera{};
        camera.UnitId = number(ini, section, "unit", fallback.UnitId);
        // The narrower fields keep only the low bits of what was read.
        camera.ProductId = static_cast<std::uint16_t>(number(ini, section, "product", fallback.ProductId));
        camera.SensorCode = static_cast<std::uint16_t>(number(ini, section, "sensor", 0));
        camera.FirmwareMajor = static_cast<std::uint8_t>(number(ini, section, "firmwaremajor", fallback.FirmwareMajor));
        camera.FirmwareMinor = static_cast<std::uint8_t>(number(ini, section, "firmwareminor", fallback.FirmwareMinor));
        camera.StateWord = number(ini, section, "state", 0);
        camera.Production = number(ini, section, "production", fallback.Production);
        config.cameras.push_back(camera);
        // Without a positive unplug time no entry is made and a replug time is not even read. A
        // replug time that is absent is stored as 0.
        if (const std::uint32_t unplug = number(ini, section, "unplug_after_ms", 0); unplug > 0) {
            config.plugTimes.push_back({camera.UnitId, unplug, number(ini, section, "replug_after_ms", 0)});
        }
    }
    // The nocameras key counts only when no camera section was found; a nonzero value then leaves
    // the list empty.
    if (config.cameras.empty() && !ini.integer("torfex", "nocameras", 0)) {
        config.cameras.push_back(defaultCamera());
    }
    // The key is looked up again just as the file spells it, call number included. A key with ".2"
    // and the value 5 makes the function's second call report error 5; a value that is not a
    // number reports TORFEX_ERR_BUSY.
    for (const simulation::FaultKey& fault : simulation::faultKeys(ini, "torfex.faults", functionByName)) {
        config.faults.push_back(Fault{fault.function, fault.nth, number(ini, "torfex.faults", fault.key, TORFEX_ERR_BUSY)});
    }
    return config;
}

SimConfig SimConfig::fromEnvironment()
{
    const auto text = simulation::configurationText();
    return text ? fromText(*text) : defaults();
}

}  // namespace vyk::torfex
