#include "app/pages/CPropertyFluorescence.h"

#include "app/dialogs/CDlgInfoText.h"
#include "app/pages/CMySheet.h"
#include "app/pages/CPropertyExposure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/RcTable.h"
#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/shell/CColorStatic.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrameIF.h"
#include "app/util/C42EditDbl.h"
#include "app/util/StringLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

enum Control : int {
    kName = 101,
    kEmission = 111,
    kSwatch = 121,
    kExposure = 131,
    kUse = 141,
    kInfo = 150,
    kStart = 151,
    kDone = 152,
    kMergedName = 153,
    kProjectName = 154,
    kLoad = 155,
    kSave = 156,
    kMerge = 157,
    kShiftGroup = 158,
    kShiftLeft = 159,
    kShiftUp = 160,
    kShiftRight = 161,
    kShiftDown = 162,
    kShiftReset = 163,
    kSlider = 164,
    kReference = 165,
    kReferenceBox = 166,
};

constexpr int kMergeOn = 279;
constexpr int kMergeOff = 280;
constexpr int kShiftButton = 29;
constexpr int kImageFramePane = 3;

// A filter of the resources ("Name|*.x|...|") as Qt writes it ("Name (*.x);;...").
QString QtFilter(const std::string& filter)
{
    QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names.join(";;");
}

} // namespace

// An exposure edit: Enter applies its value and is consumed.
class CPropertyFluorescence::ExposureEdit : public C42EditDbl {
public:
    ExposureEdit(QWidget* parent, std::function<void()> apply) : C42EditDbl(parent), apply_(std::move(apply)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            apply_();
            return;
        }
        C42EditDbl::keyPressEvent(event);
    }

private:
    std::function<void()> apply_;
};

CPropertyFluorescence::CPropertyFluorescence() : VykPropertyPage(5) {}

CPropertyFluorescence::~CPropertyFluorescence()
{
    if (auto* host = dynamic_cast<FluorGalleryHostIF*>(galleryView_.data()))
        host->ReleaseParentPage(this);
}

FluorGalleryHostIF* CPropertyFluorescence::GalleryHost()
{
    if (!galleryView_) {
        auto* shell = dynamic_cast<VykCmdProc*>(cmdProc_);
        if (VykFrameIF* frame = shell ? shell->GetMainFrame() : nullptr)
            galleryView_ = frame->GalleryPane().Object();
    }
    return dynamic_cast<FluorGalleryHostIF*>(galleryView_.data());
}


CPropertyFluorescence* CPropertyFluorescence::GetInstance()
{
    VykCmdProcIF* cmdProc = GetVykCmdProc();
    return cmdProc ? dynamic_cast<CPropertyFluorescence*>(cmdProc->GetWnd(13, true)) : nullptr;
}

FluorPresenter& CPropertyFluorescence::Presenter()
{
    if (!presenter_) {
        FluorPageCalls calls = calls_;
        if (!calls.createSceneDialog) {
            calls.createSceneDialog = [this](int skipped, int rgbShot) {
                QWidget* parent = Window();
                CDlgCaptureFluorScenes& dialog = SceneDialog();
                if (!dialog.Create(presenter_->Project().channels, skipped, rgbShot, parent))
                    return false;
                if (QDialog* window = dialog.Window()) {
                    if (auto* pane = qobject_cast<QWidget*>(cmdProc_->GetWnd(kImageFramePane, false)))
                        window->move(pane->mapToGlobal(pane->rect().center()) - window->rect().center());
                }
                return true;
            };
        }
        if (!calls.destroySceneDialog)
            calls.destroySceneDialog = [this] { SceneDialog().DestroyWindow(); };
        if (!calls.setGainValue) {
            calls.setGainValue = [this](int gain) {
                if (auto* sheet = dynamic_cast<CPropertyFunc*>(sheet_))
                    sheet->exposurePage.SetGainValue(gain);
            };
        }
        if (!calls.showGalleryRow) {
            calls.showGalleryRow = [this](bool show) {
                auto* shell = dynamic_cast<VykCmdProc*>(cmdProc_);
                if (VykFrameIF* frame = shell ? shell->GetMainFrame() : nullptr)
                    frame->SetGalleryRow(show);
            };
        }
        if (!calls.attachGallery) {
            calls.attachGallery = [this]() -> FluorGalleryIF* {
                FluorGalleryHostIF* host = GalleryHost();
                return host ? &host->SetParentPage(this, this) : nullptr;
            };
        }
        if (!calls.openFile) {
            calls.openFile = [this](const std::string& title, const std::string& filter, const std::string& proposed) {
                return QFileDialog::getOpenFileName(Window(), QString::fromStdString(title), QString::fromStdString(proposed),
                    QtFilter(filter))
                    .toStdString();
            };
        }
        presenter_ = std::make_unique<FluorPresenter>(cmdProc_, calls);
    }
    return *presenter_;
}

