#include "app/image/VykImgEx.h"

#include "app/image/ImgExceptionReport.h"
#include "app/image/VykImgConvert.h"

#include <exception>

std::unique_ptr<VykImgEx> VykImgEx::LoadConverted(const ImgChannelRecord& record, const std::string& path)
{
    try {
        auto loaded = std::make_unique<VykImgEx>();
        if (!loaded->Read(path) || (!loaded->HasPlanes() && !loaded->PreparePlanes())) {
            return nullptr;
        }
        loaded->FreeBitmap();
        std::unique_ptr<VykImgEx> converted;
        auto step = [&converted, &loaded](auto convert) {
            auto next = std::make_unique<VykImgEx>();
            if (!convert(*next, converted ? *converted : *loaded)) {
                return false;
            }
            converted = std::move(next);
            return true;
        };
        if (record.brightness != 128
            && !step([&](VykImg& target, const VykImg& source) { return VykImgConvert::Scale(target, record.brightness, source); })) {
            return nullptr;
        }
        const auto colour = static_cast<std::uint32_t>(record.colour);
        if (record.colorize != 0 && colour != 0) {
            if (!step([&](VykImg& target, const VykImg& source) { return VykImgConvert::Colorize(colour, target, source); })) {
                return nullptr;
            }
        } else if (record.colorize == 0 && colour == 0) {
            if (!step([](VykImg& target, const VykImg& source) { return VykImgConvert::ToGray(target, source); })) {
                return nullptr;
            }
        }
        if (converted) {
            return converted;
        }
        auto copy = std::make_unique<VykImgEx>();
        return copy->Copy(*loaded) ? std::move(copy) : nullptr;
    } catch (const std::exception& error) {
        ReportImageException(error);
        return nullptr;
    }
}
