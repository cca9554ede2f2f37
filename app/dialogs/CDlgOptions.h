#pragma once

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class VykCmdProcIF;

// The options dialog (template 320, "Options"): the user-interface language and the optional
// tabs of the control panel (both active after a restart), "Reset ..." and whether the
// reuse-old-version-data question comes at the next start. The tab boxes change the tabs in
// use at once; OK stores tabs, language and the question; Cancel restores the tabs and the
// language in use when the dialog opened.
class CDlgOptions : public QDialog {
public:
    CDlgOptions(VykCmdProcIF* cmdProc, QWidget* parent);

    struct Language {
        int flag;
        int nameId;
    };
    // The entries of the language list for the installed languages (a mask of language flags),
    // in the list's order.
    static std::vector<Language> LanguageEntries(unsigned available);
    // The language flag of each entry of the list by its index, for the whole process; every
    // new dialog clears it.
    static std::array<int, 9> languageTable;

    int DoModal();
    void accept() override;
    void reject() override;

private:
    void OnInitDialog();
    void OnTab(unsigned flag);
    void OnReset();

    VykCmdProcIF* cmdProc_;
    QComboBox* languages_;
    std::array<QCheckBox*, 6> tabs_{};
    QCheckBox* reuse_;
    int languageAtOpen_ = 1;
    unsigned tabsAtOpen_ = 0;
    unsigned tabsInUse_ = 0;
};
