#pragma once

// The plain callbacks the camera layer hands to the camera access library. They run on the
// library's threads (or on the caller's, where the library calls back at once) and only log,
// call the command processor's thread-safe entry points, ask the prompt, or post messages.

#include <cstdint>

struct puxImg;

struct VykCamCB {
    // Event callback of LUMX_Init; `user` is the camera controller (VykCamCtrl).
    static void callback_init(int32_t status, intptr_t user, int32_t word1, int32_t word2, uint32_t idLo,
                              uint32_t idHi);
    // Connect and open callback of LUMX_ConnectCamera and LUMX_OpenCamera: shows the first two
    // values in a message box on the GUI thread and does not wait for it.
    static int32_t callback_open(int32_t value1, intptr_t value2, int32_t value3);
    // Firmware-download progress of LUMX_Update_Firmware; `user` is the progress target (a
    // QObject that receives application messages) or 0.
    static int32_t callback_download(int32_t done, int32_t total, int32_t error, intptr_t user);
    // Piezo-calibration progress of LUMX_PiezoCalibrationStep; `user` is the scanner camera. A
    // non-zero result asks the library to stop the step.
    static int32_t callback_scancalib(int32_t phase, int32_t step, int32_t count, intptr_t user);

    // Event callback of puxInit2; `user` is the driver wrapper (CPuxCtrl). Keeps the two values,
    // posts camera arrival (2) and removal (3) to the main frame.
    static void callback_pux(int32_t event, intptr_t user, uint32_t value1, uint32_t value2);
    // Completion procedure of the wrapper's acquisitions: stamps and forwards completed images.
    static int32_t callback_pux_image(int32_t status, puxImg* image, intptr_t user);
    // Step callback of puxStartAWB: reports the step's result; 0 stops the balance.
    static int32_t callback_pux_progress(uint32_t step, uint32_t maxSteps, double* values, uint32_t quality,
                                         int32_t result, void* context);
};
