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

void CPropertyFluorescence::OnDone()
{
    RecordStandIn("CPropertyFluorescence::OnDone");
}

bool CPropertyFluorescence::LoadSession(const std::string& folder, const std::string& name)
{
    RecordStandIn("CPropertyFluorescence::LoadSession(" + folder + ", " + name + ")");
    return true;
}

void CPropertyFluorescence::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "fluorescenceEdit");
}
