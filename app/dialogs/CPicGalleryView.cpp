#include "app/dialogs/CPicGalleryView.h"

#include "app/dialogs/CPicCtrl.h"
#include "app/image/BitmapResource.h"
#include "app/image/MenuResource.h"
#include "app/image/VykImg.h"
#include "app/image/VykImgAccess.h"
#include "app/image/VykImgEx.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/shell/AppMessages.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/FilePath.h"
#include "app/util/StringLookup.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"
#include "app/util/WaitCursor.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kPlaceholderBitmap = IDB_NAVI_PLACEHOLDER;
constexpr int kNoLoadInSession = 63;
constexpr intptr_t kClearSelection = 0xFFFF;
constexpr intptr_t kSelectAll = 0xFFFD;
constexpr unsigned kMeasureTab = 0x02;
constexpr int kMarkerBitmap = 35040;
constexpr int kMarkerId = 60000;
constexpr int kGalleryMenu = 266;
constexpr int kDeleteCommand = 34084;
constexpr int kNotDeleted = 590;
constexpr int kWeightTip = 137;
constexpr int kColourTip = 138;
constexpr int kUseTip = 139;

bool RemoveExisting(const std::string& path)
{
    std::error_code error;
    return std::filesystem::remove(path, error);
}

} // namespace

CPicGalleryView::CPicGalleryView(QWidget* parent, VykCmdProcIF* cmdProc)
    : VykMsgReceiver<QScrollArea>(parent), cmdProc_(cmdProc)
{
    setObjectName("CPicGalleryView");
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_ = new QWidget;
    strip_->setAutoFillBackground(true);
    QPalette palette = strip_->palette();
    palette.setColor(QPalette::Window, QColor(kBackground & 0xFF, (kBackground >> 8) & 0xFF, kBackground >> 16));
    strip_->setPalette(palette);
    // Beside a short strip the view shows the same background.
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(palette);
    setWidget(strip_);
    marker_ = new QLabel(strip_);
    marker_->setObjectName(QString::number(kMarkerId));
    marker_->setGeometry(0, 11, 4, 110);
    ResourceBitmap bar;
    if (LoadResourceBitmap(kMarkerBitmap, cmdProc_ ? cmdProc_->GetSharedResourceModule() : nullptr, bar))
        marker_->setPixmap(QPixmap::fromImage(ResourceImage(bar)));
    else
        marker_->setStyleSheet("background-color: black");
    marker_->hide();
    removeFile = RemoveExisting;
    LayOut();
    horizontalScrollBar()->setSingleStep(kStep);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int x) {
        if (!horizontalScrollBar()->isSliderDown())
            Refresh(x);
    });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { Refresh(horizontalScrollBar()->value()); });
    SetMsgWindow(true);
}

CPicGalleryView::~CPicGalleryView() = default;

