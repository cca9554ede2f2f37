#pragma once

#include "app/image/VykImgAccess.h"
#include "app/image/VykImgEx.h"
#include "app/pages/FluorGalleryIF.h"

#include <cstdint>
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

// The gallery's fluorescence channel entries without their widgets: each channel entry holds
// a colourised copy of the page's channel image with its channel record (weight, colour flag,
// shift), the weight slider and the colour and use-for-merging boxes; the channel cache; the
// merged view; saving at 8 and 16 bits. Images the user should see go to the image window
// through the command processor. Failures of the image operations are reported through the
// prompt service and leave the entries unchanged.
class FluorGalleryChannels : public FluorGalleryIF {
public:
    static constexpr int kNeutralWeight = 128;
    static constexpr int kMaxWeight = 256;

    struct Entry {
        std::unique_ptr<VykImgAccess> access;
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

    const std::vector<Entry>& Entries() const { return entries_; }
    const FluorMergeView* Merge() const { return merge_.get(); }
    // The channel cache's image; null while it holds none.
    const VykImg* CacheImage() { return cache_.GetImagePtr(); }
    int Weight(int index) const;
    void Select(int index);

    // The entry's boxes and slider; outside the merged view only.
    void OnUseClicked(int index, bool checked);
    void OnColourClicked(int index, bool checked);
    // The slider was released at `position`.
    void OnWeightChanged(int index, int position);

    void RemoveAll() override;
    int GetItemCount() override { return static_cast<int>(entries_.size()); }
    int GetSelectedIndex() override { return entries_.empty() ? -1 : current_; }
    std::string GetItemText(int index) override;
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

    VykCmdProcIF* cmdProc_;
    FluorGalleryOwner* owner_;
    std::vector<Entry> entries_;
    int current_ = 0;
    std::unique_ptr<FluorMergeView> merge_;
    VykImgRefAccess cache_;
    // A saved image shown in the image window.
    VykImg opened_;
};
