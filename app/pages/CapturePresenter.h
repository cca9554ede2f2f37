#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VykCmdProcIF;

// The Settings page's fields that the command processor and the main frame reach directly.
struct CapturePageFields {
    // The folder text last applied to the folder list.
    std::string folderText;
    // A folder typed into the folder field and not applied yet.
    bool folderChanged = false;
    // "Auto Save".
    bool autoSave = true;
    // The focus of the folder and the name field: the frame keeps its keys off them.
    bool editHasFocus[2] = {false, false};
};

// An editable drop-down list: its entries, the selected one (-1 none) and the text its field shows.
struct EditList {
    std::vector<std::string> entries;
    int selection = -1;
    std::string text;
};

// What the Settings page shows, as its presenter computed it.
struct CaptureView {
    bool twainMode = false;
    std::vector<std::string> formats;
    int format = -1;
    std::vector<std::string> sessionImages;
    int sessionSelection = -1;
    bool sessionEnabled = false;
    std::vector<std::string> captureRes;
    std::vector<std::string> liveRes;
    int captureSelection = -1;
    int liveSelection = -1;
    EditList folders;
    EditList names;
    int nextIndex = 0;
    bool closeTwain = true;
    bool showAfterCapture = false;
    bool fitToWindow = false;
    // "Prompt when overwriting image": shown only while a capture-done choice is remembered.
    bool promptShown = false;
    bool promptChecked = false;
    // The format list, the capture resolution list and (with images) the session list are
    // enabled only outside the fluorescence scene capture.
    bool sceneCaptureOff = true;
};

// The result of the mirror-and-rotate dialog as the page applies it.
struct MirrotateResult {
    bool accepted = false;
    bool allowed = false;
    int mirror = 0;
    int rotation = 0;
    int orientationAtOpen = 0;
};

// The Settings page's rules without its window: the resolution lists, the capture folder
// (typed, chosen, browsed, created one level deep), the image name root with its refused
// characters, the format list, the capture options, the session images and the orientation.
// A typed folder or name is applied when its field loses the focus or on the page's commit
// message, never on each keystroke.
class CapturePresenter {
public:
    // The folder browser: its title in, the chosen folder out (empty when cancelled).
    using FolderBrowser = std::function<std::string(const std::string& title)>;
    using MirrotateRunner = std::function<MirrotateResult()>;

    CapturePresenter(VykCmdProcIF* cmdProc, CapturePageFields& fields) : cmdProc_(cmdProc), fields_(fields) {}

    const CaptureView& View() const { return view_; }

    void OnInitDialog();
    void OnNewData();
    void UpdateResmodeLists();

    void OnCaptureRes(int index);
    void OnLiveRes(int index);

    void OnFolderTyped(const std::string& text);
    void OnFolderHighlighted(int index);
    void OnFolderSelected(int index);
    void OnFolderKillFocus();
    void OnBrowseFolder(const FolderBrowser& browse);

    void OnNameTyped(const std::string& text);
    void OnNameHighlighted(int index);
    void OnNameSelected(int index);
    void OnNameKillFocus();

    // The page's commit message: typed folder, typed name, chosen folder, chosen name.
    void OnCommitEdits();

    void OnSessionImage(int index);
    void OnFormat(int index);
    void OnCloseTwain();
    void OnAutoSave();
    void OnShowAfterCapture();
    void OnFitToWindow();
    void OnPrompt(bool checked);
    void OnSetNextIndex(int nextIndex);
    void OnMirrotate(const MirrotateRunner& run);

    bool IsBrowsing() const { return browsing_; }
    bool IsFolderChosen() const { return folderChosen_; }
    bool IsNameChosen() const { return nameChosen_; }

    // True when the name root holds a character that file names must not carry.
    static bool HasRefusedCharacter(std::string_view root);

private:
    void RefreshFolders();
    void SelectOrInsert(EditList& list, const std::string& text) const;
    bool ApplyTypedFolder();

    VykCmdProcIF* cmdProc_;
    CapturePageFields& fields_;
    CaptureView view_;
    std::string nameText_;
    int rememberedChoice_ = 0;
    bool folderChosen_ = false;
    bool nameTyped_ = false;
    bool nameChosen_ = false;
    int folderHighlight_ = -1;
    int nameHighlight_ = -1;
    bool browsing_ = false;
};
