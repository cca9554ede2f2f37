#pragma once

#include "app/measure/FontEx.h"

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QSpinBox;

// The font dialog of the measurement forms: face, style and script as a font dialog has them,
// and the size in thousandths of the image height (1..1000) in place of points.
class FontDlgEx : public QDialog {
public:
    static constexpr int kFaceCombo = 1136, kStyleCombo = 1137, kScriptCombo = 1140, kSizeEdit = 453;
    static constexpr int kMinSize = 1, kMaxSize = 1000;

    // `font`'s height is the size shown.
    FontDlgEx(const FontDescription& font, QWidget* parent);

    // The size a loaded font shows: at least 1, at most 1000.
    static int ShownSize(int size);
    // The choice, its height the entered size.
    FontDescription Chosen() const;
    int Size() const;

private:
    FontDescription initial_;
    QFontComboBox* face_;
    QComboBox* style_;
    QComboBox* script_;
    QSpinBox* size_;
};
