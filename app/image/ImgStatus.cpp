#include "app/image/ImgStatus.h"

#include <array>

namespace {

constexpr std::array<ImgStatusEntry, 7> kStatusTable{{
    {ImgStatus::kOk, " -- ok -- ", -1},
    {ImgStatus::kIncomplete, " ## image data not complete ## ", -1},
    {ImgStatus::kNoMemory, " ## not enough memory ## ", -1},
    {ImgStatus::kFailed, " ## operation failed ## ", -1},
    {ImgStatus::kInvalidMode, " ## invalid mode ## ", -1},
    {ImgStatus::kInternal, " ## internal error ## ", -1},
    {ImgStatus::kNoMessage, " ## no message found ## ", -1},
}};

} // namespace

std::span<const ImgStatusEntry> ImgStatus::Table()
{
    return kStatusTable;
}

const char* ImgStatus::GetText() const
{
    for (const ImgStatusEntry& entry : kStatusTable) {
        if (entry.code == code_ || entry.code == kNoMessage) {
            return entry.text;
        }
    }
    return kStatusTable.back().text;
}
