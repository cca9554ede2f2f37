#pragma once

#include "app/image/FluorMergeRecord.h"
#include "app/pages/FluorSessionFile.h"

#include <string>
#include <vector>

// What the Fluorescence page asks of the gallery that shows its project: the channel entries,
// the merged view, shifts and saving.
class FluorGalleryIF {
public:
    virtual ~FluorGalleryIF() = default;

    virtual void RemoveAll() = 0;
    virtual int GetItemCount() = 0;
    // The current entry, -1 without one.
    virtual int GetSelectedIndex() = 0;
    // The entry's caption.
    virtual std::string GetItemText(int index) = 0;
    virtual void SetItemText(int index, const std::string& text) = 0;
    virtual bool HasChannelData(int index) = 0;
    virtual bool IsShifted(int index) = 0;
    // The merged view is on and shows its image.
    virtual bool IsMergeShown() = 0;
    // At least two entries are marked for merging, all in colour or all grey.
    virtual bool CanMerge() = 0;

    // The channel images of the page at their shifts; the last entry index, -1 on failure.
    virtual int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images) = 0;
    virtual int AddImageFile(const FluorMergeRecord* merge, const std::string& path, const std::string& title) = 0;
    virtual bool SetMergeMode() = 0;
    virtual void ClearMerge() = 0;
    virtual void ShiftSelected(int x, int y, bool add) = 0;
    virtual void UpdateMergedImage() = 0;
    virtual void StoreShiftsToPreferences() = 0;
    virtual bool SaveSelectedImage(const std::string& path) = 0;
    virtual bool SaveMergedImage(const std::string& path) = 0;
    virtual void GetChannelSettings(FluorMergeRecord& record) = 0;
    // The session file's view of the entries: the used channels' images first, then the saved
    // images (entries with an image access).
    virtual void GetSessionContent(FluorSessionContent& content) = 0;
};
