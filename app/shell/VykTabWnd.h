#pragma once

#include <QScrollArea>

#include <memory>

class CPropertyFunc;
class QTabWidget;
class VykCmdProcIF;

// The tab pane below the control-panel view: a scrollable pane that holds the property sheet
// ("Image Control", tab control 120).
class VykTabWnd : public QScrollArea {
public:
    explicit VykTabWnd(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);
    ~VykTabWnd() override;

    CPropertyFunc* Sheet() const { return sheet_.get(); }
    QTabWidget* TabControl() const;
    // Makes the sheet's window; the sheet fits itself and stores its width.
    void Create();

private:
    std::unique_ptr<CPropertyFunc> sheet_;
    QWidget* host_;
};