void CPicGalleryView::LayOut()
{
    strip_->resize(std::max(nextX_, 1), kStripHeight);
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

int CPicGalleryView::AddItem(const std::string& text, std::shared_ptr<VykImgAccess> access)
{
    const int index = ItemCount();
    GalleryItem item;
    item.thumbnail = new CPicCtrl(strip_, kFirstId + 6 * index);
    item.thumbnail->move(nextX_ + 10, 10);
    item.nameEdit = new QLineEdit(QString::fromStdString(text), strip_);
    item.nameEdit->setObjectName(QString::number(kFirstId + 6 * index + 1));
    item.nameEdit->setGeometry(nextX_ + 10, 107, CPicCtrl::kWidth, 15);
    item.nameEdit->installEventFilter(this);
    connect(item.nameEdit, &QLineEdit::textEdited, this, [this, edit = item.nameEdit] {
        if (renameActive_)
            renamed_ = IndexOfEdit(edit);
    });
    item.access = std::move(access);
    ResourceBitmap placeholder;
    if (LoadResourceBitmap(kPlaceholderBitmap, cmdProc_ ? cmdProc_->GetSharedResourceModule() : nullptr, placeholder))
        item.thumbnail->SetPicture(ResourceImage(placeholder));
    item.thumbnail->show();
    item.nameEdit->show();
    items_.push_back(std::move(item));
    UpdateToolTips(index);
    nextX_ += kStep;
    LayOut();
    horizontalScrollBar()->setValue(0);
    return index;
}

void CPicGalleryView::DestroyItems()
{
    for (GalleryItem& item : items_) {
        delete item.thumbnail;
        delete item.nameEdit;
        delete item.weight;
        delete item.useBox;
        delete item.colourBox;
    }
    items_.clear();
    selection_.clear();
    current_ = -1;
    renameActive_ = false;
    renamed_ = -1;
    nextX_ = 0;
    LayOut();
}

void CPicGalleryView::Reload()
{
    DestroyItems();
    for (int position = 0; position < list_.Count(); ++position)
        if (const CImgListEntry* entry = list_.AtPosition(position)) {
            // Every thumbnail is read again when it comes into sight.
            list_.AtPosition(position)->loadState = CImgListEntry::kReload;
            AddItem(entry->name, std::make_unique<VykImgFileAccess>(list_.PathOf(*entry)));
        }
    LayOut();
}

void CPicGalleryView::Refresh(int scrollX)
{
    WaitCursor wait;
    const int left = std::max(0, scrollX);
    const int right = std::min(left + viewport()->width(), nextX_);
    for (int i = 0; i < ItemCount(); ++i) {
        GalleryItem& item = items_[i];
        const int x = item.thumbnail->x();
        CImgListEntry* entry = list_.AtPosition(i);
        if (x + CPicCtrl::kWidth < left || x > right || !entry || entry->loadState != CImgListEntry::kReload ||
            !item.access)
            continue;
        VykImg image;
        if (item.access->GetImage(image) && item.thumbnail->SetImage(&image))
            entry->loadState = CImgListEntry::kLoaded;
    }
    strip_->update();
}

void CPicGalleryView::resizeEvent(QResizeEvent* event)
{
    VykMsgReceiver<QScrollArea>::resizeEvent(event);
    Refresh(horizontalScrollBar()->value());
}

void CPicGalleryView::RemoveAll()
{
    DestroyItems();
    list_.RemoveAll();
    if (channels_ && parentPage)
        channels_->RemoveAll();
    if (parent_ && parentPage)
        parent_->OnSelectPic(-1);
}

void CPicGalleryView::SetParentNotification(CParentNotificationIF* parent)
{
    if (parentPage && parent != dynamic_cast<CParentNotificationIF*>(parentPage)) {
        parentPage = nullptr;
        if (channels_)
            channels_->RemoveAll();
    }
    parent_ = parent;
}

FluorGalleryChannels& CPicGalleryView::SetParentPage(QObject* page, FluorGalleryOwner* owner)
{
    parent_ = dynamic_cast<CParentNotificationIF*>(page);
    if (!channels_) {
        channels_ = std::make_unique<FluorGalleryChannels>(cmdProc_, owner);
        channels_->changed = [this](int what) { OnChannelsChanged(what); };
    }
    channels_->SetOwner(owner);
    if (parentPage != page) {
        // The pictures folder's entries make way for the page's.
        parentPage = page;
        DestroyItems();
        list_.RemoveAll();
        RebuildChannelItems();
    }
    return *channels_;
}

void CPicGalleryView::ReleaseParentPage(QObject* page)
{
    if (!page || page != parentPage)
        return;
    parentPage = nullptr;
    parent_ = nullptr;
    channels_->RemoveAll();
    channels_->SetOwner(nullptr);
    DestroyItems();
}

bool CPicGalleryView::IsMergedView()
{
    return parentPage && channels_ && channels_->IsMergeShown();
}

void CPicGalleryView::OnChannelsChanged(int what)
{
    if (!parentPage)
        return;
    if (what == FluorGalleryChannels::kListChanged)
        RebuildChannelItems();
    else if (what >= 0 && what < ItemCount())
        ShowChannelEntry(what);
    SyncChannelState();
}

void CPicGalleryView::RebuildChannelItems()
{
    DestroyItems();
    const auto& entries = channels_->Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int index = AddItem(entries[i].caption, entries[i].access);
        items_[index].nameEdit->setReadOnly(true);
        items_[index].channel = entries[i].channelItem;
        if (entries[i].channelItem)
            AddChannelControls(index);
        ShowChannelEntry(index);
    }
    SyncChannelState();
}