void CPropertyFluorescence::SetCalls(const FluorPageCalls& calls)
{
    calls_ = calls;
    presenter_.reset();
}

CDlgCaptureFluorScenes& CPropertyFluorescence::SceneDialog()
{
    if (!scene_) {
        scene_ = std::make_unique<CDlgCaptureFluorScenes>(
            cmdProc_, [this](unsigned msg, intptr_t wParam, intptr_t lParam) { OnAppMessage(msg, wParam, lParam); });
        scene_->Presenter().SetCapture(capture_);
        scene_->Presenter().SetColorModeButton([this] {
            if (auto* window = dynamic_cast<BalanceWindowIF*>(cmdProc_->GetWnd(1, false)))
                window->UpdateColorModeButton();
        });
        sceneDialog = scene_.get();
    }
    return *scene_;
}

void CPropertyFluorescence::SetCaptureCommand(std::function<void()> capture)
{
    capture_ = std::move(capture);
    if (scene_)
        scene_->Presenter().SetCapture(capture_);
}

FluorPageInput CPropertyFluorescence::Input() const
{
    FluorPageInput input;
    for (int i = 0; i < FluorProject::kChannels; ++i) {
        if (auto* edit = Item<QLineEdit>(kName + i))
            input.names[i] = edit->text().toStdString();
        if (auto* edit = Item<QLineEdit>(kEmission + i))
            input.emissions[i] = edit->text().toUInt();
        if (auto* edit = Item<C42EditDbl>(kExposure + i))
            input.exposures[i] = edit->GetValue();
        if (auto* box = Item<QCheckBox>(kUse + i))
            input.use[i] = box->isChecked();
    }
    if (auto* box = Item<QCheckBox>(kReferenceBox))
        input.referenceChecked = box->isChecked();
    if (auto* edit = Item<QLineEdit>(kMergedName))
        input.mergedName = edit->text().toStdString();
    if (auto* edit = Item<QLineEdit>(kProjectName))
        input.projectName = edit->text().toStdString();
    return input;
}

