#pragma once

#include "app/shell/FluorChannel.h"

#include <array>
#include <string>

// The Fluorescence page's channel state and its open project: what the session file
// "info.flp" records and restores.
struct FluorProject {
    static constexpr int kChannels = 5;

    std::array<FluorChannel, kChannels> channels;
    // -1 when no channel is the RGB channel.
    int rgbIndex = -1;
    // The RGB channel's image is built from this reference image when useReference is set.
    bool useReference = false;
    std::string referencePath;
    std::string projectName;
    // Next number of a saved image's name.
    int runningNumber = 0;
    // Ends with '/'; empty while no project is open.
    std::string folder;

    bool IsRgbChannel(int channel) const { return rgbIndex >= 0 && channel == rgbIndex; }
};
