#pragma once

#include "app/shell/CmdProcRecords.h"

#include <array>
#include <cstdint>
#include <string>

class VykCmdProcIF;

// The Text Stamp page without its widgets: display copies of the ten stamps, the font, the
// colour and the master switch, each change handed to the command processor at once, and the
// rules for the master box, the save button and the font text.
class TextStampPresenter {
public:
    static constexpr int kCount = 10;

    explicit TextStampPresenter(VykCmdProcIF* cmdProc);

    // Takes every value from the command processor.
    void Refresh();

    void OnText(int index, const std::string& text);
    void OnPosition(int index, int position);
    void OnShown(int index, bool shown);
    void OnMaster(bool on);
    void OnColor(std::uint32_t color);
    void OnFont(const VykLogFont& font);
    // "Save overlay with image ...": merges and saves through the measurement page.
    void OnSave();

    // The master box: enabled while a stamp is shown.
    bool MasterEnabled() const;
    // The save button: a stamp shown, the switch on and live not running.
    bool SaveEnabled() const;
    // "<face>, <points>pt." with ", bold" and ", italic"; `dpi` of the page's display.
    std::string FontText(int dpi) const;

    const std::string& Text(int index) const { return texts_[static_cast<std::size_t>(index)]; }
    int Position(int index) const { return positions_[static_cast<std::size_t>(index)]; }
    bool Shown(int index) const { return shown_[static_cast<std::size_t>(index)]; }
    bool Master() const { return master_; }
    std::uint32_t Color() const { return color_; }
    const VykLogFont& Font() const { return font_; }

private:
    VykCmdProcIF* cmdProc_;
    std::array<std::string, kCount> texts_;
    std::array<int, kCount> positions_ = {};
    std::array<bool, kCount> shown_ = {};
    bool master_ = false;
    std::uint32_t color_ = 0;
    VykLogFont font_;
};
