#include "app/pages/PropertyPages.h"

#include "app/shell/StandInRecord.h"

CPropertyCapture::CPropertyCapture() : StandInPage(0) {}

void CPropertyCapture::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "captureEdit");
}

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
