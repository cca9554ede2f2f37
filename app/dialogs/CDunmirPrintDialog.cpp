#include "app/dialogs/CDunmirPrintDialog.h"

#include "app/shell/StandInRecord.h"

#include <QPrinter>

CDunmirPrintDialog::CDunmirPrintDialog() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

CDunmirPrintDialog::~CDunmirPrintDialog() = default;

int CDunmirPrintDialog::DoModal(QWidget*)
{
    RecordStandIn("CDunmirPrintDialog::DoModal");
    printSelection = answer == kOk && selectionOffered;
    return answer;
}
