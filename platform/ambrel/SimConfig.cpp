#include "platform/ambrel/SimConfig.h"

#include "platform/settings/IniSettings.h"
#include "platform/simulation/ConfigFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <strings.h>

namespace vyk::ambrel {

namespace {

constexpr std::array<const char*, AMBR_FN_COUNT> kFunctionNames = {
    "Ambr_Init", "Ambr_Exit", "Ambr_CanHandle", "Ambr_GetVersion", "Ambr_FindCameras",
    "Ambr_ConnectCamera", "Ambr_ConnectLoader", "Ambr_GetCameraVersion", "Ambr_Get1394DriverVersion",
    "Ambr_DisconnectCamera", "Ambr_GetFPGAStatus", "Ambr_GetFPGALoadCapabilities", "Ambr_OperateCommand",
    "Ambr_SendCommands", "Ambr_WriteDataToCamera", "Ambr_ReadDataFromCamera", "Ambr_ConfigureFrameInterim",
    "Ambr_ConfigureFrame", "Ambr_ConfigureFrameEx", "Ambr_QueryFrame", "Ambr_OpenFrameTransfer",
    "Ambr_CloseFrameTransfer", "Ambr_StartAcquisition", "Ambr_AbortAcquisition", "Ambr_InternConfig",
    "Ambr_GetFrameTransferMode", "Ambr_Alloc_FRAME_FEATURES", "Ambr_Alloc_FRAME_SEQUENCE", "Ambr_Alloc_ACQPARA",
    "Ambr_Free", "Ambr_UnRegisterGenCB"};

// The colour camera the application knows by its model code.
constexpr std::uint32_t kDefaultVendor = 1100;
constexpr std::uint32_t kDefaultModel = 20;

SimCamera defaultCamera() { return makeDefaultCamera(makeCameraId(kDefaultVendor, kDefaultModel, 1), true); }

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

int functionByName(std::string_view name) { return simulation::functionNumber(kFunctionNames, name); }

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
    const std::string mode = ini.string("simulator", "mode", "simulator");
    config.mode = ::strcasecmp(mode.c_str(), "null") == 0 ? AMBR_SIM_MODE_NULL : AMBR_SIM_MODE_SIMULATOR;

    for (const std::string& section : ini.sections()) {
        if (!startsWith(section, "camera")) {
            continue;
        }
        const auto vendor = static_cast<std::uint32_t>(ini.integer(section, "vendor", kDefaultVendor));
        const auto model = static_cast<std::uint32_t>(ini.integer(section, "model", kDefaultModel));
        const auto unit = static_cast<std::uint32_t>(ini.integer(section, "unit", 1));
        const bool colour = ini.integer(section, "colour", 1) != 0;
        SimCamera camera = makeDefaultCamera(makeCameraId(vendor, model, unit), colour);
        camera.fpgaStatus = static_cast<std::int32_t>(ini.integer(section, "fpga", camera.fpgaStatus));
        {
            const std::vector<std::uint8_t> reply = camera.replies[{11, 0}];
            const auto byte = [&](std::string_view key, std::uint8_t fallback) {
                return static_cast<std::uint8_t>(std::clamp<std::int64_t>(ini.integer(section, key, fallback), 0, 255));
            };
            setFirmwareVersion(camera, byte("firmwaremajor", reply[4]), byte("firmwareminor", reply[5]));
        }
        if (ini.integer(section, "features", 1) == 0) {
            camera.setFeatures({});
        }
        if (const std::string variant = ini.string(section, "scanner", ""); variant.size() == 1) {
            makeScanningCamera(camera, variant[0]);
        }
        const auto milliseconds = [&](std::string_view key) {
            return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ini.integer(section, key, 0), 0, UINT32_MAX));
        };
        if (const std::uint32_t unplug = milliseconds("unplug_after_ms"); unplug > 0) {
            config.plugTimes.push_back({camera.id, colour, unplug, milliseconds("replug_after_ms")});
        }
        config.cameras.push_back(camera);
    }
    if (config.cameras.empty() && !ini.integer("simulator", "nocameras", 0)) {
        config.cameras.push_back(defaultCamera());
    }

    // "Ambr_Init = 13" scripts every call, "Ambr_Init.2 = 13" the second one.
    for (const simulation::FaultKey& fault : simulation::faultKeys(ini, "faults", functionByName)) {
        config.faults.push_back(
            Fault{fault.function, fault.nth, static_cast<std::int32_t>(ini.integer("faults", fault.key, 1))});
    }
    return config;
}

SimConfig SimConfig::fromEnvironment()
{
    const auto text = simulation::configurationText();
    return text ? fromText(*text) : defaults();
}

}  // namespace vyk::ambrel
