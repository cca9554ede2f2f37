#include "app/dialogs/CDlgUpdateFirmware.h"

#include "app/shell/StandInRecord.h"

int CDlgUpdateFirmware::DoModal()
{
    RecordStandIn("CDlgUpdateFirmware::DoModal");
    return answer;
}
