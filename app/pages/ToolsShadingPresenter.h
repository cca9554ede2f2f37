#pragma once

#include <string>
#include <vector>

class VykCmdProcIF;

// The Tools page's shading group without its widgets: the black (kind 0) and white (kind 1)
// reference lists with their selections, the two "Active" boxes and the text of the two "Info"
// buttons. Every value lives in the command processor and the camera; the refresh reads them
// back after each change.
class ToolsShadingPresenter {
public:
    static constexpr const char* kVoid = "<void>";

    explicit ToolsShadingPresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    // Drops a reference whose file is gone (no camera: both), then fills both lists.
    void Refresh();
    // Item `item` of list `kind` was chosen.
    void Select(int kind, int item);
    // The "Active" box of `kind` was clicked.
    void ToggleActive(int kind);
    // "date / time" of the camera's reference of `kind`, or 844.
    std::string InfoText(int kind);

    // The stored reference file names of each kind, as the shading dialog reads them.
    std::vector<std::string> names[2];
    // The combo boxes' items ("<void>" first while no reference is chosen) and selections.
    std::vector<std::string> items[2];
    int selection[2] = {-1, -1};
    bool active[2] = {};
    bool activeEnabled[2] = {};

private:
    void FillList(int kind);
    // Shows 587 when live or capture runs in a mode without shading.
    void CheckResolution();
    std::string CurrentName(int kind);
    void SetName(int kind, const std::string& name);

    VykCmdProcIF* cmdProc_;
};
