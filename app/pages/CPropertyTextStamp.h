#pragma once

#include "app/pages/TextStampPresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <memory>

// The Text Stamp page (template 111): per stamp a shown box, a text and a corner; for all
// stamps the font, the colour, the master switch "Show and burn text stamps" and the button
// that saves the image with its overlay and stamps merged in. The rules are the presenter's.
// While its window exists the page is the command processor's text-stamp page, which the main
// frame's stamp commands refresh.
class CPropertyTextStamp : public VykPropertyPage {
public:
    CPropertyTextStamp();
    ~CPropertyTextStamp() override;

    TextStampPresenter& Presenter();
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;
    // "Font...": Qt's font dialog on the stamp font.
    void OnFontButton();

    // Follow the focus of the ten text edits; the main frame is busy while one has it.
    bool editHasFocus[TextStampPresenter::kCount] = {};

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    intptr_t OnNewData() override;
    void Refresh() override;

private:
    void UpdateSaveButton();

    std::unique_ptr<TextStampPresenter> presenter_;
};
