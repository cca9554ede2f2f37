#include "platform/avi/AviFile.h"

#include <limits>

namespace vyk::platform {

namespace {

// Fixed places in the header: the main header, one stream list, then the frame list.
constexpr long kRiffSize = 4;
constexpr long kTotalFrames = 48;
constexpr long kMainBufferSize = 60;
constexpr long kStreamLength = 140;
constexpr long kStreamBufferSize = 144;
constexpr long kMoviSize = 216;
constexpr long kMoviFourcc = 220;
constexpr std::size_t kHeaderSize = 224;

class Bytes {
public:
    void fourcc(const char* code) { data_.insert(data_.end(), code, code + 4); }
    void u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void u16(std::uint16_t value)
    {
        data_.push_back(static_cast<std::uint8_t>(value));
        data_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

std::vector<std::uint8_t> header(const AviStreamInfo& info)
{
    Bytes b;
    b.fourcc("RIFF");
    b.u32(0);
    b.fourcc("AVI ");
    b.fourcc("LIST");
    b.u32(192);
    b.fourcc("hdrl");
    b.fourcc("avih");
    b.u32(56);
    b.u32(static_cast<std::uint32_t>(1000000ull * info.scale / info.rate));
    b.u32(0);         // max bytes per second
    b.u32(0);         // padding granularity
    b.u32(0x10);      // has index
    b.u32(0);         // total frames
    b.u32(0);         // initial frames
    b.u32(1);         // streams
    b.u32(0);         // suggested buffer size
    b.u32(static_cast<std::uint32_t>(info.width));
    b.u32(static_cast<std::uint32_t>(info.height));
    for (int i = 0; i < 4; ++i)
        b.u32(0);
    b.fourcc("LIST");
    b.u32(116);
    b.fourcc("strl");
    b.fourcc("strh");
    b.u32(56);
    b.fourcc("vids");
    b.u32(0);  // uncompressed
    b.u32(0);  // flags
    b.u16(0);  // priority
    b.u16(0);  // language
    b.u32(0);  // initial frames
    b.u32(info.scale);
    b.u32(info.rate);
    b.u32(0);  // start
    b.u32(0);  // length
    b.u32(0);  // suggested buffer size
    b.u32(info.quality);
    b.u32(0);  // sample size
    b.u16(0);
    b.u16(0);
    b.u16(static_cast<std::uint16_t>(info.width - 1));
    b.u16(static_cast<std::uint16_t>(info.height - 1));
    b.fourcc("strf");
    b.u32(40);
    b.u32(40);
    b.u32(static_cast<std::uint32_t>(info.width));
    b.u32(static_cast<std::uint32_t>(info.height));  // positive: rows bottom-up
    b.u16(1);
    b.u16(24);
    for (int i = 0; i < 6; ++i)
        b.u32(0);
    b.fourcc("LIST");
    b.u32(4);
    b.fourcc("movi");
    return b.data();
}

}  // namespace

std::unique_ptr<AviFile> AviFile::create(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return nullptr;
    return std::unique_ptr<AviFile>(new AviFile(file));
}

AviFile::~AviFile()
{
    close();
}

bool AviFile::createStream(const AviStreamInfo& info)
{
    if (!file_ || streamCreated_ || info.width <= 0 || info.height <= 0 || info.scale == 0 || info.rate == 0 ||
        info.width > 0xFFFF || info.height > 0xFFFF)
        return false;
    const std::vector<std::uint8_t> bytes = header(info);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        return false;
    }
    info_ = info;
    streamCreated_ = true;
    return true;
}

bool AviFile::writeChunk(std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    const long at = std::ftell(file_);
    if (at < 0 || bytes.size() > std::numeric_limits<std::uint32_t>::max() - 16u ||
        static_cast<std::uint64_t>(at) + bytes.size() + 8 > std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        return false;
    }
    Bytes head;
    head.fourcc("00db");
    head.u32(static_cast<std::uint32_t>(bytes.size()));
    static constexpr std::uint8_t kPad = 0;
    const bool ok = std::fwrite(head.data().data(), 1, 8, file_) == 8 &&
                    (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) &&
                    (bytes.size() % 2 == 0 || std::fwrite(&kPad, 1, 1, file_) == 1);
    if (!ok) {
        failed_ = true;
        return false;
    }
    index_.push_back({flags, static_cast<std::uint32_t>(at - kMoviFourcc), static_cast<std::uint32_t>(bytes.size())});
    if (bytes.size() > largestFrame_)
        largestFrame_ = static_cast<std::uint32_t>(bytes.size());
    return true;
}

bool AviFile::write(std::int64_t position, std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    if (!file_ || !streamCreated_ || failed_ || position < static_cast<std::int64_t>(index_.size()))
        return false;
    while (static_cast<std::int64_t>(index_.size()) < position)
        if (!writeChunk({}, 0))
            return false;
    return writeChunk(bytes, flags);
}

bool AviFile::patch(long offset, std::uint32_t value)
{
    Bytes b;
    b.u32(value);
    return std::fseek(file_, offset, SEEK_SET) == 0 && std::fwrite(b.data().data(), 1, 4, file_) == 4;
}

bool AviFile::close()
{
    if (!file_)
        return !failed_;
    bool ok = !failed_;
    if (streamCreated_ && ok) {
        const long moviEnd = std::ftell(file_);
        Bytes idx;
        idx.fourcc("idx1");
        idx.u32(static_cast<std::uint32_t>(16 * index_.size()));
        for (const IndexEntry& entry : index_) {
            idx.fourcc("00db");
            idx.u32(entry.flags);
            idx.u32(entry.offset);
            idx.u32(entry.size);
        }
        ok = moviEnd >= static_cast<long>(kHeaderSize) &&
             std::fwrite(idx.data().data(), 1, idx.data().size(), file_) == idx.data().size();
        const long end = ok ? std::ftell(file_) : -1;
        const auto frames = static_cast<std::uint32_t>(index_.size());
        ok = ok && end > 0 && patch(kRiffSize, static_cast<std::uint32_t>(end - 8)) &&
             patch(kMoviSize, static_cast<std::uint32_t>(moviEnd - kMoviFourcc)) && patch(kTotalFrames, frames) &&
             patch(kMainBufferSize, largestFrame_) && patch(kStreamLength, frames) &&
             patch(kStreamBufferSize, largestFrame_);
    }
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    failed_ = !ok;
    return ok;
}

}  // namespace vyk::platform
