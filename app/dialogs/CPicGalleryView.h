#pragma once

#include "app/dialogs/CImgList.h"
#include "app/dialogs/FluorGalleryChannels.h"
#include "app/dialogs/FluorGalleryHostIF.h"
#include "app/shell/GalleryViewIF.h"
#include "app/shell/VykMsgHub.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPicCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class VykCmdProcIF;
class VykImgAccess;

// One thumbnail of the strip with its name edit and the image source of its entry; a channel
// entry also has its weight slider and its use-for-merging and colour boxes.
struct GalleryItem {
    CPicCtrl* thumbnail = nullptr;
    QSlider* weight = nullptr;
    QLineEdit* nameEdit = nullptr;
    QCheckBox* useBox = nullptr;
    QCheckBox* colourBox = nullptr;
    std::shared_ptr<VykImgAccess> access;
    bool inMerge = false;
    bool channel = false;
};

// The gallery: a horizontal strip of thumbnails of one folder's image files (the image frame's
// lower pane, target 3 of the hub). Thumbnails are read only once they scroll into sight; the
// user selects entries, opens one, renames one in place. The owner hears of it through the
// notification interface. While the Fluorescence page is its parent the strip shows the page's
// channel entries and saved images instead (FluorGalleryChannels). GUI thread only.
class CPicGalleryView : public VykMsgReceiver<QScrollArea>, public GalleryViewIF, public FluorGalleryHostIF {
public:
    class CParentNotificationIF {
    public:
        virtual ~CParentNotificationIF() = default;
        // An entry was opened, clicked into or chosen (-1 after clearing).
        virtual void OnSelectPic(int index) = 0;
        // Before the popup menu of an entry is shown.
        virtual void OnPicNotify(int /*index*/, QMenu* /*menu*/) {}
        // Before files are deleted; false cancels.
        virtual bool ConfirmDelete(const std::string& text) = 0;
        virtual void OnPicListChanged() {}
        // The name edit of entry `index` lost the focus after its text changed.
        virtual bool OnRenamePic(int index, const std::string& oldName) = 0;
    };

    // Entry i's parts have the ids kFirstId + 6i + k (k 0 thumbnail, 1 name edit).
    static constexpr int kFirstId = 1024;
    static constexpr int kStep = 171;
    static constexpr int kStripHeight = 120;
    static constexpr unsigned kBackground = 0xC8D0D4;

    explicit CPicGalleryView(QWidget* parent = nullptr, VykCmdProcIF* cmdProc = nullptr);
    ~CPicGalleryView() override;

    CImgList& List() { return list_; }
    void SetFolder(const std::string& folder) { list_.SetFolder(folder); }
    const std::string& Folder() const { return list_.Folder(); }
    // Another owner than the Fluorescence page ends the page's channel functions.
    void SetParentNotification(CParentNotificationIF* parent);
    CParentNotificationIF* ParentNotification() const { return parent_; }
    FluorGalleryChannels& SetParentPage(QObject* page, FluorGalleryOwner* owner) override;
    void ReleaseParentPage(QObject* page) override;
    // The page's entries; null until a page was the parent.
    FluorGalleryChannels* Channels() { return channels_.get(); }
    // 1 the image frame's gallery of the pictures folder.
    int mode = 0;
    // The fluorescence page that holds this gallery; null in the image frame.
    QObject* parentPage = nullptr;
    // The fluorescence channels are shown merged: only the merged entries take part.
    bool IsMergedView();
    // Removes one file; false when it could not be removed (tests stand in for a file that
    // cannot be deleted).
    std::function<bool(const std::string& path)> removeFile;

    bool ScanFolder() { return list_.ScanFolder(); }
    void Reload() override;
    // Reads the thumbnails visible at scroll position `scrollX` that are due, and repaints.
    void Refresh(int scrollX);
    void RemoveAll();
    void ClearSelection() override;
    int FindFile(const std::string& path) override;
    void SetCurrentItem(int index, int frameState, bool force) override;
    void InvalidateItem(int index);
    GalleryItem* GetItem(int index);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    void OpenItem(int index);
    // Kind 0 the base name, 1 the file name, 2 the full path, each with the typed base name;
    // empty when the name edit is.
    std::string GetItemText(int index, int kind);
    std::string GetFileName(int index) { return GetItemText(index, 2); }
    // The typed label of an entry.
    std::string GetLabel(int index);
    void SetLabel(int index, const std::string& text);
    int CurrentIndex() const { return current_; }
    const std::vector<int>& Selection() const { return selection_; }
    std::string GetSelectedFileName(int i);
    // A rename whose text changed is handed to the owner, as when the edit loses the focus.
    void EndRename();
    bool IsRenaming() const { return renameActive_; }

    // Reordering: the first move after a click on a file entry starts the drag; the marker
    // shows the gap where it would land (strip x); the release posts the move to the view.
    void DragMove(int stripX, int viewX);
    void DragEnd();
    bool IsDragging() const { return dragging_; }
    // The gap the marker shows, -1 when none.
    int DropGap() const { return dropGap_; }
    // The popup menu of an entry (menu 266); its "Delete" deletes the selection or that entry.
    void OnContextMenu(int index, const QPoint& screen);
    void OnDelete();
    int ContextIndex() const { return context_; }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Thumbnails that a wider view brings into sight are read as scrolled-in ones are.
    void resizeEvent(QResizeEvent* event) override;

private:
    void DestroyItems();
    int AddItem(const std::string& text, std::shared_ptr<VykImgAccess> access);
    void LayOut();
    void OnPicClicked(int index, int how);
    void OnPicSelect(intptr_t wParam);
    void ToggleSelected(int index);
    int IndexOfEdit(QObject* edit) const;
    void FinishRename(int index);
    void OnDrop(int from, int to);
    void UpdateToolTips(int index);
    // The page's entries changed (FluorGalleryChannels::changed).
    void OnChannelsChanged(int what);
    void RebuildChannelItems();
    void AddChannelControls(int index);
    void ShowChannelEntry(int index);
    void SyncChannelState();

    VykCmdProcIF* cmdProc_ = nullptr;
    QWidget* strip_ = nullptr;
    CImgList list_;
    std::vector<GalleryItem> items_;
    std::vector<int> selection_;
    CParentNotificationIF* parent_ = nullptr;
    int current_ = -1;
    int nextX_ = 0;
    bool renameActive_ = false;
    int renamed_ = -1;
    std::string nameBefore_;
    int context_ = -1;
    bool dragPending_ = false;
    bool dragging_ = false;
    int dragSource_ = -1;
    int dropGap_ = -1;
    QLabel* marker_ = nullptr;
    std::unique_ptr<FluorGalleryChannels> channels_;
};
