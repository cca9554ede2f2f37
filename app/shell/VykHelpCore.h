#pragma once

#include <string>

class HelpToolsIF;
class VykCmdProcIF;

// The texts of the help box ("About"), filled from the command processor.
struct HelpBoxTexts {
    std::string caption;
    // Texts 2128 (product and version), 2129 (title suffix and title) and 4051 (build).
    std::string product;
    std::string title;
    std::string build;
};

// The help box's decisions without a window: its texts and the opening of the manual, with the
// questions, the help-tools dialog and the viewer start in their order.
class VykHelpCore {
public:
    VykHelpCore(VykCmdProcIF& cmdProc, HelpToolsIF& tools) : cmdProc_(cmdProc), tools_(tools) {}

    // The texts for a dialog whose template caption is `caption`; takes the viewer and
    // manual paths (the default manual when the current language's cannot be read).
    HelpBoxTexts InitDialog(const std::string& caption);
    // "Software-manual": opens the manual, asking for other paths when that fails.
    void OnBtnClickedHelp();

    const std::string& ViewerPath() const { return viewer_; }
    const std::string& DocumentPath() const { return document_; }

private:
    // Runs the help-tools dialog; false when it was not confirmed or left the document empty.
    bool AskForTools();
    void StorePaths();

    VykCmdProcIF& cmdProc_;
    HelpToolsIF& tools_;
    std::string viewer_;
    std::string document_;
};

// The message for a viewer that could not be started, by error number; empty for numbers
// that show none.
std::string ViewerStartErrorText(int error);
