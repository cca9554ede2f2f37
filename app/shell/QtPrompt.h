#pragma once

// Installs the prompt of the user-prompt seam: a Qt message box on the GUI thread. A box asked
// for on another thread is shown on the GUI thread; the asking thread waits only when it needs
// the answer. With `traceOnly` nothing is shown and every box answers OK (unattended runs).
// Either way the text is traced on the debugger output as "message box: <text>\n".
void InstallQtPrompt(bool traceOnly);
