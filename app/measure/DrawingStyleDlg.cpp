/*
 * Builds the style panel's widgets and passes the user's actions to state_, which holds the rules
 * and writes to the target. Refresh is the way back: it has the state read the target and copies
 * the result into the widgets. Colour buttons report through OnAppMessage, the other controls
 * through Qt signals. Widgets are found again by their numeric id, kept as the object name, so no
 * pointers to them are stored.
 */
#include "app/measure/DrawingStyleDlg.h"

#include "app/measure/FontDlgEx.h"
#include "app/measure/MeasureControls.h"
#include "app/measure/MeasureHostIF.h"
#include "app/measure/OverlayWindow.h"
#include "app/pages/DialogFont.h"
#include "app/util/StringLookup.h"

#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int kCenterString = 64;
constexpr int kStartPointString = 65;

} // namespace

template <class Control> Control* DrawingStyleDlg::AddItem(int id, const QRect& u)
{
    auto* control = new Control(this);
    // Id 0 is for the labels and the frame, which are not looked up later.
    if (id)
        control->setObjectName(QString::number(id));
    control->setGeometry(units_.X(u.x()), units_.Y(u.y()), units_.X(u.width()), units_.Y(u.height()));
    return control;
}

DrawingStyleDlg::DrawingStyleDlg(QWidget* parent, DrawingStyleIF* target, MeasureHostIF& host)
    : VykMsgReceiver<QWidget>(parent), state_(target), host_(host), units_(DialogUnitsOf(parent->font()))
{
    // The kTextPosition box has the same name; DlgItem still finds the box, since findChild
    // searches the descendants and not the panel itself.
    setObjectName("455");
    resize(units_.X(170), units_.Y(94));
    AddItem<QGroupBox>(0, QRect(3, 0, 164, 92))->setTitle("General style");
    AddItem<QLabel>(0, QRect(9, 14, 44, 8))->setText("Line color:");
    AddItem<ColorButton>(kLineColor, QRect(55, 11, 30, 14));
    AddItem<QPushButton>(kAsForFont, QRect(92, 11, 68, 14))->setText("As for font");
    AddItem<QLabel>(0, QRect(9, 31, 44, 8))->setText("Font color:");
    AddItem<ColorButton>(kTextColor, QRect(55, 28, 30, 14));
    AddItem<QPushButton>(kAsForLine, QRect(92, 28, 68, 14))->setText("As for line");
    AddItem<QLabel>(0, QRect(9, 48, 44, 8))->setText("Line width:");
    AddItem<LineWidthBox>(kWidthBox, QRect(55, 45, 60, 14));
    AddItem<QPushButton>(kFontButton, QRect(9, 62, 40, 14))->setText("Font...");
    auto* fontText = AddItem<QLineEdit>(kFontText, QRect(55, 62, 105, 14));
    fontText->setReadOnly(true);
    AddItem<QLabel>(0, QRect(9, 79, 44, 8))->setText("Text position:");
    auto* positions = AddItem<QComboBox>(kTextPosition, QRect(55, 76, 70, 14));
    positions->insertItem(0, QString::fromStdString(LoadAppString(kCenterString)));
    positions->insertItem(1, QString::fromStdString(LoadAppString(kStartPointString)));

    // Copying a colour changes what the other colour button shows, so the widgets are reloaded
    // after the change. `change` is copied into the slot, which outlives this constructor.
    const auto refreshAfter = [this](auto change) {
        return [this, change] {
            change();
            Refresh();
        };
    };
    connect(Item<QPushButton>(kAsForFont), &QPushButton::clicked, this, refreshAfter([this] { state_.AsForFont(); }));
    connect(Item<QPushButton>(kAsForLine), &QPushButton::clicked, this, refreshAfter([this] { state_.AsForLine(); }));
    // activated is sent for the user's choice only, so setCurrentIndex in Refresh does not write
    // back to the target.
    connect(Item<QComboBox>(kWidthBox), &QComboBox::activated, this, [this](int index) { state_.OnWidthSelected(index); });
    connect(positions, &QComboBox::activated, this, [this](int index) { state_.OnTextPositionSelected(index); });
    connect(Item<QPushButton>(kFontButton), &QPushButton::clicked, this, [this] { OnFont(); });
}

QWidget* DrawingStyleDlg::DlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void DrawingStyleDlg::Place(int y)
{
    auto* widths = Item<LineWidthBox>(kWidthBox);
    // Cleared first, as a second Place would otherwise add the widths again. Entry 0 is width 1,
    // which matches WidthIndex(), and the entries must exist before Refresh selects one.
    widths->clear();
    for (int width = 1; width <= DrawingStyleState::kMaxWidth; ++width)
        widths->addItem(QString(), width);
    if (state_.Target())
        Refresh();
    move(0, y);
    SetMsgWindow(true);
    show();
}

void DrawingStyleDlg::SetTarget(DrawingStyleIF* target)
{
    // Only swaps the pointer; the widgets keep showing the old style until Refresh.
    state_.SetTarget(target);
}

void DrawingStyleDlg::Refresh()
{
    state_.Refresh();
    Item<ColorButton>(kTextColor)->SetColor(state_.TextColor());
    Item<ColorButton>(kLineColor)->SetColor(state_.LineColor());
    Item<QLineEdit>(kFontText)->setText(QString::fromStdString(state_.FontText()));
    Item<QComboBox>(kWidthBox)->setCurrentIndex(state_.WidthIndex());
    Item<QComboBox>(kTextPosition)->setCurrentIndex(state_.TextPosition());
    Item<QPushButton>(kAsForFont)->setEnabled(state_.AsForFontEnabled());
    Item<QPushButton>(kAsForLine)->setEnabled(state_.AsForLineEnabled());
}

intptr_t DrawingStyleDlg::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg != ColorButton::kMessage || !state_.Target())
        return 0;
    const auto color = static_cast<COLORREF>(wParam);
    // lParam carries the address of the sending button and tells the two apart; wParam is the
    // colour.
    if (lParam == reinterpret_cast<intptr_t>(DlgItem(kLineColor)))
        state_.OnLineColor(color);
    else if (lParam == reinterpret_cast<intptr_t>(DlgItem(kTextColor)))
        state_.OnTextColor(color);
    Refresh();
    return 0;
}

void DrawingStyleDlg::OnFont()
{
    if (!state_.Target())
        return;
    FontDlgEx dialog(state_.FontToEdit(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    OverlayWindowIF* window = host_.ImageWindow();
    // Without an image window a default geometry goes to ApplyFont; if no font can be made from
    // it, the panel stays as it was.
    const OverlayGeometry geometry = window ? window->Geometry() : OverlayGeometry{};
    if (state_.ApplyFont(dialog.Chosen(), dialog.Size(), geometry.imageHeight, geometry.zoom))
        Refresh();
}
