#include "app/dialogs/FluorGalleryChannels.h"

#include "app/image/ImgExceptionReport.h"
#include "app/image/VykImgConvert.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int kEightBitsOnly = 335;
constexpr double kSecondValue = 100.0;

// An image operation that failed: the handler reports it and changes nothing.
void Check(bool done, const char* what)
{
    if (!done)
        throw std::runtime_error(std::string("Image operation failed: ") + what);
}

void SayEightBits()
{
    ShowPrompt({LoadAppString(kEightBitsOnly), PromptButtons::Ok, PromptIcon::Information});
}

int JpegQuality(int format)
{
    return format == 3 ? 100 : format == 4 ? 90 : 80;
}

} // namespace

FluorGalleryChannels::FluorGalleryChannels(VykCmdProcIF* cmdProc, FluorGalleryOwner* owner) : cmdProc_(cmdProc), owner_(owner) {}

FluorGalleryChannels::~FluorGalleryChannels() = default;

ImgChannelRecord* FluorGalleryChannels::Record(int index)
{
    if (index < 0 || index >= GetItemCount() || !entries_[index].channelItem)
        return nullptr;
    return entries_[index].access->GetChannelData();
}

VykImgEx* FluorGalleryChannels::Held(int index)
{
    return index >= 0 && index < GetItemCount() ? entries_[index].access->GetImagePtr() : nullptr;
}

int FluorGalleryChannels::Weight(int index) const
{
    const Entry& entry = entries_[index];
    return entry.channelItem ? kMaxWeight - entry.sliderPosition : kNeutralWeight;
}

std::string FluorGalleryChannels::GetItemText(int index)
{
    return index >= 0 && index < GetItemCount() ? entries_[index].caption : std::string();
}

void FluorGalleryChannels::SetItemText(int index, const std::string& text)
{
    if (index < 0 || index >= GetItemCount())
        return;
    entries_[index].caption = text;
    Changed(index);
}

void FluorGalleryChannels::Changed(int what)
{
    if (changed)
        changed(what);
}

void FluorGalleryChannels::SetCurrent(int index)
{
    if (index >= 0 && index < GetItemCount())
        current_ = index;
}

std::vector<int> FluorGalleryChannels::MergedEntries() const
{
    return merge_ ? merge_->entries : std::vector<int>();
}

bool FluorGalleryChannels::HasChannelData(int index)
{
    return Record(index) != nullptr;
}

bool FluorGalleryChannels::IsShifted(int index)
{
    const ImgChannelRecord* record = Record(index);
    return record && (record->shiftX != 0 || record->shiftY != 0);
}

bool FluorGalleryChannels::CanMerge()
{
    int used = 0;
    int coloured = 0;
    for (const Entry& entry : entries_) {
        if (entry.channelItem && entry.use) {
            ++used;
            coloured += entry.colour ? 1 : 0;
        }
    }
    return used >= 2 && (coloured == 0 || coloured == used);
}

void FluorGalleryChannels::Show(VykImg* image)
{
    cmdProc_->StopLive(false);
    cmdProc_->ShowImage(image, true);
}

void FluorGalleryChannels::OpenItem(int index)
{
    if (VykImgEx* held = Held(index)) {
        Show(held);
    } else if (index >= 0 && index < GetItemCount() && entries_[index].access->GetImage(opened_)) {
        opened_.UpdateBitmap();
        Show(&opened_);
    }
}

void FluorGalleryChannels::Select(int index)
{
    if (IsMergeShown() || index < 0 || index >= GetItemCount())
        return;
    current_ = index;
    OpenItem(index);
    owner_->OnSelectPic(index);
    Changed(kStateChanged);
}

void FluorGalleryChannels::SelectFirstItem()
{
    merge_.reset();
    if (entries_.empty())
        return;
    current_ = 0;
    OpenItem(0);
    owner_->OnSelectPic(0);
    Changed(kStateChanged);
}

void FluorGalleryChannels::RemoveAll()
{
    merge_.reset();
    entries_.clear();
    cache_.SetImage(nullptr, false);
    current_ = 0;
    Changed(kListChanged);
}