void CPicGalleryView::AddChannelControls(int index)
{
    GalleryItem& item = items_[index];
    const int c = item.thumbnail->x() - 10 + CPicCtrl::kWidth + 15;
    const int id = kFirstId + 6 * index;
    item.colourBox = new QCheckBox(strip_);
    item.colourBox->setObjectName(QString::number(id + 3));
    item.colourBox->setGeometry(c, 107, 18, 23);
    item.colourBox->setToolTip(QString::fromStdString(LoadAppString(kColourTip)));
    item.useBox = new QCheckBox(strip_);
    item.useBox->setObjectName(QString::number(id + 2));
    item.useBox->setGeometry(c + 18, 107, 18, 23);
    item.useBox->setToolTip(QString::fromStdString(LoadAppString(kUseTip)));
    item.weight = new QSlider(Qt::Vertical, strip_);
    item.weight->setObjectName(QString::number(id + 4));
    item.weight->setGeometry(c, 10, 25, 90);
    item.weight->setRange(0, FluorGalleryChannels::kMaxWeight);
    item.weight->setToolTip(QString::fromStdString(LoadAppString(kWeightTip)));
    // The slider's top is position 0, the largest weight.
    item.weight->setInvertedAppearance(true);
    connect(item.colourBox, &QCheckBox::clicked, this, [this, index](bool checked) {
        channels_->OnColourClicked(index, checked);
        SyncChannelState();
    });
    connect(item.useBox, &QCheckBox::clicked, this, [this, index](bool checked) {
        channels_->OnUseClicked(index, checked);
        SyncChannelState();
    });
    QSlider* slider = item.weight;
    const auto released = [this, index, slider] {
        channels_->OnWeightChanged(index, slider->value());
        SyncChannelState();
    };
    connect(slider, &QSlider::sliderReleased, this, released);
    connect(slider, &QSlider::valueChanged, this, [slider, released] {
        if (!slider->isSliderDown())
            released();
    });
    for (QWidget* control : {static_cast<QWidget*>(item.colourBox), static_cast<QWidget*>(item.useBox),
             static_cast<QWidget*>(item.weight)})
        control->show();
}

void CPicGalleryView::ShowChannelEntry(int index)
{
    GalleryItem& item = items_[index];
    const FluorGalleryChannels::Entry& entry = channels_->Entries()[index];
    // A copy of a held image: the thumbnail reduces what it is given to 8 bits.
    VykImg image;
    if (entry.access->GetImage(image))
        item.thumbnail->SetImage(&image);
    const QString caption = QString::fromStdString(entry.caption);
    if (item.nameEdit->text() != caption)
        item.nameEdit->setText(caption);
    UpdateToolTips(index);
}

void CPicGalleryView::SyncChannelState()
{
    const bool merged = channels_->IsMergeShown();
    const std::vector<int> inMerge = channels_->MergedEntries();
    const auto& entries = channels_->Entries();
    for (int i = 0; i < ItemCount() && i < static_cast<int>(entries.size()); ++i) {
        GalleryItem& item = items_[i];
        item.inMerge = std::find(inMerge.begin(), inMerge.end(), i) != inMerge.end();
        if (!item.channel)
            continue;
        const QSignalBlocker colourQuiet(item.colourBox);
        const QSignalBlocker useQuiet(item.useBox);
        const QSignalBlocker weightQuiet(item.weight);
        item.colourBox->setChecked(entries[i].colour);
        item.useBox->setChecked(entries[i].use);
        item.weight->setValue(entries[i].sliderPosition);
        item.colourBox->setEnabled(!merged);
        item.useBox->setEnabled(!merged);
        item.weight->setEnabled(!merged || item.inMerge);
    }
    if (channels_->GetItemCount() > 0)
        SetCurrentItem(channels_->GetSelectedIndex(), CPicCtrl::kCurrent, true);
}

void CPicGalleryView::ClearSelection()
{
    OnAppMessage(WM_PIC_SELECT, kClearSelection, 0);
}

int CPicGalleryView::FindFile(const std::string& path)
{
    const std::filesystem::path wanted(path);
    const std::string base = wanted.stem().string();
    const std::string extension = Lowered(wanted.extension().string());
    for (int i = 0; i < ItemCount(); ++i) {
        if (!items_[i].access)
            continue;
        const std::filesystem::path have(items_[i].access->GetName());
        if (have.stem().string() == base && Lowered(have.extension().string()) == extension)
            return i;
    }
    return -1;
}

