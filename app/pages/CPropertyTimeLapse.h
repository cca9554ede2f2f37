#pragma once

#include "app/pages/TimeLapsePresenter.h"
#include "app/pages/VykPropertyPage.h"

#include <memory>

class C42EditInt;

// The Timelapse page (template 109): how an image series begins (at once or after a start
// delay), its speed (fixed interval or as fast as possible), its end (image count or total
// time, within the maximum count), its output (single files or a video with its replay rate)
// and the timing log, and the two start buttons. The rules are the presenter's; the page
// forwards its controls and shows the presenter's values. It keeps its state on WM_NEW_DATA.
class CPropertyTimeLapse : public VykPropertyPage {
public:
    CPropertyTimeLapse();
    ~CPropertyTimeLapse() override;

    // Also run by the frame when it opens the tab, so that the controls follow the resolution
    // and TWAIN state of that moment.
    void UpdateControls();
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    TimeLapsePresenter& Presenter();
    // The group (1 total time, 2 interval, 3 start delay, 4 image count, 5 max image count) of
    // the edit `edit`, or of the edit with the focus when null; 0 for none.
    int FindTimeGroup(const C42EditInt* edit) const;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    void Refresh() override;

private:
    void OnTimeChanged(const C42EditInt* edit);
    std::uint32_t GroupValue(int group) const;
    void ShowTime(const int (&ids)[4], std::uint32_t ms, bool placeholder);

    std::unique_ptr<TimeLapsePresenter> presenter_;
};