int FluorGalleryChannels::AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>& images)
{
    try {
        for (int channel = 0; channel < FluorProject::kChannels; ++channel) {
            const VykImg* source = owner_->ChannelImage(channel);
            if (!source || !source->IsValid())
                continue;
            auto copy = std::make_unique<VykImgEx>();
            Check(VykImgConvert::Colorize(owner_->ChannelColour(channel), *copy, *source), "colourise");
            auto access = std::make_unique<VykImgRefAccess>();
            access->SetImage(copy.release(), true);
            *access->GetChannelData() = {channel, 1, kNeutralWeight, images[channel].shiftX, images[channel].shiftY,
                static_cast<std::int32_t>(owner_->ChannelColour(channel))};
            Entry entry;
            entry.path = folder + images[channel].fileName;
            access->SetName(entry.path);
            entry.access = std::move(access);
            entry.caption = images[channel].caption;
            entry.channelItem = true;
            entries_.push_back(std::move(entry));
        }
    } catch (const std::exception& failure) {
        ReportImageException(failure);
        RemoveAll();
        return -1;
    }
    Changed(kListChanged);
    owner_->UpdateMergeButton();
    SelectFirstItem();
    return GetItemCount() - 1;
}

int FluorGalleryChannels::AddImageFile(const FluorMergeRecord* merge, const std::string& path, const std::string& title)
{
    VykImg image;
    if (!image.Read(path) || !image.IsValid() || !image.UpdateBitmap())
        return -1;
    auto access = std::make_unique<VykImgFileAccess>(path);
    if (merge)
        access->GetMergeRecord()->Assign(*merge);
    Entry entry;
    entry.access = std::move(access);
    entry.path = path;
    entry.caption = title;
    entries_.push_back(std::move(entry));
    Changed(kListChanged);
    return GetItemCount() - 1;
}

void FluorGalleryChannels::OnUseClicked(int index, bool checked)
{
    if (IsMergeShown() || !Record(index))
        return;
    current_ = index;
    entries_[index].use = checked;
    OpenItem(index);
    owner_->UpdateMergeButton();
    owner_->OnSelectPic(index);
    Changed(kStateChanged);
}

void FluorGalleryChannels::MakeCache(int channel, CacheBase kind, std::uint32_t colour, int weight)
{
    const VykImg* source = owner_->ChannelImage(channel);
    Check(source && source->IsValid(), "channel image");
    auto base = std::make_unique<VykImgEx>();
    if (kind == CacheBase::Colour)
        Check(VykImgConvert::Colorize(colour, *base, *source), "colourise");
    else if (kind == CacheBase::Grey)
        Check(VykImgConvert::ToGray(*base, *source), "grey");
    else
        Check(base->Copy(*source), "copy");
    if (weight != kNeutralWeight) {
        auto scaled = std::make_unique<VykImgEx>();
        Check(VykImgConvert::Scale(*scaled, weight, *base), "weight");
        base = std::move(scaled);
    }
    cache_.SetImage(base.release(), true);
}

void FluorGalleryChannels::OnColourClicked(int index, bool checked)
{
    ImgChannelRecord* record = Record(index);
    if (IsMergeShown() || !record || !Held(index))
        return;
    current_ = index;
    entries_[index].colour = checked;
    try {
        const std::uint32_t colour = owner_->ChannelColour(record->index);
        const bool hasColour = colour != 0;
        const int weight = Weight(index);
        const ImgChannelRecord& cached = *cache_.GetChannelData();
        const bool fits = hasColour ? (cached.colorize != 0 || !checked) : (cached.colorize == 0 || checked);
        if (!cache_.GetImagePtr() || cached.index != record->index || cached.brightness != weight || !fits) {
            MakeCache(record->index, CacheBase::Raw, 0, weight);
            *cache_.GetChannelData() = {record->index, hasColour ? 0 : 1, weight, record->shiftX, record->shiftY,
                hasColour ? 0 : record->colour};
        }
        const VykImgEx& cache = *cache_.GetImagePtr();
        const bool cacheInColour = cache_.GetChannelData()->colorize != 0;
        auto next = std::make_unique<VykImgEx>();
        if (checked && !cacheInColour)
            Check(VykImgConvert::Colorize(colour, *next, cache), "colourise");
        else if (!checked && cacheInColour)
            Check(VykImgConvert::ToGray(*next, cache), "grey");
        else
            Check(next->Copy(cache), "copy");
        ImgChannelRecord updated = *cache_.GetChannelData();
        updated.colorize = checked ? 1 : 0;
        updated.colour = checked ? static_cast<std::int32_t>(colour) : 0;
        updated.shiftX = record->shiftX;
        updated.shiftY = record->shiftY;
        entries_[index].access->SetImage(next.release(), true);
        *entries_[index].access->GetChannelData() = updated;
    } catch (const std::exception& failure) {
        entries_[index].colour = !checked;
        ReportImageException(failure);
        Changed(kStateChanged);
        return;
    }
    Show(Held(index));
    owner_->SetModified();
    owner_->OnSelectPic(index);
    owner_->UpdateMergeButton();
    Changed(index);
}

