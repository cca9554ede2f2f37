#include "app/pages/PropertyPages.h"

#include "app/shell/StandInRecord.h"

#include <QSlider>

CPropertyCapture::CPropertyCapture() : StandInPage(0) {}

void CPropertyCapture::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "captureEdit");
}

CPropertyExposure::CPropertyExposure() : StandInPage(1) {}

void CPropertyExposure::BuildControls(QWidget*)
{
    // The exposure slider, to which the sheet fits its width.
    AddItem<QSlider>(2004, QRect(7, 40, 160, 15))->setOrientation(Qt::Horizontal);
}

void CPropertyExposure::OnKillFocusExposureEdit()
{
    RecordStandIn("CPropertyExposure::OnKillFocusExposureEdit");
}

CPropertyColor::CPropertyColor() : StandInPage(2) {}

CPropertyExtras::CPropertyExtras() : StandInPage(4) {}

CPropertyFluorescence::CPropertyFluorescence() : StandInPage(5) {}

void CPropertyFluorescence::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "fluorescenceEdit");
}

CPropertyTimeLapse::CPropertyTimeLapse() : StandInPage(7) {}

void CPropertyTimeLapse::UpdateControls()
{
    RecordStandIn("CPropertyTimeLapse::UpdateControls");
}

CPropertyDeptaris::CPropertyDeptaris() : StandInPage(8) {}

void CPropertyDeptaris::AskSaveSession()
{
    RecordStandIn("CPropertyDeptaris::AskSaveSession");
}

void CPropertyDeptaris::UpdateStatus()
{
    RecordStandIn("CPropertyDeptaris::UpdateStatus");
}

void CPropertyDeptaris::UpdateControls()
{
    RecordStandIn("CPropertyDeptaris::UpdateControls");
}

CPropertyTextStamp::CPropertyTextStamp() : StandInPage(9) {}

void CPropertyTextStamp::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "stampEdit");
}
