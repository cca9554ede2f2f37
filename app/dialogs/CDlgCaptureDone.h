#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QRadioButton;
class VykCmdProcIF;

// The question what to do with a capture whose file exists (template 258, "Save image"):
// Cancel (2118, not saved), New name (2119) or Overwrite (2120), and whether to use the choice
// from now on without asking (4023). Run modally on the caller's stack; the caller reads the
// choice afterwards, whatever closed the dialog. OK stores the remembered choice (0 unless
// 4023 is ticked); Esc stores nothing.
class CDlgCaptureDone : public QDialog {
public:
    CDlgCaptureDone(VykCmdProcIF* cmdProc, QWidget* parent);

    void SetFileName(const std::string& name);
    // Shows the dialog: the file name, the choice's button, the remember box; modal.
    int DoModal();

    // 0 cancel, 1 new name, 2 overwrite; the caller may set it before DoModal.
    int choice = 1;
    // The window the dialog centres on; its parent when null.
    QWidget* centreWindow = nullptr;

    QRadioButton* Choice(int index) const { return choices_[index]; }
    QCheckBox* RememberBox() const { return remember_; }

    // OK: stores the remembered choice, then closes.
    void accept() override;

private:
    void OnInitDialog();
    void Select(int index);

    VykCmdProcIF* cmdProc_;
    std::string fileName_;
    QLabel* name_;
    QRadioButton* choices_[3];
    QCheckBox* remember_;
};
