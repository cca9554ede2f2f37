#pragma once

// The sensor window of a crop: the relative crop rectangle (fractions 0..1) turned to the sensor
// by the orientation code, scaled to the driver image of width x height and cut to the steps of
// the mode (4, or 10 vertically for the modes 47 and 48), at least 100 pixels and inside the
// image. Driver-route cameras take even positions and sizes.
struct AcquisitionWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const AcquisitionWindow&) const = default;
};

struct RelativeRect {
    double left = 0;
    double right = 1;
    double top = 0;
    double bottom = 1;
};

// The crop rectangle as the sensor sees it under orientation code 0..7.
RelativeRect TurnToSensor(const RelativeRect& crop, int code);
AcquisitionWindow CropWindow(const RelativeRect& crop, int code, int width, int height, int mode, bool driverRoute);
// Left and top rounded down, width and height rounded up to even numbers.
AcquisitionWindow EvenWindow(AcquisitionWindow window);
