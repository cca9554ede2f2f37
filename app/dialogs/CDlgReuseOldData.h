#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// "Reuse old version data" (template 380): which kinds of an older installation's data to take
// over, what to do now, and whether to remove the old files afterwards.
class CDlgReuseOldData : public QDialog {
public:
    // What to do now (the action radios 1085-1088).
    enum ReuseAction { kDecideLater = 0, kReuse = 1, kIgnore = 2, kCheckManually = 3 };

    // `foundMask`: bit 0 user profiles, 1 scanner calibration data, 2 measurement calibration
    // data, 3 white shading correction files; `versionText` names the older installation.
    CDlgReuseOldData(int foundMask, const QString& versionText, QWidget* parent);

    // After OK: -1 decide later, -2 check manually, the ticked kinds when reusing, 0 when
    // ignoring; and 15 when the old files are to be removed (only with a result of 0 or more).
    int Result() const { return result_; }
    int RemovalFlags() const { return removalFlags_; }

    // The controls by their template ids (4032, 4062, 4040, 4057 kinds; 1085-1088 actions;
    // 1080 keep, 1081 remove), for the window tests.
    QCheckBox* KindBox(int bit) const { return kinds_[bit]; }
    QRadioButton* ActionRadio(int action) const { return actions_[action]; }
    QRadioButton* RemoveRadio(bool remove) const { return removal_[remove ? 1 : 0]; }

    void accept() override;

private:
    void UpdateControls();

    int selectedMask_;
    int action_ = kReuse;
    int remove_ = 0;
    int result_ = -1;
    int removalFlags_ = 0;
    QCheckBox* kinds_[4];
    QRadioButton* actions_[4];
    QRadioButton* removal_[2];
};
