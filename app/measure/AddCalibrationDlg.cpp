#include "app/measure/AddCalibrationDlg.h"

#include "app/image/BitmapResource.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/DrawingStyleDlg.h"
#include "app/measure/EditStates.h"
#include "app/measure/MeasureControls.h"
#include "app/measure/OverlayWindow.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/util/StringLookup.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kNewCalibrationString = 276;
constexpr int kCorrectionLabel = 461;
constexpr int kDrawLabel = 462;
constexpr int kModeButtonSize = 24;
// Lines shorter than this in image pixels define nothing.
constexpr float kShortestLine = 0.5f;

QIcon ResourceIcon(int id)
{
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(id, nullptr, bitmap) || bitmap.bitsPerPixel != 32 || bitmap.width <= 0 ||
        bitmap.height <= 0 || bitmap.bits.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
        return {};
    return QIcon(QPixmap::fromImage(
        QImage(bitmap.bits.data(), bitmap.width, bitmap.height, bitmap.width * 4, QImage::Format_ARGB32).copy()));
}

} // namespace

AddCalibrationDlg::AddCalibrationDlg(CPropertyMeasure& page)
    : ExtraMeasureDlg(page, kTemplate, 180), holder_(&page.Model().StyleCache(), this)
{}

AddCalibrationDlg::~AddCalibrationDlg() = default;

void AddCalibrationDlg::BuildControls()
{
    AddItem<QLabel>(0, QRect(7, 6, 30, 8))->setText("Name:");
    AddItem<NoEmptyEdit>(kName, QRect(40, 4, 125, 12));
    AddItem<QLabel>(0, QRect(7, 22, 30, 8))->setText("Length:");
    AddItem<FloatEdit>(kLength, QRect(40, 20, 50, 12));
    AddItem<QComboBox>(kUnit, QRect(95, 20, 70, 12));
    // The style panel goes below the unit; the modes and buttons below the panel (placed then).
    AddItem<QLabel>(kCorrectionLabel, QRect(7, 0, 45, 8))->setText("Correction");
    AddItem<QPushButton>(kCorrection, QRect(55, 0, 30, 12));
    AddItem<QPushButton>(kDraw, QRect(85, 0, 30, 12));
    AddItem<QLabel>(kDrawLabel, QRect(120, 0, 40, 8))->setText("Draw");
    AddItem<QPushButton>(kOk, QRect(40, 0, 55, 14))->setText("OK");
    AddItem<QPushButton>(kCancel, QRect(100, 0, 55, 14))->setText("Cancel");
}

bool AddCalibrationDlg::OnInitDialog()
{
    auto* units = Item<QComboBox>(kUnit);
    ComboList list(false);
    page_.Model().CopyUnitsTo(list);
    for (const ComboList::Entry& entry : list.Entries())
        units->addItem(QString::fromStdString(entry.text));
    units->setCurrentIndex(list.Selected());
    connect(units, &QComboBox::activated, this, [this](int index) { page_.SelectUnitFromDialog(index); });

    const std::string name = LoadAppString(kNewCalibrationString);
    Item<NoEmptyEdit>(kName)->setText(QString::fromStdString(name));
    SetFlag(kNameEmpty, name.empty());
    SetFlag(kNoLine, true);
    Item<FloatEdit>(kLength)->setText("1");

    style_ = new DrawingStyleDlg(this, &holder_.Line(), page_);
    style_->Place(units->geometry().bottom() + 1);

    // Below the panel: the two modes as adjacent squares at the right end of the first
    // button's place, the labels as high as they, then OK and Cancel.
    auto* correction = Item<QPushButton>(kCorrection);
    auto* draw = Item<QPushButton>(kDraw);
    const int side = kModeButtonSize;
    const int gap = Units(QRect(0, 0, 0, 4)).height();
    const int top = style_->geometry().bottom() + 1 + gap;
    const int right = correction->geometry().right() + 1;
    correction->setGeometry(right - 2 * side, top, side, side);
    draw->setGeometry(right - side, top, side, side);
    correction->setIcon(ResourceIcon(IDI_CORRECTION_MODE));
    draw->setIcon(ResourceIcon(IDI_DRAW_MODE));
    for (QPushButton* button : {correction, draw}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setIconSize(QSize(16, 16));
    }
    draw->setChecked(true);
    QWidget* correctionLabel = DlgItem(kCorrectionLabel);
    correctionLabel->setGeometry(correctionLabel->x(), top, correction->x() - correctionLabel->x() - gap, side);
    QWidget* drawLabel = DlgItem(kDrawLabel);
    drawLabel->setGeometry(right + gap, top, drawLabel->width(), side);
    for (const int id : {kOk, kCancel})
        DlgItem(id)->move(DlgItem(id)->x(), top + side + gap);
    resize(width(), DlgItem(kOk)->geometry().bottom() + 1 + gap);

    connect(correction, &QPushButton::clicked, this, [this](bool checked) {
        if (checked && (holder_.Flags() & CalibLineHolder::kCorrection) == 0) {
            holder_.SetCorrectionMode(true);
            RepaintOverlayWindow();
        }
    });
    connect(draw, &QPushButton::clicked, this, [this](bool checked) {
        if (checked && (holder_.Flags() & CalibLineHolder::kCorrection) != 0) {
            holder_.SetCorrectionMode(false);
            RepaintOverlayWindow();
        }
    });
    connect(Item<QPushButton>(kOk), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(Item<QPushButton>(kCancel), &QPushButton::clicked, this, [this] { OnCancel(); });
    update();
    return true;
}

void AddCalibrationDlg::SetFlag(int bit, bool on)
{
    flags_ = on ? flags_ | bit : flags_ & ~bit;
    if (auto* ok = Item<QPushButton>(kOk))
        ok->setEnabled(flags_ == 0);
}

void AddCalibrationDlg::OnPixelLength(float pixels)
{
    pixelLength_ = pixels;
    SetFlag(kNoLine, pixels < kShortestLine);
}

intptr_t AddCalibrationDlg::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg == NoEmptyState::kMessage)
        SetFlag(kNameEmpty, wParam == 1);
    else if (msg == FloatState::kMessage)
        SetFlag(kNoLength, wParam == 0);
    return 0;
}

void AddCalibrationDlg::OnOK()
{
    // Enter reaches OK only while it is enabled.
    if (flags_ != 0)
        return;
    const int unit = Item<QComboBox>(kUnit)->currentIndex();
    if (unit < 0)
        return;
    const std::string name = GetTrimmedWindowText(DlgItem(kName));
    if (page_.AcceptCalibration(unit, name, Item<FloatEdit>(kLength)->LastValue(), pixelLength_))
        Close();
}
