#pragma once

#include "app/dialogs/FluorGalleryChannels.h"
#include "app/image/VykImg.h"
#include "tests/app/pages/PageCmdProc.h"

#include <cstdint>

// A command processor that keeps the image it was last asked to show.
class GalleryCmdProc : public PageCmdProc {
public:
    bool ShowImage(VykImg* image, bool) override
    {
        shown = image;
        return true;
    }
    VykImg* shown = nullptr;
};

// The Fluorescence page's side of the channel entries: five channels, 0 and 2 coloured, 1 grey
// (no colour); what the entries tell it is counted or kept.
class ChannelOwner : public FluorGalleryOwner {
public:
    const VykImg* ChannelImage(int channel) override { return images[channel].IsValid() ? &images[channel] : nullptr; }
    std::uint32_t ChannelColour(int channel) override { return colours[channel]; }
    unsigned ChannelEmission(int channel) override { return 400 + 10 * channel; }
    void SetModified() override { ++modified; }
    void ClearModified() override { modified = 0; }
    void UpdateMergeButton() override {}
    void EnableShiftReset(bool on) override { resetEnabled = on; }
    void OnSelectPic(int index) override { selected = index; }

    VykImg images[5];
    std::uint32_t colours[5] = {0x0000FF, 0, 0x00FF00, 0xFF0000, 0xFFFFFF};
    int modified = 0;
    bool resetEnabled = false;
    int selected = -1;
};
