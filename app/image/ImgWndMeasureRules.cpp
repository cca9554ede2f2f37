#include "app/image/ImgWndMeasureRules.h"

#include "app/image/ImgWndView.h"

std::uint32_t ImgWndBits::MeasureCommandBits()
{
    return kAnnotation | kMeasure | kScale | kSelect;
}

std::uint32_t ImgWndBits::MeasureCommandsEnabled(const MeasureButtonState& s)
{
    const bool modes = s.imageOrLive && !s.detailShown && !s.cropMode && !s.focusStack && s.pageAbsentOrCreated;
    if (!modes)
        return 0;
    const bool select = !s.calibrationOpen && s.activeOverlay && s.measuring;
    return kAnnotation | kMeasure | kScale | (select ? kSelect : 0);
}

bool ImgWndBits::SelectShapesChecked(const MeasureButtonState& s)
{
    return s.selecting && s.measuring;
}
