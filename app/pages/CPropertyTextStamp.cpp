#include "app/pages/CPropertyTextStamp.h"

#include "app/measure/MeasureControls.h"
#include "app/pages/EditFocusFilter.h"
#include "app/pages/StampFont.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kMaster = 1500;
constexpr int kFirstShown = 1501;
constexpr int kFirstText = 2329;
constexpr int kFirstCorner = 2331;
constexpr int kFontButton = 2332;
constexpr int kColorButton = 2333;
constexpr int kFontText = 452;
constexpr int kSave = 4071;
constexpr int kRowPitch = 16;
constexpr const char* kCorners[] = {"TL", "TR", "BL", "BR"};

// Stamp 0 has its own edit and combo; stamps 1..9 take 2332 + 2i and 2333 + 2i.
int textId(int i)
{
    return i == 0 ? kFirstText : 2332 + 2 * i;
}

int cornerId(int i)
{
    return i == 0 ? kFirstCorner : 2333 + 2 * i;
}

int displayDpi(const QWidget* window)
{
    return window ? window->logicalDpiY() : 96;
}

} // namespace

CPropertyTextStamp::CPropertyTextStamp() : VykPropertyPage(9) {}

CPropertyTextStamp::~CPropertyTextStamp()
{
    if (cmdProc_ && Window())
        cmdProc_->SetTimeLapsePage(nullptr);
}

TextStampPresenter& CPropertyTextStamp::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<TextStampPresenter>(cmdProc_);
    return *presenter_;
}

void CPropertyTextStamp::BuildControls(QWidget*)
{
    for (int i = 0; i < TextStampPresenter::kCount; ++i) {
        const int top = 7 + i * kRowPitch;
        auto* shown = AddItem<QCheckBox>(kFirstShown + i, QRect(7, top + 1, 12, 10));
        auto* text = AddItem<QLineEdit>(textId(i), QRect(21, top, 108, 12));
        auto* corner = AddItem<QComboBox>(cornerId(i), QRect(133, top, 35, 60));
        for (const char* name : kCorners)
            corner->addItem(name);
        QObject::connect(shown, &QCheckBox::clicked, this, [this, i](bool checked) {
            Presenter().OnShown(i, checked);
            Refresh();
        });
        text->installEventFilter(new EditFocusFilter(text, editHasFocus[i], [this, i, text] {
            Presenter().OnText(i, text->text().toStdString());
        }));
        QObject::connect(corner, &QComboBox::activated, this, [this, i](int index) { Presenter().OnPosition(i, index); });
    }
    AddItem<QCheckBox>(kMaster, QRect(7, 170, 161, 10))->setText("Show and burn text stamps");
    AddItem<QPushButton>(kFontButton, QRect(7, 186, 45, 14))->setText("Font...");
    auto* fontText = AddItem<QLineEdit>(kFontText, QRect(56, 187, 112, 12));
    fontText->setReadOnly(true);
    AddItem<QLabel>(0, QRect(7, 208, 45, 8))->setText("Font color...");
    AddItem<ColorButton>(kColorButton, QRect(56, 205, 30, 14));
    AddItem<QPushButton>(kSave, QRect(7, 226, 161, 14))->setText("Save overlay with image ...");

    OnClicked(kMaster, [this](bool checked) { Presenter().OnMaster(checked); });
    QObject::connect(Item<QPushButton>(kFontButton), &QPushButton::clicked, this, [this] { OnFontButton(); });
    QObject::connect(Item<QPushButton>(kSave), &QPushButton::clicked, this, [this] { Presenter().OnSave(); });
}

bool CPropertyTextStamp::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!cmdProc_)
        return false;
    if (Window())
        cmdProc_->SetTimeLapsePage(this);
    Refresh();
    return true;
}

intptr_t CPropertyTextStamp::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_COLOR_CHANGED) {
        Presenter().OnColor(static_cast<std::uint32_t>(wParam));
        return 0;
    }
    return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
}

intptr_t CPropertyTextStamp::OnNewData()
{
    Refresh();
    return 0;
}

void CPropertyTextStamp::OnFontButton()
{
    const int dpi = displayDpi(Window());
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontFromLogFont(Presenter().Font()), Window());
    if (!ok)
        return;
    Presenter().OnFont(LogFontFromFont(chosen, dpi));
    if (auto* text = Item<QLineEdit>(kFontText))
        text->setText(QString::fromStdString(Presenter().FontText(dpi)));
}

void CPropertyTextStamp::Refresh()
{
    if (!cmdProc_)
        return;
    TextStampPresenter& presenter = Presenter();
    presenter.Refresh();
    if (!Window())
        return;
    for (int i = 0; i < TextStampPresenter::kCount; ++i) {
        auto* corner = Item<QComboBox>(cornerId(i));
        const QSignalBlocker blockCorner(corner);
        corner->setCurrentIndex(presenter.Position(i));
        Item<QLineEdit>(textId(i))->setText(QString::fromStdString(presenter.Text(i)));
        Item<QCheckBox>(kFirstShown + i)->setChecked(presenter.Shown(i));
    }
    Item<QCheckBox>(kMaster)->setChecked(presenter.Master());
    Item<QCheckBox>(kMaster)->setEnabled(presenter.MasterEnabled());
    Item<ColorButton>(kColorButton)->SetColor(presenter.Color());
    Item<QLineEdit>(kFontText)->setText(QString::fromStdString(presenter.FontText(displayDpi(Window()))));
    UpdateSaveButton();
}

void CPropertyTextStamp::UpdateSaveButton()
{
    auto* save = Item<QPushButton>(kSave);
    if (!save)
        return;
    if (!MergeText().empty())
        save->setText(QString::fromStdString(MergeText()));
    save->setEnabled(Presenter().SaveEnabled());
}
