/*
 * Keeps the calibration line as a fraction of the reference width and converts it to image pixels
 * only when the length is reported or shown. A press goes through Restart, which collapses both
 * points onto it; later changes arrive in UpdateValue or UpdateRegions, where BaseLine works first
 * and out_ and the text follow.
 */
#include "app/measure/CalibLine.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/OverlayWindow.h"

CalibLine::CalibLine(FormContainerIF* holder, CalibLineOutIF* out)
    : BaseLine(holder, 0, QPointF(0, 0), QPoint(0, 0)), out_(out)
{
    liveParam_ = FormParamTable::kDistance;
}

void CalibLine::Restart(QPoint viewPoint, QPointF imagePoint)
{
    value_ = 0;
    // The use of the font entry stays: it is released with the line.
    flags_ &= kHoldsFontEntry;
    const auto reference = static_cast<float>(GetReferenceWidth());
    // Both x and y are divided by the width: image x 500 on a width of 2000 is stored as 0.25.
    // Without a reference width the fractions are 0.
    const FormPoint press{viewPoint.x(), viewPoint.y(), reference > 0 ? static_cast<float>(imagePoint.x()) / reference : 0,
                          reference > 0 ? static_cast<float>(imagePoint.y()) / reference : 0};
    points_ = {press, press};
    bounds_ = {press.x, press.y, press.x, press.y};
    FreeRegions();
    UpdateResultText();
}

void CalibLine::UpdateValue()
{
    BaseLine::UpdateValue();
    Report();
    UpdateResultText();
}

void CalibLine::UpdateRegions()
{
    BaseLine::UpdateRegions();
    Report();
    UpdateResultText();
}

void CalibLine::UpdateResultText()
{
    resultText_ = FormatC("%.4G pxl", static_cast<double>(value_ * static_cast<float>(GetReferenceWidth())));
}

void CalibLine::Report()
{
    if (out_)
        out_->OnPixelLength(value_ * static_cast<float>(GetReferenceWidth()));
}
