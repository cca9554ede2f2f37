// The focus window's mapping to the sensor rectangle the camera reads out.
#include "app/shell/DetailRoiMap.h"

#include <gtest/gtest.h>

namespace {

// A 1360 x 1024 image without border in a 300 x 200 detail window on a driver-route camera of
// the same size, the focus window centred at (0.25, 0.5).
DetailRoiInput Plain()
{
    DetailRoiInput in;
    in.cameraWidth = 1360;
    in.cameraHeight = 1024;
    in.driverRoute = true;
    in.imageWidth = 1360;
    in.imageHeight = 1024;
    in.detailWindow = true;
    in.clientWidth = 300;
    in.clientHeight = 200;
    in.centreX = 0.25;
    in.centreY = 0.5;
    return in;
}

// Camera type 14 off the driver route: a 2458 x 1842 sensor shown as a 1228 x 920 image.
DetailRoiInput TypeC9()
{
    DetailRoiInput in = Plain();
    in.typeC9 = true;
    in.driverRoute = false;
    in.cameraWidth = 2458;
    in.cameraHeight = 1842;
    in.imageWidth = 1228;
    in.imageHeight = 920;
    in.centreX = 0.5;
    in.centreY = 0.5;
    return in;
}

TEST(DetailRoiMap, SensorRectangleFromTheFocusWindow)
{
    struct Case {
        const char* name;
        DetailRoiInput in;
        WinRect focus;
        WinRect sensor;
    };
    std::vector<Case> cases;
    cases.push_back({"unturned, grid of 4", Plain(), {190, 412, 490, 612}, {188, 412, 492, 612}});
    {
        DetailRoiInput in = Plain();
        in.colorMode = 0x12;
        in.orientation = 1;
        cases.push_back({"mirrored", in, {190, 412, 490, 612}, {868, 412, 1172, 612}});
    }
    {
        DetailRoiInput in = Plain();
        in.driverRoute = false;
        in.colorMode = 0x22;
        in.orientation = 4;
        cases.push_back({"quarter turn", in, {190, 412, 490, 612}, {580, 106, 780, 406}});
    }
    {
        // The window would start 149 pixels before the image: it starts at 0 instead, and so
        // does the readout, with the window's size.
        DetailRoiInput in = Plain();
        in.centreX = 0;
        cases.push_back({"left edge", in, {0, 412, 300, 612}, {0, 412, 300, 612}});
    }
    {
        DetailRoiInput in = Plain();
        in.centreX = 1.0;
        cases.push_back({"right edge", in, {1060, 412, 1360, 612}, {1060, 412, 1360, 612}});
    }
    {
        // Where a focus window opens before it is placed: the corner of image and sensor.
        DetailRoiInput in = Plain();
        in.centreX = 0;
        in.centreY = 0;
        cases.push_back({"top left corner", in, {0, 0, 300, 200}, {0, 0, 300, 200}});
    }
    {
        // Turned, the extents are kept along the sensor's own axes.
        DetailRoiInput in = Plain();
        in.driverRoute = false;
        in.colorMode = 0x22;
        in.orientation = 4;
        in.centreX = 1.0;
        in.centreY = 0;
        cases.push_back({"quarter turn at the edges", in, {1060, 0, 1360, 200}, {0, 724, 200, 1024}});
    }
    {
        // On a 614 x 460 image the step comes from the width 1228 (2), not from the sensor's
        // 2458 (4); the scale from the sensor: 2458 / 614.
        DetailRoiInput in = TypeC9();
        in.magnified = true;
        in.imageWidth = 614;
        in.imageHeight = 460;
        cases.push_back({"type 14 magnified", in, {232, 180, 382, 280}, {928, 720, 1528, 1120}});
    }
    {
        // Odd width, height, left and top: right and bottom lowered, moved one left and up.
        DetailRoiInput in = TypeC9();
        in.clientWidth = 301;
        in.clientHeight = 201;
        cases.push_back({"type 14 odd edges", in, {464, 360, 765, 561}, {1078, 820, 1378, 1020}});
    }
    {
        // Without a detail window the image window's focus window is taken as it is.
        DetailRoiInput in = Plain();
        in.detailWindow = false;
        in.focus = {5, 6, 50, 70};
        cases.push_back({"no detail window", in, {}, {4, 4, 52, 72}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DetailRoiResult out = MapDetailRoi(c.in);
        EXPECT_EQ(out.focusSet, c.in.detailWindow);
        if (out.focusSet) {
            EXPECT_EQ(out.focus, c.focus);
        }
        EXPECT_EQ(out.sensor, c.sensor);
    }
}

TEST(DetailRoiMap, AnImageWithoutPixelsLeavesTheFocusWindow)
{
    DetailRoiInput in = Plain();
    in.imageWidth = 0;
    in.driverRoute = false;
    in.focus = {1, 2, 3, 4};
    const DetailRoiResult out = MapDetailRoi(in);
    EXPECT_FALSE(out.focusSet);
    EXPECT_EQ(out.sensor, in.focus);
}

} // namespace
