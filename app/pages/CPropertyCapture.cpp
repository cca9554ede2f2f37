#include "app/pages/CPropertyCapture.h"

#include "app/dialogs/CDlgMirrotate.h"
#include "app/pages/DialogFont.h"
#include "app/pages/EditFocusFilter.h"
#include "app/shell/AppMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kCaptureRes = 2000;
constexpr int kLiveRes = 2001;
constexpr int kSession = 2040;
constexpr int kCloseTwain = 2048;
constexpr int kFolder = 2049;
constexpr int kName = 2050;
constexpr int kShowAfter = 2064;
constexpr int kFit = 2065;
constexpr int kFormat = 2077;
constexpr int kFormatLabel = 2079;
constexpr int kBrowse = 2095;
constexpr int kNameLabel = 2098;
constexpr int kNextIndexLabel = 2101;
constexpr int kNextIndex = 2304;
constexpr int kFileGroup = 2931;
constexpr int kFolderLabel = 2932;
constexpr int kAutoSave = 2950;
constexpr int kPrompt = 4027;
constexpr int kMirrotate = 4042;
constexpr int kSetIndex = 4048;

// Hidden while the program runs as a TWAIN source, where no file is written.
constexpr int kFileControls[] = {kFit, kFileGroup, kFolderLabel, kFormat, kFormatLabel, kNameLabel,
                                 kSession, kName, kAutoSave, kShowAfter};

} // namespace

CPropertyCapture::CPropertyCapture() : VykPropertyPage(0) {}

CPropertyCapture::~CPropertyCapture() = default;

CapturePresenter& CPropertyCapture::Presenter()
{
    if (!presenter_)
        presenter_ = std::make_unique<CapturePresenter>(cmdProc_, *this);
    return *presenter_;
}

void CPropertyCapture::BuildEditList(int id, int focusIndex, const QRect& units)
{
    auto* combo = AddItem<QComboBox>(id, units);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    SetDroppedHeight(combo, combo->height() * 6);
    const bool folder = id == kFolder;
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, folder](const QString& text) {
        if (folder)
            Presenter().OnFolderTyped(text.toStdString());
        else
            Presenter().OnNameTyped(text.toStdString());
    });
    QObject::connect(combo, &QComboBox::highlighted, this, [this, folder](int index) {
        if (folder)
            Presenter().OnFolderHighlighted(index);
        else
            Presenter().OnNameHighlighted(index);
    });
    QObject::connect(combo, &QComboBox::activated, this, [this, folder](int index) {
        if (folder)
            Presenter().OnFolderSelected(index);
        else
            Presenter().OnNameSelected(index);
        Refresh();
    });
    // The field hands its focus to its list, which receives the focus events.
    combo->installEventFilter(new EditFocusFilter(combo, editHasFocus[focusIndex], [this, folder] {
        if (folder)
            Presenter().OnFolderKillFocus();
        else
            Presenter().OnNameKillFocus();
        Refresh();
    }));
}

void CPropertyCapture::BuildControls(QWidget*)
{
    AddItem<QLabel>(0, QRect(7, 4, 160, 8))->setText("Capture resolution");
    AddItem<QComboBox>(kCaptureRes, QRect(7, 13, 161, 12));
    AddItem<QLabel>(0, QRect(7, 29, 160, 8))->setText("Live resolution");
    AddItem<QComboBox>(kLiveRes, QRect(7, 38, 161, 12));
    for (int id : {kCaptureRes, kLiveRes})
        SetDroppedHeight(Item<QComboBox>(id), Item<QComboBox>(id)->height() * 8);
    AddItem<QGroupBox>(kFileGroup, QRect(4, 55, 167, 108))->setTitle("File options");
    AddItem<QLabel>(kFolderLabel, QRect(10, 66, 120, 8))->setText("Target folder");
    BuildEditList(kFolder, 0, QRect(10, 75, 120, 12));
    AddItem<QPushButton>(kBrowse, QRect(133, 74, 35, 14))->setText("Select ...");
    AddItem<QLabel>(kNameLabel, QRect(10, 92, 120, 8))->setText("Image name");
    BuildEditList(kName, 1, QRect(10, 101, 158, 12));
    AddItem<QLabel>(kFormatLabel, QRect(10, 118, 120, 8))->setText("Image format");
    AddItem<QComboBox>(kFormat, QRect(10, 127, 158, 12));
    AddItem<QComboBox>(kSession, QRect(10, 145, 158, 12));
    const struct {
        int id;
        const char* text;
        QRect units;
    } boxes[] = {{kAutoSave, "Auto Save", QRect(10, 170, 150, 10)},
                 {kCloseTwain, "Close TWAIN source after Capture", QRect(10, 170, 150, 10)},
                 {kShowAfter, "Display image after Capture", QRect(10, 182, 150, 10)},
                 {kFit, "Fit to window", QRect(20, 194, 140, 10)},
                 {kPrompt, "Prompt when overwriting image", QRect(10, 206, 150, 10)}};
    for (const auto& box : boxes)
        AddItem<QCheckBox>(box.id, box.units)->setText(box.text);
    AddItem<QPushButton>(kMirrotate, QRect(10, 222, 70, 14))->setText("Mirror / Rotate");
    AddItem<QLabel>(kNextIndexLabel, QRect(88, 225, 38, 8))->setText("Next index");
    AddItem<QLineEdit>(kNextIndex, QRect(127, 223, 22, 12))->setValidator(new QIntValidator(0, 999999, Window()));
    AddItem<QPushButton>(kSetIndex, QRect(151, 222, 18, 14))->setText("Set");
    for (int id : {kNextIndexLabel, kNextIndex, kSetIndex})
        DlgItem(id)->hide();

    QObject::connect(Item<QComboBox>(kCaptureRes), &QComboBox::activated, this, [this](int index) {
        Presenter().OnCaptureRes(index);
        Refresh();
    });
    QObject::connect(Item<QComboBox>(kLiveRes), &QComboBox::activated, this, [this](int index) {
        Presenter().OnLiveRes(index);
        Refresh();
    });
    QObject::connect(Item<QComboBox>(kFormat), &QComboBox::activated, this, [this](int index) {
        Presenter().OnFormat(index);
        Refresh();
    });
    QObject::connect(Item<QComboBox>(kSession), &QComboBox::activated, this, [this](int index) {
        Presenter().OnSessionImage(index);
        Refresh();
    });
    OnClicked(kBrowse, [this](bool) {
        Presenter().OnBrowseFolder([this](const std::string& title) { return BrowseFolder(title); });
    });
    OnClicked(kCloseTwain, [this](bool) { Presenter().OnCloseTwain(); });
    OnClicked(kAutoSave, [this](bool) { Presenter().OnAutoSave(); });
    OnClicked(kShowAfter, [this](bool) { Presenter().OnShowAfterCapture(); });
    OnClicked(kFit, [this](bool) { Presenter().OnFitToWindow(); });
    OnClicked(kPrompt, [this](bool checked) { Presenter().OnPrompt(checked); });
    OnClicked(kSetIndex, [this](bool) { Presenter().OnSetNextIndex(Item<QLineEdit>(kNextIndex)->text().toInt()); });
    OnClicked(kMirrotate, [this](bool) { Presenter().OnMirrotate([this] { return RunMirrotate(); }); });
}

