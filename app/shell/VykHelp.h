#pragma once

#include "app/shell/HelpToolsIF.h"
#include "app/shell/VykHelpCore.h"

#include <QDialog>

class QLabel;
class VykCmdProcIF;

// The help box ("About", template 209): product, version and build texts, the software manual
// and the settings reset.
class VykHelp : public QDialog, private HelpToolsIF {
public:
    VykHelp(VykCmdProcIF* cmdProc, QWidget* parent);

    void OnBtnClickedhelp();
    void OnResetSettings();
    QString ItemText(int id) const;

private:
    bool OpenDocument(const std::string& path) override;
    int StartViewer(const std::string& viewer, const std::string& document) override;
    bool RunHelpTools(std::string& viewer, std::string& document) override;

    VykCmdProcIF* cmdProc_;
    VykHelpCore core_;
    QLabel* product_;
    QLabel* title_;
    QLabel* build_;
};
