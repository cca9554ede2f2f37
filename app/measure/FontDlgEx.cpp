/*
 * Shows a font description in widgets and reads them back as a new one. The constructor maps face,
 * weight, italic, character set and height onto the boxes; Chosen reverses this from their current
 * state. It starts from the copy in initial_, so fields without a widget, such as underline and
 * strike-out, come through unchanged, and the caller's own font is not touched.
 */
#include "app/measure/FontDlgEx.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kNormalWeight = 400;
constexpr int kBoldWeight = 700;

// The character sets a font dialog offers, by their numbers.
struct Script {
    int charSet;
    const char* name;
};
constexpr std::array kScripts{Script{0, "Western"},  Script{1, "Default"},  Script{2, "Symbol"},
                              Script{161, "Greek"},  Script{162, "Turkish"}, Script{177, "Hebrew"},
                              Script{178, "Arabic"}, Script{186, "Baltic"},  Script{204, "Cyrillic"},
                              Script{238, "Central European"}};

} // namespace

FontDlgEx::FontDlgEx(const FontDescription& font, QWidget* parent) : QDialog(parent), initial_(font)
{
    setObjectName("465");
    setWindowTitle("Font");
    auto* form = new QFormLayout;
    face_ = new QFontComboBox(this);
    face_->setObjectName(QString::number(kFaceCombo));
    face_->setCurrentFont(QFont(QString::fromStdString(font.faceName)));
    form->addRow("Font:", face_);
    style_ = new QComboBox(this);
    style_->setObjectName(QString::number(kStyleCombo));
    style_->addItems({"Regular", "Italic", "Bold", "Bold Italic"});
    // The index is 2 for bold plus 1 for italic, matching the order of the items: weight 600 with
    // italic gives 2 + 1 = 3, Bold Italic.
    style_->setCurrentIndex((font.weight > 500 ? 2 : 0) + (font.italic ? 1 : 0));
    form->addRow("Font style:", style_);
    script_ = new QComboBox(this);
    script_->setObjectName(QString::number(kScriptCombo));
    for (const Script& script : kScripts)
        script_->addItem(script.name, script.charSet);
    // findData gives -1 for a character set outside the list; max then selects the first entry,
    // Western.
    script_->setCurrentIndex(std::max(0, script_->findData(font.charSet)));
    form->addRow("Script:", script_);
    size_ = new QSpinBox(this);
    size_->setObjectName(QString::number(kSizeEdit));
    // The range must come before the value: a spin box starts with 0..99 and would cut a size of
    // 500 to 99.
    size_->setRange(kMinSize, kMaxSize);
    size_->setValue(ShownSize(font.height));
    form->addRow("Font &size in 1/1000 of image height:", size_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int FontDlgEx::ShownSize(int size)
{
    return std::clamp(size, kMinSize, kMaxSize);
}

FontDescription FontDlgEx::Chosen() const
{
    FontDescription chosen = initial_;
    chosen.faceName = face_->currentFont().family().toStdString();
    // Rows 2 and 3 are the bold ones and odd rows are italic; a weight of 600 thus comes back as
    // 700.
    chosen.weight = style_->currentIndex() >= 2 ? kBoldWeight : kNormalWeight;
    chosen.italic = (style_->currentIndex() % 2) != 0;
    chosen.charSet = script_->currentData().toInt();
    chosen.height = Size();
    return chosen;
}

int FontDlgEx::Size() const
{
    return size_->value();
}
