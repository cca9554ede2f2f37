#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VykCmdProcIF;

// The Tools page's user-profile group without its widgets: the list "<myLast>", the named
// profiles of the shared data folder and "<default>", the switch to a chosen entry, "Save as
// ..." and "Delete ...". The dialogs it runs are seams the page fills.
class ToolsProfilePresenter {
public:
    // "Switch to 'myLast'": the choice (0 load it, 1 keep the current settings); none on Cancel.
    using AskUseLast = std::function<std::optional<int>()>;
    // The name prompt with its proposal and the existing names; none on Cancel.
    using AskName = std::function<std::optional<std::string>(const std::string& proposal,
                                                             const std::vector<std::string>& existing)>;
    // The delete dialog over the shared data folder.
    using RunDelete = std::function<void(const std::string& folder)>;

    explicit ToolsProfilePresenter(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    void SetDialogs(AskUseLast useLast, AskName name, RunDelete remove);

    // Fills the list and selects the current profile; refills the status bar's list.
    void Fill();
    void Select(int item);
    // The name "Save as ..." proposes.
    std::string Proposal() const;
    void SaveAs();
    void Delete();

    std::vector<std::string> names;
    std::vector<std::string> items;
    int selection = 0;
    int defaultIndex = 1;

private:
    VykCmdProcIF* cmdProc_;
    AskUseLast askUseLast_;
    AskName askName_;
    RunDelete runDelete_;
};