bool CPropertyCapture::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!cmdProc_)
        return false;
    Presenter().OnInitDialog();
    if (Window()) {
        const bool twain = Presenter().View().twainMode;
        for (int id : kFileControls)
            DlgItem(id)->setVisible(!twain);
        DlgItem(kCloseTwain)->setVisible(twain);
        DlgItem(kMirrotate)->setEnabled(mirrorEnabled_);
    }
    Refresh();
    return true;
}

void CPropertyCapture::OnSetActive()
{
    OnNewData();
}

intptr_t CPropertyCapture::OnNewData()
{
    Presenter().OnNewData();
    Refresh();
    return 0;
}

intptr_t CPropertyCapture::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg != WM_APPLY_EDIT)
        return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
    const bool folderChosen = Presenter().IsFolderChosen();
    const bool nameChosen = Presenter().IsNameChosen();
    Presenter().OnCommitEdits();
    if (folderChosen)
        if (auto* combo = Item<QComboBox>(kFolder))
            combo->hidePopup();
    if (nameChosen)
        if (auto* combo = Item<QComboBox>(kName))
            combo->hidePopup();
    Refresh();
    return 0;
}

void CPropertyCapture::UpdateResmodeLists()
{
    Presenter().UpdateResmodeLists();
    Refresh();
}

void CPropertyCapture::EnableMirror(bool on)
{
    mirrorEnabled_ = on;
    if (QWidget* button = DlgItem(kMirrotate))
        button->setEnabled(on);
}

void CPropertyCapture::ShowEditList(int id, const EditList& list, bool caretAtEnd)
{
    auto* combo = Item<QComboBox>(id);
    ShowEntries(combo, list.entries, list.selection);
    const QSignalBlocker block(combo);
    combo->setEditText(QString::fromStdString(list.text));
    if (caretAtEnd)
        combo->lineEdit()->end(false);
}

void CPropertyCapture::Refresh()
{
    if (!Window())
        return;
    const CaptureView& view = Presenter().View();
    ShowEntries(Item<QComboBox>(kCaptureRes), view.captureRes, view.captureSelection);
    ShowEntries(Item<QComboBox>(kLiveRes), view.liveRes, view.liveSelection);
    ShowEntries(Item<QComboBox>(kFormat), view.formats, view.format);
    ShowEntries(Item<QComboBox>(kSession), view.sessionImages, view.sessionSelection);
    ShowEditList(kFolder, view.folders, true);
    ShowEditList(kName, view.names, false);
    Item<QLineEdit>(kNextIndex)->setText(QString::number(view.nextIndex));
    const struct {
        int id;
        bool checked;
    } boxes[] = {{kCloseTwain, view.closeTwain},
                 {kAutoSave, autoSave},
                 {kShowAfter, view.showAfterCapture},
                 {kFit, view.fitToWindow},
                 {kPrompt, view.promptChecked}};
    for (const auto& box : boxes) {
        auto* control = Item<QCheckBox>(box.id);
        const QSignalBlocker block(control);
        control->setChecked(box.checked);
    }
    DlgItem(kFit)->setEnabled(view.showAfterCapture);
    DlgItem(kPrompt)->setVisible(view.promptShown);
    for (int id : {kFormat, kCaptureRes})
        DlgItem(id)->setEnabled(view.sceneCaptureOff);
    DlgItem(kSession)->setEnabled(view.sessionEnabled);
}

std::string CPropertyCapture::BrowseFolder(const std::string& title)
{
    if (browser_)
        return browser_(title);
    return QFileDialog::getExistingDirectory(Window(), QString::fromStdString(title),
                                             QString::fromStdString(folderText))
        .toStdString();
}

MirrotateResult CPropertyCapture::RunMirrotate()
{
    if (mirrotate_)
        return mirrotate_();
    CDlgMirrotate dialog(cmdProc_, Window());
    MirrotateResult result;
    result.accepted = dialog.DoModal() == QDialog::Accepted;
    result.allowed = dialog.allowed;
    result.mirror = dialog.choice.mirror;
    result.rotation = dialog.choice.rotation;
    result.orientationAtOpen = dialog.orientationAtOpen;
    return result;
}
