#pragma once

#include "app/dialogs/FirmwareChoice.h"

#include <functional>

// How the camera controller asks whether to update a camera's firmware: the program installs
// its dialog; without one (a run without windows or unattended) the answer is "later", and the
// question comes again next time.
using FirmwareQuestion = std::function<FirmwareChoice()>;
void SetFirmwareQuestion(FirmwareQuestion question);
FirmwareChoice AskFirmwareUpdate();
