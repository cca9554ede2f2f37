#pragma once

#include "app/image/VykImgAccess.h"
#include "app/image/VykImgEx.h"
#include "app/pages/FluorGalleryIF.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VykCmdProcIF;

// What the gallery reads of the Fluorescence page and tells it.
class FluorGalleryOwner {
public:
    virtual ~FluorGalleryOwner() = default;
    // The page's image of the channel; null when the channel has none.
    virtual const VykImg* ChannelImage(int channel) = 0;
    // 0x00BBGGRR.
    virtual std::uint32_t ChannelColour(int channel) = 0;
    virtual unsigned ChannelEmission(int channel) = 0;
    virtual void SetModified() = 0;
    virtual void ClearModified() = 0;
    virtual void UpdateMergeButton() = 0;
    virtual void EnableShiftReset(bool on) = 0;
    virtual void OnSelectPic(int index) = 0;
};

// The merged view: the merged entries in strip order and their image.
struct FluorMergeView {
    static constexpr int kMaxEntries = 5;
    std::vector<int> entries;
    VykImgEx image;

    int Count() const { return static_cast<int>(entries.size()); }
    bool InUse() const { return !entries.empty(); }
};

// The entries of the gallery while the Fluorescence page is its parent, without their widgets:
// each channel entry holds a colourised copy of the page's channel image with its channel record
// (weight, colour flag, shift) and the states of its weight slider and its colour and
// use-for-merging boxes; saved images are file entries. Also the channel cache, the merged view
// and saving at 8 and 16 bits. The gallery view draws the entries and hears of each change.
// Images the user should see go to the image window through the command processor. Failures of
// the image operations are reported through the prompt service and leave the entries unchanged.
class FluorGalleryChannels : public FluorGalleryIF {
public:
    static constexpr int kNeutralWeight = 128;
    static constexpr int kMaxWeight = 256;
    // What `changed` is told besides an entry index (that entry's image changed).
    static constexpr int kListChanged = -1;
    static constexpr int kStateChanged = -2;

    struct Entry {
        // Shared with the entry's thumbnail in the gallery view.
        std::shared_ptr<VykImgAccess> access;
        std::string path;
        std::string caption;
        bool channelItem = false;
        bool use = true;
        bool colour = true;
        // 0..256, the weight being 256 - position.
        int sliderPosition = kNeutralWeight;
    };

    FluorGalleryChannels(VykCmdProcIF* cmdProc, FluorGalleryOwner* owner);
    ~FluorGalleryChannels() override;

    FluorGalleryOwner* Owner() const { return owner_; }
    void SetOwner(FluorGalleryOwner* owner) { owner_ = owner; }
    // Called after every change: kListChanged (entries added or removed), kStateChanged
    // (current entry, boxes, merged view) or the index of an entry whose image changed.
    std::function<void(int)> changed;

    const std::vector<Entry>& Entries() const { return entries_; }
    const FluorMergeView* Merge() const { return merge_.get(); }
    // The channel cache's image; null while it holds none.
    const VykImg* CacheImage() { return cache_.GetImagePtr(); }
    int Weight(int index) const;
    void Select(int index);
    // The entry the view made current, without opening it.
    void SetCurrent(int index);
    // The merged view's entry indices; empty while it is off.
    std::vector<int> MergedEntries() const;

    // The entry's boxes and slider; outside the merged view only.
    void OnUseClicked(int index, bool checked);
    void OnColourClicked(int index, bool checked);
    // The slider was released at `position`.
    void OnWeightChanged(int index, int position);

    void RemoveAll() override;
    int GetItemCount() override { return static_cast<int>(entries_.size()); }
    int GetSelectedIndex() override { return entries_.empty() ? -1 : current_; }
    std::string GetItemText(int index) override;
    void SetItemText(int index, const std::string& text) override;
    bool HasChannelData(int index) override;
    bool IsShifted(int index) override;
    bool IsMergeShown() override { return merge_ && merge_->InUse(); }
    bool CanMerge() override;
    int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images) override;
    int AddImageFile(const FluorMergeRecord* merge, const std::string& path, const std::string& title) override;
    bool SetMergeMode() override;
    void ClearMerge() override;
    void ShiftSelected(int x, int y, bool add) override;
    void UpdateMergedImage() override;
    void StoreShiftsToPreferences() override;
    bool SaveSelectedImage(const std::string& path) override;
    bool SaveMergedImage(const std::string& path) override;
    void GetChannelSettings(FluorMergeRecord& record) override;
    void GetSessionContent(FluorSessionContent& content) override;

private:
    ImgChannelRecord* Record(int index);
    VykImgEx* Held(int index);
    void Show(VykImg* image);
    void OpenItem(int index);
    void SelectFirstItem();
    enum class CacheBase { Raw, Colour, Grey };
    // The channel's base image: the page's image as it is, colourised or in grey, scaled by
    // `weight`.
    void MakeCache(int channel, CacheBase kind, std::uint32_t colour, int weight);
    bool WriteImage(VykImg& image, const std::string& path, int format);
    void Changed(int what);

    VykCmdProcIF* cmdProc_;
    FluorGalleryOwner* owner_;
    std::vector<Entry> entries_;
    int current_ = 0;
    std::unique_ptr<FluorMergeView> merge_;
    VykImgRefAccess cache_;
    // A saved image shown in the image window.
    VykImg opened_;
};
