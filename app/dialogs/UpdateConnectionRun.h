#pragma once

#include <functional>

class VykCmdProcIF;

// How the command processor runs the connection update dialog: the window layer installs the
// dialog; without it the dialog's rules run without a window and unattended. Answers IDOK (1)
// or IDCANCEL (2).
using UpdateConnectionRunner = std::function<int(VykCmdProcIF* cmdProc, int mode)>;
void SetUpdateConnectionRunner(UpdateConnectionRunner runner);
int RunUpdateConnection(VykCmdProcIF* cmdProc, int mode);