void CPropertyFluorescence::BuildControls(QWidget* window)
{
    AddItem<QLabel>(0, QRect(7, 4, 45, 8))->setText("Dye name");
    AddItem<QLabel>(0, QRect(55, 0, 30, 16))->setText("Emission\n[nm]");
    AddItem<QLabel>(0, QRect(101, 0, 40, 16))->setText("Ex.time\n[ms]");
    AddItem<QLabel>(0, QRect(144, 4, 20, 8))->setText("Use");
    for (int i = 0; i < FluorProject::kChannels; ++i) {
        const int y = 18 + 15 * i;
        AddItem<QLineEdit>(kName + i, QRect(7, y, 45, 12));
        auto* emission = AddItem<QLineEdit>(kEmission + i, QRect(55, y, 28, 12));
        emission->setValidator(new QIntValidator(0, 99999, emission));
        AddItem<CColorStatic>(kSwatch + i, QRect(86, y, 12, 12));
        auto* exposure = new ExposureEdit(window, [this, i] { ApplyEdit(i); });
        Place(exposure, kExposure + i, QRect(101, y, 40, 12));
        QObject::connect(exposure, &QLineEdit::textChanged, exposure, [this, exposure] {
            // Only the slider follows: a full refresh would overwrite what is typed elsewhere.
            if (!writing_ && presenter_) {
                presenter_->OnExposureChanged(exposure->GetValue());
                ShowSlider();
            }
        });
        auto* use = AddItem<QCheckBox>(kUse + i, QRect(146, y, 12, 12));
        OnClicked(kUse + i, [this](bool) { Presenter().OnChannelChange(Input()); });
        (void)use;
    }
    AddItem<QLabel>(0, QRect(7, 94, 30, 16))->setText("Exposure\ntime:");
    auto* slider = AddItem<QSlider>(kSlider, QRect(40, 94, 128, 14));
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, FluorPresenter::kSliderMax);
    slider->setTickInterval(20);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(slider, &QSlider::sliderMoved, slider, [this](int position) {
        const int edit = Presenter().CurrentExposureEdit();
        const double value = Presenter().OnSliderMove(position);
        if (auto* field = Item<C42EditDbl>(kExposure + edit)) {
            writing_ = true;
            field->SetValue(value);
            writing_ = false;
        }
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [this, slider] {
        const int edit = Presenter().CurrentExposureEdit();
        Presenter().OnSliderEnd(slider->value());
        if (auto* field = Item<C42EditDbl>(kExposure + edit))
            field->setFocus();
        Refresh();
    });

    AddItem<QPushButton>(kInfo, QRect(7, 114, 50, 14))->setText("Info");
    AddItem<QPushButton>(kStart, QRect(62, 114, 50, 14))->setText("Start");
    AddItem<QPushButton>(kDone, QRect(117, 114, 50, 14))->setText("Done");
    AddItem<QLabel>(0, QRect(7, 134, 160, 8))->setText("Name of merged image");
    AddItem<QLineEdit>(kMergedName, QRect(7, 144, 160, 12));
    AddItem<QLabel>(0, QRect(7, 160, 160, 8))->setText("Name of project folder");
    AddItem<QLineEdit>(kProjectName, QRect(7, 170, 160, 12));
    AddItem<QPushButton>(kLoad, QRect(7, 188, 50, 14))->setText("Load");
    AddItem<QPushButton>(kSave, QRect(62, 188, 50, 14))->setText("Save");
    AddItem<QPushButton>(kMerge, QRect(117, 188, 50, 14))->setText("Merge On");
    AddItem<QGroupBox>(kShiftGroup, QRect(7, 206, 160, 50))->setTitle("Shift image");
    const char* shiftNames[] = {"SHIFTLEFT", "SHIFTUP", "SHIFTRIGHT", "SHIFTDOWN", "SHIFTRESET"};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(window);
        button->setObjectName(QString::number(kShiftLeft + i));
        button->setIcon(QIcon(ResourcePixmap(RcNamedId(shiftNames[i]))));
        button->setIconSize(QSize(kShiftButton - 4, kShiftButton - 4));
        button->resize(kShiftButton, kShiftButton);
    }
    auto* reference = AddItem<QPushButton>(kReference, QRect(55, 18, 12, 12));
    reference->setIcon(QIcon(ResourcePixmap(IDB_REFERENCE_IMAGE)));
    AddItem<QCheckBox>(kReferenceBox, QRect(67, 18, 16, 12));
    reference->hide();
    DlgItem(kReferenceBox)->hide();

    OnClicked(kInfo, [this](bool) {
        Presenter().UpdateButtons();
        CDlgInfoFluorescence dialog(cmdProc_, Window());
        dialog.DoModal();
    });
    OnClicked(kStart, [this](bool) { Presenter().OnStart(Input()); });
    OnClicked(kDone, [this](bool) { Presenter().OnDone(); });
    OnClicked(kLoad, [this](bool) { Presenter().OnLoad(); });
    OnClicked(kSave, [this](bool) { Presenter().OnSave(); });
    OnClicked(kMerge, [this](bool) { Presenter().OnMerge(); });
    const std::pair<int, int> shifts[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const std::pair<int, int> shift = shifts[i];
        OnClicked(kShiftLeft + i, [this, shift](bool) { Presenter().OnShift(shift.first, shift.second); });
    }
    OnClicked(kShiftReset, [this](bool) { Presenter().OnShiftReset(); });
    OnClicked(kReference, [this](bool) { Presenter().OnReferenceButton(); });
    OnClicked(kReferenceBox, [this](bool) { Presenter().OnReferenceChecked(Input()); });

    // Focus moves between the page's edits and the slider carry the page's rules.
    QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget* old, QWidget* now) {
        if (!presenter_ || !Window())
            return;
        QWidget* slider = DlgItem(kSlider);
        editHasFocus[0] = now && now == DlgItem(kMergedName);
        editHasFocus[1] = now && now == DlgItem(kProjectName);
        for (int i = 0; i < FluorProject::kChannels; ++i) {
            if (old && old == DlgItem(kExposure + i) && now != slider) {
                auto* edit = Item<C42EditDbl>(kExposure + i);
                presenter_->OnExposureKillFocus(i, edit->GetValue(), edit->State(), false);
                Refresh();
            }
            if (now && now == DlgItem(kExposure + i) && old != slider) {
                presenter_->OnExposureFocus(i, Item<C42EditDbl>(kExposure + i)->GetValue());
                Refresh();
            }
            if (old && old == DlgItem(kName + i)) {
                presenter_->OnNameKillFocus(i, Input());
                Refresh();
            }
            if (old && old == DlgItem(kEmission + i)) {
                presenter_->OnChannelChange(Input());
                Refresh();
            }
        }
        if (old && old == DlgItem(kMergedName)) {
            presenter_->OnMergedNameKillFocus(Input());
            Refresh();
        }
        if (old && old == DlgItem(kProjectName)) {
            presenter_->OnProjectNameKillFocus(Input());
            Refresh();
        }
    });
}

