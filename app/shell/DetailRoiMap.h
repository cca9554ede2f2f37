#pragma once

#include "app/util/WinRect.h"

// What the mapping of the focus window to the sensor reads.
struct DetailRoiInput {
    // The active camera's sensor size, and whether it is camera type 14 or a driver-route camera.
    int cameraWidth = 0;
    int cameraHeight = 0;
    bool typeC9 = false;
    bool driverRoute = false;
    // The image the image window shows: width, height and border.
    int imageWidth = 0;
    int imageHeight = 0;
    int border = 0;
    // The detail window's client size; none without the window.
    bool detailWindow = false;
    int clientWidth = 0;
    int clientHeight = 0;
    bool magnified = false;
    // The colour-mode word and its orientation index 0 ... 7.
    unsigned colorMode = 16;
    int orientation = 0;
    // The focus window's centre as fractions of the image.
    double centreX = 0;
    double centreY = 0;
    // The focus window as the image window holds it (image pixels).
    WinRect focus;
};

struct DetailRoiResult {
    // The focus window the image window is to take; set only with a detail window.
    bool focusSet = false;
    WinRect focus;
    // The sensor rectangle the camera reads out.
    WinRect sensor;
};

// The part of the shown image that the detail window magnifies, as a sensor rectangle. A focus
// window that would start left of or above the image starts at 0 (the image window cannot copy
// a block that reaches outside the image); the sensor rectangle likewise keeps its size at the
// sensor's edges.
DetailRoiResult MapDetailRoi(const DetailRoiInput& in);
