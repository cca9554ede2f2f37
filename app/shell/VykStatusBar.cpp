#include "app/shell/VykStatusBar.h"

#include "app/shell/StandInRecord.h"

void VykStatusBar::FillProfileCombo()
{
    RecordStandIn("VykStatusBar::FillProfileCombo");
}
