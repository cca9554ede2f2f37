#pragma once

#include <QScrollArea>

#include <memory>

class CPropertyFunc;
class QTabWidget;

// The tab pane below the control-panel view: a scrollable pane that makes the property sheet
// and shows its tabs ("Image Control", tab control 120) at (1, 0). The tab widget follows the
// sheet's active tab; a chosen tab goes through the sheet to the frame's page opener.
class VykTabWnd : public QScrollArea {
public:
    // The size of the sheet's pages.
    static constexpr int kPageWidth = 262;
    static constexpr int kPageHeight = 440;

    explicit VykTabWnd(QWidget* parent = nullptr);
    ~VykTabWnd() override;

    CPropertyFunc* Sheet() const { return sheet_.get(); }
    QTabWidget* TabControl() const { return tabs_; }
    // Builds the tabs for the optional-tab bits, sizes the sheet and stores its width and font.
    void Create(unsigned optionalTabs);

private:
    QWidget* MakePage(int page);

    std::unique_ptr<CPropertyFunc> sheet_;
    QWidget* host_;
    QTabWidget* tabs_;
};