void CPicGalleryView::SetCurrentItem(int index, int frameState, bool force)
{
    if ((!force && index == current_) || index < -1 || index >= ItemCount())
        return;
    if (current_ >= 0 && current_ < ItemCount())
        items_[current_].thumbnail->SetFrameState(CPicCtrl::kNormal);
    current_ = index;
    if (index != -1)
        items_[index].thumbnail->SetFrameState(frameState);
    if (parentPage && channels_ && index != -1)
        channels_->SetCurrent(index);
}

void CPicGalleryView::InvalidateItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    items_[index].thumbnail->SetFrameState(CPicCtrl::kNormal);
    current_ = -1;
}

GalleryItem* CPicGalleryView::GetItem(int index)
{
    return index >= 0 && index < ItemCount() ? &items_[index] : nullptr;
}

void CPicGalleryView::OpenItem(int index)
{
    GalleryItem* item = GetItem(index);
    if (!item || !item->access || !cmdProc_)
        return;
    const std::string path = item->access->GetName();
    CPropertyFunc* sheet = cmdProc_->GetPropertySheet();
    if (cmdProc_->IsFocusStackActive() && sheet) {
        CPropertyDeptaris& page = sheet->focusStackPage;
        if (!page.IsSessionImage(path) && !page.IsResultImage(path)) {
            if (page.Mode() == DeptarisPresenter::kCapture) {
                ShowPrompt({LoadAppString(kNoLoadInSession)});
                return;
            }
            if (page.Mode() == DeptarisPresenter::kLoad && page.State() == DeptarisPresenter::kReady)
                page.Presenter().state = DeptarisPresenter::kWorking;
            page.UpdateStatus();
        }
    }
    cmdProc_->StopLive(true);
    VykImg shown;
    VykImg* image = item->access->GetImagePtr();
    if (!image) {
        item->access->GetImage(shown);
        image = &shown;
    }
    FilePath file;
    file.SetPath(path);
    cmdProc_->SetImagePath(file);
    cmdProc_->ShowImage(image, true);
    if (cmdProc_->GetOptionalTabs(false) & kMeasureTab)
        if (CPropertyMeasure* measure = cmdProc_->GetMeasurePage())
            measure->OpenImage(path);
    cmdProc_->UpdateTextStampPage();
}

std::string CPicGalleryView::GetLabel(int index)
{
    GalleryItem* item = GetItem(index);
    return item ? item->nameEdit->text().toStdString() : std::string();
}

void CPicGalleryView::SetLabel(int index, const std::string& text)
{
    if (GalleryItem* item = GetItem(index)) {
        item->nameEdit->setText(QString::fromStdString(text));
        UpdateToolTips(index);
    }
}

void CPicGalleryView::UpdateToolTips(int index)
{
    GalleryItem& item = items_[index];
    item.thumbnail->setToolTip(QString::fromStdString(GetItemText(index, 1)));
    item.nameEdit->setToolTip(QString::fromStdString(GetItemText(index, 2)));
}

std::string CPicGalleryView::GetItemText(int index, int kind)
{
    GalleryItem* item = GetItem(index);
    const std::string label = GetLabel(index);
    if (!item || !item->access || label.empty())
        return {};
    FilePath path;
    path.SetPath(item->access->GetName());
    path.SetName(label);
    switch (kind) {
    case 0: return path.GetName();
    case 1: return path.GetFileName();
    default: return path.GetFullPath();
    }
}

std::string CPicGalleryView::GetSelectedFileName(int i)
{
    if (i < 0 || i >= static_cast<int>(selection_.size()))
        return {};
    GalleryItem* item = GetItem(selection_[i]);
    return item && item->access ? item->access->GetName() : std::string();
}

void CPicGalleryView::ToggleSelected(int index)
{
    SetCurrentItem(-1, CPicCtrl::kNormal, false);
    const auto at = std::find(selection_.begin(), selection_.end(), index);
    if (at != selection_.end()) {
        selection_.erase(at);
        items_[index].thumbnail->SetFrameState(CPicCtrl::kNormal);
    } else {
        selection_.push_back(index);
        items_[index].thumbnail->SetFrameState(CPicCtrl::kSelected);
    }
}

