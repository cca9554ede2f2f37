#include "app/dialogs/CDlgCamInfo.h"

#include "app/shell/StandInRecord.h"

CDlgCamInfo::CDlgCamInfo(QWidget*) {}

int CDlgCamInfo::DoModal()
{
    RecordStandIn("CDlgCamInfo::DoModal");
    return answer;
}