void CPropertyFluorescence::PlaceShiftButtons()
{
    auto* group = Item<QGroupBox>(kShiftGroup);
    if (!group)
        return;
    // The dialog base unit Y of the page's font, each eighth by a right shift.
    const int y = QFontMetrics(Window()->font()).height();
    const int top = group->geometry().top();
    group->resize(group->width(), ((9 * y) >> 3) + ((5 * y) >> 3) + 87);
    const int c = (group->geometry().right() + group->geometry().left() - kShiftButton) / 2;
    const int t = top + ((9 * y) >> 3);
    const QPoint places[] = {{c - kShiftButton, t + kShiftButton}, {c, t}, {c + kShiftButton, t + kShiftButton},
        {c, t + 2 * kShiftButton}, {c, t + kShiftButton}};
    for (int i = 0; i < 5; ++i) {
        if (QWidget* button = DlgItem(kShiftLeft + i)) {
            button->setGeometry(QRect(places[i], QSize(kShiftButton, kShiftButton)));
            button->raise();
        }
    }
    Window()->resize(Window()->width(), group->geometry().bottom() + 1);
}

bool CPropertyFluorescence::OnInitDialog()
{
    OnNewData();
    const bool result = VykPropertyPage::OnInitDialog();
    PlaceShiftButtons();
    return result;
}

intptr_t CPropertyFluorescence::OnNewData()
{
    if (!cmdProc_)
        return 0;
    Presenter().OnNewData();
    Refresh();
    return 0;
}

void CPropertyFluorescence::ApplyEdit(int channel)
{
    auto* edit = Item<C42EditDbl>(kExposure + channel);
    if (!edit)
        return;
    Presenter().ApplyExposure(channel, edit->GetValue(), edit->State());
    Refresh();
}

void CPropertyFluorescence::Refresh()
{
    if (!presenter_ || !Window())
        return;
    const FluorView& view = presenter_->View();
    writing_ = true;
    for (int i = 0; i < FluorProject::kChannels; ++i) {
        const FluorRowView& row = view.rows[i];
        auto* name = Item<QLineEdit>(kName + i);
        if (name->text().toStdString() != row.name)
            name->setText(QString::fromStdString(row.name));
        name->setEnabled(view.channelControlsEnabled);
        auto* emission = Item<QLineEdit>(kEmission + i);
        emission->setText(QString::number(row.emission));
        emission->setVisible(row.emissionShown);
        emission->setEnabled(view.channelControlsEnabled);
        Item<CColorStatic>(kSwatch + i)->SetColor(row.swatch);
        auto* exposure = Item<C42EditDbl>(kExposure + i);
        if (std::abs(exposure->GetValue() - row.exposure) > 1e-9 || exposure->State() != 0)
            exposure->SetValue(row.exposure);
        exposure->setEnabled(row.exposureEnabled);
        auto* use = Item<QCheckBox>(kUse + i);
        use->setChecked(row.use);
        use->setEnabled(view.channelControlsEnabled && row.useEnabled);
    }
    writing_ = false;
    auto* reference = DlgItem(kReference);
    auto* box = Item<QCheckBox>(kReferenceBox);
    if (view.referenceRow >= 0) {
        const QRect field = DlgItem(kEmission + view.referenceRow)->geometry();
        const int side = field.height();
        reference->setGeometry(field.left(), field.top(), side, side);
        box->setGeometry(field.left() + side, field.top(), std::max(1, field.width() - side), side);
    }
    reference->setVisible(view.referenceRow >= 0);
    box->setVisible(view.referenceRow >= 0);
    box->setChecked(view.referenceChecked);
    box->setEnabled(view.referenceEnabled && view.channelControlsEnabled);
    reference->setEnabled(view.channelControlsEnabled);
    auto* merged = Item<QLineEdit>(kMergedName);
    if (merged->text().toStdString() != view.mergedName)
        merged->setText(QString::fromStdString(view.mergedName));
    merged->setEnabled(view.mergedNameEnabled);
    auto* project = Item<QLineEdit>(kProjectName);
    if (project->text().toStdString() != view.projectName)
        project->setText(QString::fromStdString(view.projectName));
    project->setEnabled(view.projectNameEnabled);
    DlgItem(kStart)->setEnabled(view.startEnabled);
    DlgItem(kDone)->setEnabled(view.doneEnabled);
    DlgItem(kLoad)->setEnabled(view.loadEnabled);
    DlgItem(kSave)->setEnabled(view.saveEnabled);
    auto* merge = Item<QPushButton>(kMerge);
    merge->setEnabled(view.mergeEnabled);
    merge->setText(QString::fromStdString(LoadAppString(view.mergeOffersOn ? kMergeOn : kMergeOff)));
    for (int i = 0; i < 4; ++i)
        DlgItem(kShiftLeft + i)->setEnabled(view.shiftEnabled);
    DlgItem(kShiftReset)->setEnabled(view.resetEnabled);
    ShowSlider();
}

