/*
 * Runs the controls of an image-stacking page on top of a DeptarisPresenter, which holds the
 * session. Buttons, lists, edits and three application messages are passed to the presenter, and
 * Refresh copies its view back into the controls. Progress takes a shorter way: the presenter sets
 * the bar directly through Bar. The presenter is made on demand, so plain queries give default
 * answers until then, and most entry points from outside do nothing without a command processor.
 */
#include "app/pages/CPropertyDeptaris.h"

#include "app/dialogs/CDlgDpSettings.h"
#include "app/pages/DialogFont.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Ids by which the controls are found again, so each must be unique on the page. The enum is
// unscoped so that its values pass as plain int.
enum Control : int {
    kStart = 4095,
    kSave = 4094,
    kDone = 4097,
    kStatusGroup = 2368,
    kStatusText = 2182,
    kProgress = 140,
    kLamp = 4082,
    kStatusColour = 2374,
    kCutBorder = 2375,
    kUndo = 2352,
    kConfiguration = 1056,
    kPreset = 2372,
    kCaptureRadio = 2360,
    kLoadRadio = 2361,
    kSessionGroup = 2370,
    kNameLabel = 4081,
    kName = 4079,
    kImagesLabel = 4090,
    kImages = 4088,
    kPrevious = 2263,
    kNext = 2264,
    kResultNameLabel = 4078,
    kResultName = 4077,
    kResultsLabel = 4089,
    kResults = 2199,
};

// First ids of two runs of consecutive texts: 5510 to 5512 for the presets and 801 to 808 for the
// colours.
constexpr int kPresetTexts = 5510;
constexpr int kColourTexts = 801;

} // namespace

// The page's bar, as the session sets it: directly, without running the event loop.
class CPropertyDeptaris::Bar : public DeptarisProgressBar {
public:
    // Calls before the controls are built, or after Qt has destroyed the widget, are ignored
    // because the QPointer is then null. Qt also ignores a value outside the range, so 101 would
    // leave the bar as it was.
    void SetPos(int percent) override
    {
        if (bar)
            bar->setValue(percent);
    }
    QPointer<QProgressBar> bar;
};

// The Bar exists from the start, without a widget, so the presenter can be given it before the
// controls are built.
CPropertyDeptaris::CPropertyDeptaris() : VykPropertyPage(8), bar_(std::make_unique<Bar>()) {}

// Defined here because the unique_ptr needs the complete Bar to delete it, and the header only
// declares that class. The presenter is declared after the bar and so is destroyed first, while
// the bar it was given still exists.
CPropertyDeptaris::~CPropertyDeptaris() = default;

// Makes the presenter at the first call, with the calls_ held at that moment, and attaches the bar
// before anyone can use it.
DeptarisPresenter& CPropertyDeptaris::Presenter()
{
    if (!presenter_) {
        presenter_ = std::make_unique<DeptarisPresenter>(cmdProc_, calls_);
        presenter_->SetProgressBar(bar_.get());
    }
    return *presenter_;
}

void CPropertyDeptaris::SetCalls(const DeptarisCalls& calls)
{
    calls_ = calls;
    // Dropping the presenter makes the next Presenter() call build one with the new calls. Its
    // session state goes with it, and State() reads 0 until then.
    presenter_.reset();
}

void CPropertyDeptaris::EndSession()
{
    if (cmdProc_)
        Presenter().EndSession();
    Refresh();
}

// Answers 0 without a command processor. The result is kept until after Refresh, so the controls
// already show what the check changed when the caller goes on.
int CPropertyDeptaris::CheckAction(int type, const std::string& path)
{
    const int result = cmdProc_ ? Presenter().CheckAction(type, path) : 0;
    Refresh();
    return result;
}

// Asking does not create a presenter: without one there is no session, so no image belongs to it.
bool CPropertyDeptaris::IsSessionImage(const std::string& path)
{
    return presenter_ && presenter_->IsSessionImage(path);
}

bool CPropertyDeptaris::IsResultImage(const std::string& path)
{
    return presenter_ && presenter_->IsResultImage(path);
}

// Unlike the queries, this creates the presenter if needed, which is why the command processor is
// tested first.
void CPropertyDeptaris::UpdateControls()
{
    if (!cmdProc_)
        return;
    Presenter().UpdateControls();
    Refresh();
}

