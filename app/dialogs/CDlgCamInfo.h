#pragma once

class QWidget;

// Stands in for the camera information dialog until it is built: running it records the call
// and answers with `answer`.
class CDlgCamInfo {
public:
    explicit CDlgCamInfo(QWidget* parent = nullptr);

    // IDOK (1) or IDCANCEL (2), as set in `answer`.
    int DoModal();

    static inline int answer = 1;
};
