#include "app/pages/PropertyPages.h"

#include "app/shell/StandInRecord.h"

void CPropertyDeptaris::AskSaveSession()
{
    RecordStandIn("CPropertyDeptaris::AskSaveSession");
}
