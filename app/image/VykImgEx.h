#pragma once

#include "app/image/ImgChannelRecord.h"
#include "app/image/VykImg.h"

#include <memory>
#include <string>

// The image the loaders and converters hand out; the receiver owns it.
class VykImgEx : public VykImg {
public:
    ~VykImgEx() override = default;

    // Reads the file and applies the channel's brightness and colour; null on failure.
    static std::unique_ptr<VykImgEx> LoadConverted(const ImgChannelRecord& record, const std::string& path);
};
