#pragma once

#include "app/image/VykImg.h"
#include "app/pages/DeptarisSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VykCmdProcIF;

// What the focus-stacking page shows.
struct DeptarisView {
    bool startEnabled = true;
    bool doneEnabled = false;
    bool saveEnabled = false;
    bool configurationEnabled = true;
    std::string statusText;
    // 0x00BBGGRR.
    std::uint32_t lampColour = 64250;
    // Label 4081 and edit 4079.
    std::string nameLabel;
    std::string nameText;
    bool nameReadOnly = false;
    // 2370, 4090, 4089, 4088 and 2199.
    bool sessionControlsEnabled = false;
    std::vector<std::string> images;
    int imageSelection = -1;
    bool previousEnabled = false;
    bool nextEnabled = false;
    std::vector<std::string> results;
    int resultSelection = -1;
    bool cutBorder = false;
    // 2360 checked for mode 1, 2361 otherwise.
    bool captureRadio = true;
};

// The focus-stacking page's rules without its window: the session start with its camera and
// format checks, the session folder below the capture folder, each captured or loaded image
// added and the sharp image computed into image buffer 6, saving into the original folder,
// undo, the end with its offer to save, the status and the checks the command processor and
// the gallery ask for. GUI thread only; the computation runs synchronously.
class DeptarisPresenter {
public:
    enum State : int { kNoSession = 0, kReady = 1, kWorking = 2 };
    enum Mode : int { kNotChosen = 0, kCapture = 1, kLoad = 2 };
    enum Action : int { kCaptureAction = 1, kLoadAction = 2 };

    explicit DeptarisPresenter(VykCmdProcIF* cmdProc, const DeptarisCalls& calls = DeptarisCalls());
    ~DeptarisPresenter();
    DeptarisPresenter(const DeptarisPresenter&) = delete;
    DeptarisPresenter& operator=(const DeptarisPresenter&) = delete;

    const DeptarisView& View() const { return view_; }
    DeptarisSession* Session() const { return session_.get(); }
    int ImageCount() const { return session_ ? session_->ImageCount() : 0; }
    // Registered with each session that starts.
    void SetProgressBar(DeptarisProgressBar* bar) { progressBar_ = bar; }

    // "Start": the camera's resolution pair and the file format are checked first.
    void OnStart();
    bool StartSession();
    // Ends a running session, offering to save an unsaved result; false when the user kept it
    // (Cancel, or a save that failed).
    bool EndSession();
    void OnSave();
    void OnUndo();
    int CheckAction(int type, const std::string& path);
    bool IsSessionImage(const std::string& path);
    bool IsResultImage(const std::string& path) const;
    intptr_t OnCaptureDone(int outcome, const std::string& file);
    intptr_t OnLoadDone(const std::string& file);
    intptr_t SyncSessionMode(int inside);
    void UpdateControls();
    void UpdateStatus();
    int GetStatusTextId(int type);

    void OnSelectImage(int index);
    void OnSelectResult(int index);
    void OnPreviousImage();
    void OnNextImage();
    void OnSelectPreset(int index);
    void OnStatusColor(int index);
    void OnCutBorder(bool on);
    void OnMode(int mode);
    // The typed base names; a session base name with a character that cannot be part of a
    // folder name is refused (text 680) and the old one stays. False when refused.
    bool OnSessionBaseName(const std::string& text);
    void OnResultBaseName(const std::string& text);
    static bool HasRefusedCharacter(std::string_view name);

    // The page's own session data the command processor and the tests read.
    int state = kNoSession;
    int mode = kNotChosen;
    bool unsaved = false;
    std::string sessionName;
    std::string targetPath;
    std::vector<std::string> resultFiles;

private:
    bool CreateSessionFolder();
    // Deletes those of `images` that lie in the session folder, then the folder when this
    // session made it.
    void ClearFolder(const std::vector<std::string>& images);
    bool ComputeResult();
    void ShowResult(VykImg* target);
    bool SaveResult(VykImg& image);
    void RefreshImageList(bool all);
    void RefreshResultList(bool all);
    void RepaintImageWindow();
    std::string SessionFolder() const;

    VykCmdProcIF* cmdProc_;
    DeptarisCalls calls_;
    DeptarisProgressBar* progressBar_ = nullptr;
    std::unique_ptr<DeptarisSession> session_;
    VykImg lastGood_;
    DeptarisView view_;
    bool detailCapture_ = false;
    bool busy_ = false;
    bool savedDisplay_ = false;
    // Whether this session made its folder: only then is the folder removed at the end.
    bool createdFolder_ = false;
};
