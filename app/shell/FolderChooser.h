#pragma once

#include <functional>
#include <string>

// The folder chooser behind the dialog interface: the application installs one on Qt's file
// dialog, which closes the splash screen before it asks; without one (and in tests that
// install none) nothing is chosen.
using FolderChooser = std::function<std::string(const std::string& title)>;

void SetFolderChooser(FolderChooser chooser);
// The chosen folder, empty when the user cancelled.
std::string ChooseFolder(const std::string& title);
