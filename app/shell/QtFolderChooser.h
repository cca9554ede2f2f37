#pragma once

// Installs the folder chooser of the dialog interface: Qt's folder dialog, asked after the
// splash screen is closed. With `traceOnly` nothing is shown and nothing is chosen (unattended
// runs).
void InstallQtFolderChooser(bool traceOnly);
