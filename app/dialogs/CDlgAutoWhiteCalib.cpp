#include "app/dialogs/CDlgAutoWhiteCalib.h"

#include "app/shell/StandInRecord.h"

#include <string>

CDlgAutoWhiteCalib::CDlgAutoWhiteCalib(QWidget*) {}

CDlgAutoWhiteCalib::~CDlgAutoWhiteCalib()
{
    if (sInstance == this)
        sInstance = nullptr;
}

int CDlgAutoWhiteCalib::DoModal()
{
    RecordStandIn("CDlgAutoWhiteCalib::DoModal");
    sInstance = this;
    if (whileOpen)
        whileOpen();
    sInstance = nullptr;
    return answer;
}

void CDlgAutoWhiteCalib::ShowStep(intptr_t wParam, intptr_t lParam)
{
    RecordStandIn("CDlgAutoWhiteCalib::ShowStep(" + std::to_string(wParam) + ", " + std::to_string(lParam) + ")");
}