void CPicGalleryView::OnPicSelect(intptr_t wParam)
{
    if (wParam == kSelectAll && IsMergedView())
        return;
    if (wParam == kClearSelection || wParam == kSelectAll) {
        for (int index : selection_)
            if (GalleryItem* item = GetItem(index))
                item->thumbnail->SetFrameState(CPicCtrl::kNormal);
        selection_.clear();
        if (wParam == kSelectAll) {
            SetCurrentItem(-1, CPicCtrl::kNormal, false);
            for (int i = 0; i < ItemCount(); ++i)
                ToggleSelected(i);
        }
        return;
    }
    const int index = (static_cast<int>(wParam) - kFirstId) / 6;
    if (GalleryItem* item = GetItem(index); item && !item->channel && !IsMergedView())
        ToggleSelected(index);
}

void CPicGalleryView::OnPicClicked(int index, int how)
{
    GalleryItem* item = GetItem(index);
    const bool merged = IsMergedView();
    if (!item || (merged && !item->inMerge))
        return;
    OnPicSelect(kClearSelection);
    item->thumbnail->setFocus();
    switch (how) {
    case 2:
        item->thumbnail->SetFrameState(CPicCtrl::kNormal);
        SetCurrentItem(index, CPicCtrl::kCurrent, true);
        if (parentPage && !merged)
            OpenItem(index);
        if (parent_)
            parent_->OnSelectPic(index);
        break;
    case 1:
        // The page's entries keep the order of its session file: no reordering there.
        if (!item->channel && item->access && !parentPage) {
            dragPending_ = true;
            dragSource_ = index;
        }
        if (parentPage && channels_ && channels_->Owner())
            channels_->Owner()->ClearModified();
        SetCurrentItem(index, item->channel ? CPicCtrl::kNormal : CPicCtrl::kClicked, false);
        break;
    case 3:
        SetCurrentItem(index, CPicCtrl::kSelected, false);
        if (parent_ && parentPage)
            parent_->OnSelectPic(index);
        break;
    case 4: InvalidateItem(index); break;
    default: break;
    }
}

intptr_t CPicGalleryView::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_PIC_CLICKED: OnPicClicked((static_cast<int>(wParam) - kFirstId) / 6, static_cast<int>(lParam)); break;
    case WM_PIC_SELECT: OnPicSelect(wParam); break;
    case WM_PIC_CONTEXTMENU:
        if (lParam)
            OnContextMenu((static_cast<int>(wParam) - kFirstId) / 6, *reinterpret_cast<const QPoint*>(lParam));
        break;
    case WM_GALLERY_SELECT: OnDrop(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    default: break;
    }
    return 0;
}

int CPicGalleryView::IndexOfEdit(QObject* edit) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[i].nameEdit == edit)
            return i;
    return -1;
}

void CPicGalleryView::FinishRename(int index)
{
    renameActive_ = false;
    if (renamed_ != index || index < 0)
        return;
    renamed_ = -1;
    if (parentPage && channels_)
        channels_->SetItemText(index, GetLabel(index));
    if (parent_)
        parent_->OnRenamePic(index, nameBefore_);
}

void CPicGalleryView::EndRename()
{
    if (renamed_ >= 0)
        FinishRename(renamed_);
}

bool CPicGalleryView::eventFilter(QObject* watched, QEvent* event)
{
    const int index = IndexOfEdit(watched);
    if (index >= 0 && event->type() == QEvent::FocusIn && (!IsMergedView() || items_[index].inMerge)) {
        nameBefore_ = GetLabel(index);
        renameActive_ = true;
        SetCurrentItem(index, CPicCtrl::kCurrent, false);
        if (parentPage)
            OpenItem(index);
        if (parent_)
            parent_->OnSelectPic(index);
    } else if (index >= 0 && event->type() == QEvent::FocusOut) {
        FinishRename(index);
    }
    return QScrollArea::eventFilter(watched, event);
}