void CPropertyDeptaris::UpdateStatus()
{
    if (!cmdProc_)
        return;
    Presenter().UpdateStatus();
    Refresh();
}

// -1 stands for no text while there is no presenter.
int CPropertyDeptaris::GetStatusTextId(int type)
{
    return presenter_ ? presenter_->GetStatusTextId(type) : -1;
}

void CPropertyDeptaris::ShowBaseNames()
{
    // Refresh does not write the result name, so it is set here. setText does not raise
    // textEdited, so the new text is not taken for the user's own and sent back.
    if (auto* edit = Item<QLineEdit>(kResultName); edit && cmdProc_)
        edit->setText(QString::fromStdString(cmdProc_->GetResultFileRoot()));
    // The session name comes from the presenter's view, and is brought up to date only in state 0,
    // which also covers a page that has no presenter yet.
    if (State() == 0)
        UpdateControls();
}

intptr_t CPropertyDeptaris::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    // Reads lParam as a pointer to a zero-terminated string and copies it; null gives an empty
    // string. It is a lambda so that lParam is treated as a pointer only for the messages that
    // carry text.
    const auto text = [lParam] {
        const auto* chars = reinterpret_cast<const char*>(lParam);
        return chars ? std::string(chars) : std::string();
    };
    // These three need the presenter and are answered with 0 without a command processor; other
    // messages still reach the switch.
    if (!cmdProc_ && (msg == WM_IMAGE_CAPTURED || msg == WM_STACK_INFO || msg == WM_STACK_MOUSE))
        return 0;
    switch (msg) {
    case WM_IMAGE_CAPTURED: {
        const intptr_t result = Presenter().OnCaptureDone(static_cast<int>(wParam), text());
        Refresh();
        return result;
    }
    case WM_STACK_INFO: {
        const intptr_t result = Presenter().OnLoadDone(text());
        Refresh();
        return result;
    }
    case WM_STACK_MOUSE: {
        const intptr_t result = Presenter().SyncSessionMode(static_cast<int>(wParam));
        Refresh();
        return result;
    }
    case WM_NEW_DATA:
        return 0;
    default:
        return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
    }
}

