#pragma once

class VykApp;

// The dialogs the program's layers ask for through their installable hooks: the offer of an
// older installation's data, the connection update and the firmware question. Attended, each
// waits for the user's answer; unattended, none is shown where it would wait (the offer is
// declined, a connection failure works on without camera, the camera list keeps the active
// camera, the firmware question answers "later" without remembering it).
void InstallProgramDialogs(VykApp& app, bool unattended);