void CPropertyFluorescence::ShowSlider()
{
    auto* slider = Item<QSlider>(kSlider);
    if (!slider || !presenter_)
        return;
    const QSignalBlocker block(slider);
    slider->setValue(presenter_->View().slider);
    slider->setEnabled(presenter_->View().sliderEnabled);
}

void CPropertyFluorescence::UpdateExposureEdit()
{
    if (!presenter_)
        return;
    if (presenter_->ExposureToShow() >= 0)
        Refresh();
}

void CPropertyFluorescence::ShowCameraExposure()
{
    if (presenter_ && Window() && presenter_->ShowCameraExposure() >= 0)
        Refresh();
}

void CPropertyFluorescence::OnSetActive()
{
    if (presenter_ && presenter_->OnSetActive() >= 0)
        Refresh();
}

void CPropertyFluorescence::OnDone()
{
    if (!cmdProc_)
        return;
    Presenter().OnDone();
    Refresh();
}

void CPropertyFluorescence::LoadSession(const std::string& folder, const std::string& name)
{
    if (!cmdProc_)
        return;
    Presenter().LoadSession(folder, name);
    Refresh();
}

bool CPropertyFluorescence::SaveSessionFile(bool afterCapture)
{
    return Presenter().SaveSessionFile(afterCapture);
}

bool CPropertyFluorescence::ReadSessionFile(const std::string& folder, const std::string& name)
{
    const bool read = Presenter().ReadSessionFile(folder, name);
    Refresh();
    return read;
}

void CPropertyFluorescence::SetModified()
{
    Presenter().SetModified();
    Refresh();
}

void CPropertyFluorescence::ClearModified()
{
    Presenter().ClearModified();
    Refresh();
}

void CPropertyFluorescence::UpdateMergeButton()
{
    Presenter().UpdateMergeButton();
    Refresh();
}

void CPropertyFluorescence::EnableShiftReset(bool on)
{
    Presenter().EnableShiftReset(on);
    Refresh();
}

void CPropertyFluorescence::OnSelectPic(int index)
{
    Presenter().OnSelectPic(index);
    Refresh();
}

bool CPropertyFluorescence::ConfirmDelete(const std::string&)
{
    return Presenter().ConfirmDelete();
}

bool CPropertyFluorescence::OnRenamePic(int index, const std::string&)
{
    FluorGalleryIF* gallery = Presenter().Gallery();
    gallery->SetItemText(index, FluorPresenter::RenamedCaption(gallery->GetItemText(index)));
    SaveSessionFile(false);
    return true;
}

const VykImg* CPropertyFluorescence::ChannelImage(int channel)
{
    return Presenter().ChannelImage(channel);
}

std::uint32_t CPropertyFluorescence::ChannelColour(int channel)
{
    return Presenter().ChannelColour(channel);
}

unsigned CPropertyFluorescence::ChannelEmission(int channel)
{
    return Presenter().ChannelEmission(channel);
}

void CPropertyFluorescence::OnPicListChanged()
{
    Presenter().OnPicListChanged();
}

intptr_t CPropertyFluorescence::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (!cmdProc_)
        return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_FLUOR_CHANNEL:
        Presenter().OnNextChannel(static_cast<int>(wParam), static_cast<int>(lParam));
        Refresh();
        if (lParam >= 0) {
            if (QWidget* edit = DlgItem(kExposure + static_cast<int>(lParam)))
                edit->setFocus();
        }
        return 0;
    case WM_CMD_DONE:
        Presenter().OnSceneDone();
        Refresh();
        return 0;
    case WM_FLUOR_SCENE_END:
        Presenter().OnSceneCancel();
        Refresh();
        return 0;
    default:
        return VykPropertyPage::OnAppMessage(msg, wParam, lParam);
    }
}