void CPropertyDeptaris::BuildControls(QWidget*)
{
    AddItem<QPushButton>(kStart, QRect(7, 7, 50, 14))->setText("Start");
    AddItem<QPushButton>(kSave, QRect(62, 7, 50, 14))->setText("Save");
    AddItem<QPushButton>(kDone, QRect(117, 7, 50, 14))->setText("Done");
    AddItem<QGroupBox>(kStatusGroup, QRect(7, 26, 161, 54))->setTitle("Status");
    auto* status = AddItem<QLabel>(kStatusText, QRect(13, 38, 122, 18));
    status->setText("Status");
    status->setWordWrap(true);
    // The lamp is an empty label whose colour is its background, so without the automatic fill the
    // palette set in Refresh would not show.
    AddItem<QLabel>(kLamp, QRect(140, 38, 20, 18))->setAutoFillBackground(true);
    auto* progress = AddItem<QProgressBar>(kProgress, QRect(13, 62, 147, 10));
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    // From here on the presenter's progress reaches the screen.
    bar_->bar = progress;
    AddItem<QLabel>(0, QRect(7, 88, 70, 8))->setText("Status text color");
    AddItem<QComboBox>(kStatusColour, QRect(80, 86, 88, 60));
    AddItem<QCheckBox>(kCutBorder, QRect(7, 104, 120, 10))->setText("Cut border area");

    // Present but hidden in this layout.
    AddItem<QPushButton>(kUndo, QRect(7, 122, 50, 14))->setText("Undo");
    AddItem<QPushButton>(kConfiguration, QRect(62, 122, 60, 14))->setText("Configuration");
    AddItem<QComboBox>(kPreset, QRect(126, 122, 42, 60));
    AddItem<QRadioButton>(kCaptureRadio, QRect(7, 140, 75, 10))->setText("Capture images");
    AddItem<QRadioButton>(kLoadRadio, QRect(90, 140, 75, 10))->setText("Load images");
    AddItem<QGroupBox>(kSessionGroup, QRect(7, 154, 161, 100))->setTitle("Session images");
    AddItem<QLabel>(kNameLabel, QRect(13, 166, 150, 8))->setText("Session name:");
    AddItem<QLineEdit>(kName, QRect(13, 176, 150, 12));
    AddItem<QLabel>(kImagesLabel, QRect(13, 192, 60, 8))->setText("Single images:");
    AddItem<QComboBox>(kImages, QRect(13, 202, 110, 60));
    AddItem<QPushButton>(kPrevious, QRect(127, 202, 16, 12))->setText("<");
    AddItem<QPushButton>(kNext, QRect(147, 202, 16, 12))->setText(">");
    AddItem<QLabel>(kResultNameLabel, QRect(13, 218, 150, 8))->setText("Base name for result images:");
    AddItem<QLineEdit>(kResultName, QRect(13, 228, 70, 12));
    AddItem<QLabel>(kResultsLabel, QRect(88, 218, 60, 8))->setText("Result images:");
    AddItem<QComboBox>(kResults, QRect(88, 228, 75, 60));
    // These are hidden and not left out, because Refresh writes to many of them without testing
    // for a missing control.
    for (int id : {kUndo, kConfiguration, kPreset, kCaptureRadio, kLoadRadio, kSessionGroup, kNameLabel, kName,
                   kImagesLabel, kImages, kPrevious, kNext, kResultNameLabel, kResultName, kResultsLabel, kResults})
        DlgItem(id)->hide();

    OnClicked(kStart, [this](bool) { Presenter().OnStart(); });
    OnClicked(kSave, [this](bool) { Presenter().OnSave(); });
    OnClicked(kDone, [this](bool) { Presenter().EndSession(); });
    OnClicked(kUndo, [this](bool) { Presenter().OnUndo(); });
    OnClicked(kConfiguration, [this](bool) { OnConfiguration(); });
    OnClicked(kCutBorder, [this](bool checked) { Presenter().OnCutBorder(checked); });
    OnClicked(kCaptureRadio, [this](bool) { Presenter().OnMode(DeptarisPresenter::kCapture); });
    OnClicked(kLoadRadio, [this](bool) { Presenter().OnMode(DeptarisPresenter::kLoad); });
    OnClicked(kPrevious, [this](bool) { Presenter().OnPreviousImage(); });
    OnClicked(kNext, [this](bool) { Presenter().OnNextImage(); });
    // The lists share one connection pattern: pass the chosen index to the given handler, then
    // show the result. Presenter() is called at each event and not captured, since SetCalls may
    // have replaced the object. activated comes only from the user, so filling a list in Refresh
    // does not run its handler.
    const auto onSelection = [this](int id, void (DeptarisPresenter::*handler)(int)) {
        QObject::connect(Item<QComboBox>(id), &QComboBox::activated, this, [this, handler](int index) {
            (Presenter().*handler)(index);
            Refresh();
        });
    };
    onSelection(kImages, &DeptarisPresenter::OnSelectImage);
    onSelection(kResults, &DeptarisPresenter::OnSelectResult);
    onSelection(kPreset, &DeptarisPresenter::OnSelectPreset);
    onSelection(kStatusColour, &DeptarisPresenter::OnStatusColor);
    // Each base-name edit takes its text when it loses the focus after a change.
    const auto onBaseName = [this](int id, bool session) {
        auto* edit = Item<QLineEdit>(id);
        // Shared by the two lambdas below, which outlive this function. It is needed because
        // editingFinished also comes without a change, and comes both on Return and on the later
        // loss of focus; clearing it first means that one edit is sent once.
        auto changed = std::make_shared<bool>(false);
        QObject::connect(edit, &QLineEdit::textEdited, this, [changed] { *changed = true; });
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, changed, session] {
            if (!*changed)
                return;
            *changed = false;
            // A result name is passed on in any case. A session name typed before the edit became
            // read-only is dropped, and Refresh puts the presenter's name back.
            if (!session)
                Presenter().OnResultBaseName(edit->text().toStdString());
            else if (!edit->isReadOnly())
                Presenter().OnSessionBaseName(edit->text().toStdString());
            Refresh();
        });
    };
    onBaseName(kResultName, false);
    onBaseName(kName, true);
}

