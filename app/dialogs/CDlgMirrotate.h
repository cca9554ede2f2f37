#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class VykCmdProcIF;

// One mirror (0 none, 1 horizontally, 2 vertically) and one rotation (0 none, 1 90°, 2 180°,
// 3 270°) of the image orientation word. The word carries the mirror in its low 4 bits and
// the rotation as 16, 32, 64 or 128.
struct MirrotateChoice {
    int mirror = 0;
    int rotation = 0;

    // Horizontal mirroring wins over vertical; the lowest rotation bit wins.
    static MirrotateChoice FromWord(int word);
    int Word() const { return mirror + (16 << rotation); }
    // Each group acts as an exclusive choice that can be cleared: clicking the ticked box
    // clears it, any other box ticks it alone.
    void ClickMirror(int value) { mirror = mirror == value ? 0 : value; }
    void ClickRotation(int value) { rotation = rotation == value ? 0 : value; }
};

// The text that tells why the orientation cannot change now (crop, focus or capture, the
// first that applies), 0 when it may.
int MirrotateBlockText(VykCmdProcIF* cmdProc);

// The mirror-and-rotate dialog (template 330, "Mirror / Rotate"), run modally by the Settings
// page: boxes 4059 and 4066 for the mirror, 4024-4026 for the rotation and the note 2285. The
// caller reads allowed, the choice and the orientation at open afterwards and applies them.
class CDlgMirrotate : public QDialog {
public:
    CDlgMirrotate(VykCmdProcIF* cmdProc, QWidget* parent);

    int DoModal();

    int orientationAtOpen = 0;
    MirrotateChoice choice;
    bool allowed = false;

private:
    void OnInitDialog();
    void ShowChoice();

    VykCmdProcIF* cmdProc_;
    QCheckBox* mirrors_[2];
    QCheckBox* rotations_[3];
    QLabel* note_;
};
