#include "app/pages/PropertyPages.h"

#include "app/dialogs/CDlgOptions.h"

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

CPropertyTextStamp::CPropertyTextStamp() : StandInPage(9) {}

void CPropertyTextStamp::BuildControls(QWidget* window)
{
    AddFocusEdits(window, editHasFocus, "stampEdit");
}
