#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// Stands in for the automatic-white-balance calibration dialog until it is built: running it
// records the call and answers with `answer` after `whileOpen` ran (tests calibrate there).
// While it runs, `sInstance` is the open dialog and takes the balance results (ShowStep).
class CDlgAutoWhiteCalib {
public:
    explicit CDlgAutoWhiteCalib(QWidget* parent = nullptr);
    ~CDlgAutoWhiteCalib();
    CDlgAutoWhiteCalib(const CDlgAutoWhiteCalib&) = delete;
    CDlgAutoWhiteCalib& operator=(const CDlgAutoWhiteCalib&) = delete;

    // IDOK (1) or IDCANCEL (2), as set in `answer`.
    int DoModal();
    // A WM_AWB_DONE result that arrived while the dialog is open.
    void ShowStep(intptr_t wParam, intptr_t lParam);

    static inline CDlgAutoWhiteCalib* sInstance = nullptr;
    static inline int answer = 2;
    static inline std::function<void()> whileOpen;
};
