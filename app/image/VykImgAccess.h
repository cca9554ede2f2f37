#pragma once

#include "app/image/FluorMergeRecord.h"
#include "app/image/ImgChannelRecord.h"

#include <string>

class VykImg;
class VykImgEx;

// A handle through which the gallery and the fluorescence page reach an image held in memory
// or stored in a file.
class VykImgAccess {
public:
    virtual ~VykImgAccess() = default;
    virtual bool IsAvailable() const { return true; }
    // Fills `image` with the image behind the handle.
    virtual bool GetImage(VykImg& image) = 0;
    virtual VykImgEx* GetImagePtr() { return nullptr; }
    virtual void SetImage(VykImgEx* image, bool owned);
    virtual ImgChannelRecord* GetChannelData() { return nullptr; }
    virtual ImgChannelRecord* GetChannelData2() { return nullptr; }
    virtual FluorMergeRecord* GetMergeRecord() { return nullptr; }
    virtual std::string GetName() const { return {}; }
    virtual void SetName(const std::string& name) = 0;
};

// An image in memory, deleted with the handle when the handle owns it.
class VykImgRefAccess : public VykImgAccess {
public:
    VykImgRefAccess() = default;
    ~VykImgRefAccess() override;
    VykImgRefAccess(const VykImgRefAccess&) = delete;
    VykImgRefAccess& operator=(const VykImgRefAccess&) = delete;

    bool GetImage(VykImg& image) override;
    VykImgEx* GetImagePtr() override { return image_; }
    void SetImage(VykImgEx* image, bool owned) override;
    ImgChannelRecord* GetChannelData() override { return &channel_; }
    ImgChannelRecord* GetChannelData2() override { return &channel_; }
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }

private:
    bool owned_ = false;
    VykImgEx* image_ = nullptr;
    ImgChannelRecord channel_;
    std::string name_;
};

// An image in a file, read each time it is asked for.
class VykImgFileAccess : public VykImgAccess {
public:
    explicit VykImgFileAccess(std::string path) : path_(std::move(path)) {}

    bool GetImage(VykImg& image) override;
    FluorMergeRecord* GetMergeRecord() override { return &merge_; }
    std::string GetName() const override { return path_; }
    void SetName(const std::string& name) override { path_ = name; }

private:
    std::string path_;
    FluorMergeRecord merge_;
};
