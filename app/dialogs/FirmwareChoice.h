#pragma once

// How the firmware question was answered.
struct FirmwareChoice {
    bool update = false;
    bool dontAskAgain = false;
};