void FluorGalleryChannels::OnWeightChanged(int index, int position)
{
    ImgChannelRecord* record = Record(index);
    if (!record || !Held(index))
        return;
    current_ = index;
    const int weight = kMaxWeight - std::clamp(position, 0, kMaxWeight);
    try {
        const ImgChannelRecord& cached = *cache_.GetChannelData();
        if (!cache_.GetImagePtr() || cached.index != record->index || cached.brightness != kNeutralWeight ||
            cached.colorize != record->colorize) {
            const CacheBase kind = record->colorize != 0 && record->colour != 0 ? CacheBase::Colour
                                   : record->colorize == 0 && record->colour == 0 ? CacheBase::Grey
                                                                                  : CacheBase::Raw;
            MakeCache(record->index, kind, static_cast<std::uint32_t>(record->colour), kNeutralWeight);
            *cache_.GetChannelData() = {record->index, record->colorize, kNeutralWeight, record->shiftX, record->shiftY,
                record->colour};
        }
        auto next = std::make_unique<VykImgEx>();
        if (weight == kNeutralWeight)
            Check(next->Copy(*cache_.GetImagePtr()), "copy");
        else
            Check(VykImgConvert::Scale(*next, weight, *cache_.GetImagePtr()), "weight");
        ImgChannelRecord updated = *cache_.GetChannelData();
        updated.brightness = weight;
        updated.shiftX = record->shiftX;
        updated.shiftY = record->shiftY;
        entries_[index].access->SetImage(next.release(), true);
        *entries_[index].access->GetChannelData() = updated;
        entries_[index].sliderPosition = kMaxWeight - weight;
    } catch (const std::exception& failure) {
        ReportImageException(failure);
        Changed(kStateChanged);
        return;
    }
    if (IsMergeShown())
        UpdateMergedImage();
    else
        Show(Held(index));
    owner_->OnSelectPic(index);
    owner_->SetModified();
    Changed(index);
}

bool FluorGalleryChannels::SetMergeMode()
{
    if (merge_)
        ClearMerge();
    if (!CanMerge())
        return false;
    auto merge = std::make_unique<FluorMergeView>();
    for (int i = 0; i < GetItemCount() && i < FluorMergeView::kMaxEntries; ++i) {
        if (!Record(i) || !Held(i))
            break;
        if (entries_[i].use)
            merge->entries.push_back(i);
    }
    if (!merge->InUse())
        return false;
    merge_ = std::move(merge);
    const bool currentTaken = std::find(merge_->entries.begin(), merge_->entries.end(), current_) != merge_->entries.end();
    if (!currentTaken)
        current_ = merge_->entries.front();
    UpdateMergedImage();
    if (!currentTaken)
        owner_->OnSelectPic(current_);
    owner_->UpdateMergeButton();
    owner_->SetModified();
    Changed(kStateChanged);
    return true;
}

void FluorGalleryChannels::UpdateMergedImage()
{
    if (!merge_)
        return;
    std::vector<const VykImg*> images;
    std::vector<ImgShift> shifts;
    for (int index : merge_->entries) {
        images.push_back(Held(index));
        const ImgChannelRecord* record = Record(index);
        shifts.push_back({record->shiftX, record->shiftY});
    }
    if (!VykImgConvert::MergeShifted(shifts, merge_->image, merge_->Count(), images))
        merge_->image.FreePlanes();
    Show(&merge_->image);
}

void FluorGalleryChannels::ClearMerge()
{
    merge_.reset();
    owner_->UpdateMergeButton();
    OpenItem(current_);
    Changed(kStateChanged);
}