bool CPropertyDeptaris::OnInitDialog()
{
    VykPropertyPage::OnInitDialog();
    if (!cmdProc_)
        return true;
    if (auto* progress = Item<QProgressBar>(kProgress)) {
        progress->setRange(0, 100);
        progress->setValue(0);
    }
    const VykPreferences& preferences = cmdProc_->GetPreferences();
    if (auto* presets = Item<QComboBox>(kPreset)) {
        std::vector<std::string> texts;
        // The position in the list is the preset's number: 0 to 2 take the texts 5510 to 5512.
        for (int i = 0; i < 3; ++i)
            texts.push_back(LoadAppString(kPresetTexts + i));
        ShowEntries(presets, texts, preferences.settingsVariant);
    }
    if (auto* colours = Item<QComboBox>(kStatusColour)) {
        std::vector<std::string> texts;
        // Eight colours, numbered from 0 in the same way, so index 3 shows text 804. Both lists
        // are filled only here; Refresh leaves them alone.
        for (int i = 0; i < 8; ++i)
            texts.push_back(LoadAppString(kColourTexts + i));
        ShowEntries(colours, texts, preferences.focusStackLabelColor);
    }
    if (auto* edit = Item<QLineEdit>(kResultName))
        edit->setText(QString::fromStdString(cmdProc_->GetResultFileRoot()));
    // Comes last: it creates the presenter if there is none, and only then does Refresh have a
    // view to show.
    UpdateControls();
    return true;
}

// Does nothing until both the window and the presenter exist, and does not create the presenter
// itself. The progress bar, the result name, the presets and the status colour are not touched
// here.
void CPropertyDeptaris::Refresh()
{
    if (!Window() || !presenter_)
        return;
    const DeptarisView& view = presenter_->View();
    DlgItem(kStart)->setEnabled(view.startEnabled);
    DlgItem(kDone)->setEnabled(view.doneEnabled);
    DlgItem(kSave)->setEnabled(view.saveEnabled);
    DlgItem(kConfiguration)->setEnabled(view.configurationEnabled);
    Item<QLabel>(kStatusText)->setText(QString::fromStdString(view.statusText));
    // The lamp's colour holds red in its lowest byte: 0x000080FF gives red 255, green 128 and blue
    // 0.
    auto* lamp = Item<QLabel>(kLamp);
    QPalette palette = lamp->palette();
    // 0x00BBGGRR.
    palette.setColor(QPalette::Window, QColor(view.lampColour & 0xFF, (view.lampColour >> 8) & 0xFF,
                                              (view.lampColour >> 16) & 0xFF));
    lamp->setPalette(palette);
    Item<QLabel>(kNameLabel)->setText(QString::fromStdString(view.nameLabel));
    auto* name = Item<QLineEdit>(kName);
    // A name being typed is not overwritten while the edit has the focus, unless the view makes it
    // read-only; then the presenter's text wins.
    if (!name->hasFocus() || view.nameReadOnly)
        name->setText(QString::fromStdString(view.nameText));
    name->setReadOnly(view.nameReadOnly);
    for (int id : {kSessionGroup, kImagesLabel, kResultsLabel, kImages, kResults})
        DlgItem(id)->setEnabled(view.sessionControlsEnabled);
    ShowEntries(Item<QComboBox>(kImages), view.images, view.imageSelection);
    ShowEntries(Item<QComboBox>(kResults), view.results, view.resultSelection);
    DlgItem(kPrevious)->setEnabled(view.previousEnabled);
    DlgItem(kNext)->setEnabled(view.nextEnabled);
    Item<QCheckBox>(kCutBorder)->setChecked(view.cutBorder);
    // Qt's radio buttons under one parent exclude each other, so checking one clears the other.
    Item<QRadioButton>(view.captureRadio ? kCaptureRadio : kLoadRadio)->setChecked(true);
    Window()->update();
}

// The dialog works on a copy of the values, and only accepting it writes them into the command
// processor's own preferences. Cancelling leaves those as they were.
void CPropertyDeptaris::OnConfiguration()
{
    VykPreferences& preferences = cmdProc_->GetPreferences();
    CDlgDpSettings dialog(Window());
    dialog.values = DpSettingsValues::From(preferences);
    if (dialog.DoModal() == QDialog::Accepted)
        dialog.values.Into(preferences);
}
