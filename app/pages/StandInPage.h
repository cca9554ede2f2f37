#pragma once

#include "app/pages/VykPropertyPage.h"
#include "app/shell/StandInReceiver.h"

#include <span>
#include <vector>

// A page whose own controls are still to be built: it keeps the messages it receives, and its
// window may hold free-text edits whose focus the main frame asks for.
class StandInPage : public VykPropertyPage {
public:
    using VykPropertyPage::VykPropertyPage;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    std::vector<StandInReceiver::Msg> received;

protected:
    // One free-text edit per flag, named `name` with its number; each flag follows its edit's focus.
    void AddFocusEdits(QWidget* window, std::span<bool> flags, const char* name);
};
