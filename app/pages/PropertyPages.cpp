#include "app/pages/PropertyPages.h"

#include "app/dialogs/CDlgOptions.h"
#include "app/shell/StandInRecord.h"

#include <QPushButton>

CPropertyExtras::CPropertyExtras() : StandInPage(4) {}

void CPropertyExtras::BuildControls(QWidget*)
{
    auto* options = AddItem<QPushButton>(2260, QRect(7, 7, 70, 14));
    options->setText("Options...");
    OnClicked(2260, [this](bool) {
        CDlgOptions dialog(cmdProc_, Window());
        dialog.DoModal();
    });
}

CPropertyFluorescence::CPropertyFluorescence() : StandInPage(5) {}

void CPropertyFluorescence::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "fluorescenceEdit");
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
