#pragma once

#include "app/dialogs/ScanCalibState.h"
#include "app/util/WaitCursor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VykCmdProcIF;

// The scanner-calibration dialog without its window: the four scan rows (2x2, 3x3, 4x4, 6x6;
// kinds 1, 2, 4, 8), the state machine of the preview and run forms, and the texts it shows.
// The owner page is told of the preview's Start, Cancel and Done through `postToOwner`.
class ScanCalibPresenter {
public:
    static constexpr int kRows = 4;
    static constexpr unsigned kKinds[kRows] = {1, 2, 4, 8};

    struct Row {
        bool calibrate = false;
        bool calibrateEnabled = false;
        std::string date;
        std::string time;
    };

    // What the window shows, as UpdateDisplay leaves it.
    struct View {
        std::string status;
        std::array<bool, kRows> calibrateEnabled = {};
        std::array<bool, kRows> calibrate = {};
        std::array<std::string, kRows> result;
        std::array<std::string, kRows> lastUpdated;
        std::array<std::string, kRows> currentlyUsed;
        std::array<bool, kRows> apply = {};
        std::array<bool, kRows> applyEnabled = {};
        std::array<bool, kRows> reset = {};
        std::array<bool, kRows> resetEnabled = {};
        std::array<bool, kRows> rowShown = {true, true, true, true};
        bool start = true;
        bool cancel = true;
        bool done = false;
        // The cycle box: shown only with "Show calibration steps".
        bool cycleShown = false;
        std::string cycleGroup;
        std::string cycleX;
        std::string cycleY;
        std::string cycleThreshold;
    };

    // How a button ends the dialog.
    enum class Close { Stay, Ok, Cancel };

    ScanCalibPresenter(VykCmdProcIF* cmdProc, ScanCalibState& state);
    ~ScanCalibPresenter();

    // The cycle box shows with the preferences' "Show calibration steps" option.
    void OnInitDialog();
    // WM_SCANCALIB_START from the worker: the kind about to be calibrated.
    void OnKindStarted(std::intptr_t kind);
    // WM_SCANCALIB_STEP: `deviations` are the cycle's x and y deviation, or null.
    void OnProgress(std::intptr_t wParam, const double* deviations);
    // A Calibrate box ticked or cleared.
    void OnCalibrate(int row, bool on);
    // Start reads the Calibrate boxes as they are ticked.
    void OnStart();
    void OnApply(int row);
    void OnReset(int row);
    // The worker finished scan mode `kind`.
    void CalibDone(bool success, int kind);
    Close OnDone();
    Close OnCancel();

    void UpdateDisplay();
    const View& Display() const { return view_; }
    const Row& RowOf(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int CurrentKind() const { return currentKind_; }

    std::function<void(unsigned msg)> postToOwner;

private:
    ScanCalibRecord::ShotMode& Mode(int row) { return state_.calib.modes[row]; }
    int RowOfKind(int kind) const;
    bool StoreCalibTime(int row);
    void ChoiceChanged();
    void SetStatus(int id);

    VykCmdProcIF* cmdProc_;
    ScanCalibState& state_;
    std::array<Row, kRows> rows_;
    View view_;
    int currentKind_ = 0;
    bool anyValid_ = false;
    std::string shotName_;
    std::string cycleText_;
    std::unique_ptr<WaitCursor> wait_;
};