void CPicGalleryView::DragMove(int stripX, int viewX)
{
    if (!dragPending_ && !dragging_)
        return;
    if (!dragging_) {
        dragPending_ = false;
        dragging_ = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::SizeHorCursor));
    }
    // The gap before the first thumbnail whose centre lies right of the cursor, else after the last.
    int gap = ItemCount();
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[i].thumbnail->x() + CPicCtrl::kWidth / 2 > stripX) {
            gap = i;
            break;
        }
    const bool beforeChannel = gap < ItemCount() && items_[gap].channel;
    dropGap_ = gap == dragSource_ || gap == dragSource_ + 1 || beforeChannel ? -1 : gap;
    if (dropGap_ >= 0) {
        marker_->move(dropGap_ * kStep + 3, 11);
        marker_->show();
        marker_->raise();
    } else {
        marker_->hide();
    }
    QScrollBar* bar = horizontalScrollBar();
    if (viewX <= 0 || viewX >= viewport()->width()) {
        bar->setValue(bar->value() + (viewX <= 0 ? -kStep : kStep));
        Refresh(bar->value());
    }
}

void CPicGalleryView::DragEnd()
{
    const bool wasDragging = dragging_;
    dragPending_ = false;
    dragging_ = false;
    marker_->hide();
    if (!wasDragging)
        return;
    QGuiApplication::restoreOverrideCursor();
    if (dropGap_ < 0 || dragSource_ < 0)
        return;
    const int to = dropGap_ > dragSource_ ? dropGap_ - 1 : dropGap_;
    VykMsgHub::Post(VykMsgTarget(this), WM_GALLERY_SELECT, dragSource_, to);
    dropGap_ = -1;
}

void CPicGalleryView::OnDrop(int from, int to)
{
    if (from < 0 || to < 0 || from >= ItemCount() || to >= ItemCount() || from == to)
        return;
    list_.MovePosition(from, to);
    ResourceBitmap placeholder;
    const bool hasPlaceholder =
        LoadResourceBitmap(kPlaceholderBitmap, cmdProc_ ? cmdProc_->GetSharedResourceModule() : nullptr, placeholder);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
        const CImgListEntry* entry = list_.AtPosition(i);
        if (!entry)
            continue;
        GalleryItem& item = items_[i];
        item.access = std::make_unique<VykImgFileAccess>(list_.PathOf(*entry));
        item.nameEdit->setText(QString::fromStdString(entry->name));
        item.thumbnail->SetPicture(hasPlaceholder ? ResourceImage(placeholder) : QImage());
        UpdateToolTips(i);
    }
    QScrollBar* bar = horizontalScrollBar();
    if (nextX_ > viewport()->width())
        bar->setValue(to * kStep + kStep / 2 - viewport()->width() / 2);
    Refresh(bar->value());
}

void CPicGalleryView::OnContextMenu(int index, const QPoint& screen)
{
    GalleryItem* item = GetItem(index);
    if (parentPage || !item)
        return;
    context_ = index;
    if (!item->access || item->access->GetImagePtr() || item->channel)
        return;
    QMenu menu;
    if (!LoadMenuResource(menu, kGalleryMenu))
        return;
    if (parent_)
        parent_->OnPicNotify(index, &menu);
    if (QAction* chosen = menu.exec(screen); chosen && chosen->data().toInt() == kDeleteCommand)
        OnDelete();
}

void CPicGalleryView::OnDelete()
{
    if (parent_ && !parent_->ConfirmDelete({}))
        return;
    std::vector<int> doomed = selection_;
    if (doomed.empty() && context_ >= 0)
        doomed.push_back(context_);
    std::string failed;
    for (int index : doomed) {
        GalleryItem* item = GetItem(index);
        if (!item || !item->access || item->access->GetImagePtr())
            continue;
        const std::string path = item->access->GetName();
        if (!removeFile(path)) {
            failed += "\n" + std::filesystem::path(path).filename().string();
            continue;
        }
        if (std::error_code error; std::filesystem::exists(path + ".xml", error))
            removeFile(path + ".xml");
    }
    // The files that could not be deleted are said, and stay listed by the rescan.
    if (!failed.empty())
        ShowPrompt({LoadAppString(kNotDeleted) + failed, PromptButtons::Ok, PromptIcon::Warning});
    const std::string folder = list_.Folder();
    RemoveAll();
    list_.SetFolder(folder);
    list_.ScanFolder();
    Reload();
    Refresh(0);
}
