#pragma once

// The question whether to update the connected camera's firmware. Stand-in until the real dialog
// code is built: DoModal records the question and answers the settable choice.
class CDlgUpdateFirmware {
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    int DoModal();

    int answer = IDCANCEL;
    int rememberChecked = 0;
};
