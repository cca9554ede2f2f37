#include "app/pages/PropertyPages.h"

#include "app/shell/StandInRecord.h"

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

void CPropertyExposure::OnKillFocusExposureEdit()
{
    RecordStandIn("CPropertyExposure::OnKillFocusExposureEdit");
}

void CPropertyTimeLapse::UpdateControls()
{
    RecordStandIn("CPropertyTimeLapse::UpdateControls");
}