void FluorGalleryChannels::ShiftSelected(int x, int y, bool add)
{
    ImgChannelRecord* record = Record(current_);
    if (!record)
        return;
    record->shiftX = add ? record->shiftX + x : x;
    record->shiftY = add ? record->shiftY + y : y;
    if (!IsMergeShown())
        return;
    UpdateMergedImage();
    owner_->EnableShiftReset(record->shiftX != 0 || record->shiftY != 0);
    owner_->SetModified();
}

void FluorGalleryChannels::StoreShiftsToPreferences()
{
    auto& shifts = cmdProc_->GetPreferences().channelShifts;
    shifts.fill(0);
    for (int i = 0; i < GetItemCount() && i < FluorMergeView::kMaxEntries; ++i) {
        const ImgChannelRecord* record = Record(i);
        if (!record)
            break;
        if (record->index >= 0 && record->index < FluorProject::kChannels) {
            shifts[2 * record->index] = record->shiftX;
            shifts[2 * record->index + 1] = record->shiftY;
        }
    }
}

bool FluorGalleryChannels::WriteImage(VykImg& image, const std::string& path, int format)
{
    if (format == 1) {
        if (!image.HasPlanes() && !image.PreparePlanes())
            return false;
        const bool written = image.Write(path, 0);
        if (image.GetDataFlags() != 0)
            image.ReleasePlanes();
        return written;
    }
    return image.Write(path, format >= 3 && format <= 5 ? JpegQuality(format) : 0);
}

bool FluorGalleryChannels::SaveSelectedImage(const std::string& path)
{
    const int format = cmdProc_->GetSaveFormat();
    if (current_ < 0 || current_ >= GetItemCount())
        return false;
    if (format == 2) {
        const ImgChannelRecord* record = Record(current_);
        if (!record)
            return false;
        std::unique_ptr<VykImgEx> loaded = VykImgEx::LoadConverted(*record, entries_[current_].path);
        if (!loaded)
            return false;
        if (loaded->GetBytesPerSample() == 1)
            SayEightBits();
        return loaded->Write(path, 0);
    }
    VykImgEx* held = Held(current_);
    if (!held || (format == 1 && entries_[current_].access->GetMergeRecord()))
        return false;
    return WriteImage(*held, path, format);
}

bool FluorGalleryChannels::SaveMergedImage(const std::string& path)
{
    if (!IsMergeShown())
        return false;
    const int format = cmdProc_->GetSaveFormat();
    if (format != 2)
        return WriteImage(merge_->image, path, format);
    std::vector<std::unique_ptr<VykImgEx>> loaded;
    std::vector<const VykImg*> images;
    std::vector<ImgShift> shifts;
    for (int index : merge_->entries) {
        const ImgChannelRecord* record = Record(index);
        loaded.push_back(VykImgEx::LoadConverted(*record, entries_[index].path));
        if (!loaded.back())
            return false;
        images.push_back(loaded.back().get());
        shifts.push_back({record->shiftX, record->shiftY});
    }
    VykImgEx merged;
    if (VykImgConvert::MergeShifted16(merged, merge_->Count(), images, shifts))
        return merged.Write(path, 0);
    SayEightBits();
    for (auto& image : loaded) {
        if (!image->UpdateBitmap())
            return false;
        image->ReleasePlanes();
    }
    if (!VykImgConvert::MergeShifted(shifts, merged, merge_->Count(), images) || !merged.PreparePlanes())
        return false;
    return merged.Write(path, 0);
}

void FluorGalleryChannels::GetChannelSettings(FluorMergeRecord& record)
{
    if (!IsMergeShown())
        return;
    record.count = merge_->Count();
    for (int i = 0; i < merge_->Count(); ++i) {
        const int index = merge_->entries[i];
        record.values[0][i] = owner_->ChannelEmission(Record(index)->index);
        record.values[1][i] = kSecondValue;
        record.values[2][i] = Weight(index);
    }
}

void FluorGalleryChannels::GetSessionContent(FluorSessionContent& content)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const Entry& entry = entries_[i];
        const std::string name = std::filesystem::path(entry.path).filename().string();
        if (const ImgChannelRecord* record = Record(i)) {
            if (record->index >= 0 && record->index < FluorProject::kChannels)
                content.images[record->index] = {name, record->shiftX, record->shiftY, entry.caption};
            continue;
        }
        FluorSavedImage saved{name, {}};
        if (const FluorMergeRecord* merge = entry.access->GetMergeRecord())
            saved.merge.Assign(*merge);
        content.saved.push_back(saved);
    }
}
