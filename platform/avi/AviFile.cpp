#include "platform/avi/AviFile.h"

#include <limits>

namespace vyk::platform {

namespace {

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
    long size() const { return static_cast<long>(data_.size()); }

private:
    std::vector<std::uint8_t> data_;
};

// The header up to the frame list, with the places of the fields that close fills in taken
// as they are written.
std::vector<std::uint8_t> header(const AviStreamInfo& info, AviFile::HeaderLayout& layout)
{
    Bytes b;
    b.fourcc("RIFF");
    layout.riffSize = b.size();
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
    layout.totalFrames = b.size();
    b.u32(0);
    b.u32(0);         // initial frames
    b.u32(1);         // streams
    layout.mainBufferSize = b.size();
    b.u32(0);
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
    layout.streamLength = b.size();
    b.u32(0);
    layout.streamBufferSize = b.size();
    b.u32(0);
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
    layout.moviSize = b.size();
    b.u32(4);
    layout.moviFourcc = b.size();
    b.fourcc("movi");
    layout.size = b.size();
    return b.data();
}

}  // namespace

void AviFile::FileCloser::operator()(std::FILE* file) const
{
    std::fclose(file);
}

std::unique_ptr<AviFile> AviFile::create(const std::filesystem::path& path)
{
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return nullptr;
    return std::unique_ptr<AviFile>(new AviFile(std::move(file)));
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
    const std::vector<std::uint8_t> bytes = header(info, layout_);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
        failed_ = true;
        return false;
    }
    info_ = info;
    streamCreated_ = true;
    return true;
}

bool AviFile::writeChunk(std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    const long at = std::ftell(file_.get());
    if (at < 0 || bytes.size() > std::numeric_limits<std::uint32_t>::max() - 16u ||
        static_cast<std::uint64_t>(at) + bytes.size() + 8 > std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        return false;
    }
    Bytes head;
    head.fourcc("00db");
    head.u32(static_cast<std::uint32_t>(bytes.size()));
    static constexpr std::uint8_t kPad = 0;
    const bool ok = std::fwrite(head.data().data(), 1, 8, file_.get()) == 8 &&
                    (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size()) &&
                    (bytes.size() % 2 == 0 || std::fwrite(&kPad, 1, 1, file_.get()) == 1);
    if (!ok) {
        failed_ = true;
        return false;
    }
    index_.push_back({flags, static_cast<std::uint32_t>(at - layout_.moviFourcc), static_cast<std::uint32_t>(bytes.size())});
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
    return std::fseek(file_.get(), offset, SEEK_SET) == 0 && std::fwrite(b.data().data(), 1, 4, file_.get()) == 4;
}

bool AviFile::close()
{
    if (!file_)
        return !failed_;
    bool ok = !failed_;
    if (streamCreated_ && ok) {
        const long moviEnd = std::ftell(file_.get());
        Bytes idx;
        idx.fourcc("idx1");
        idx.u32(static_cast<std::uint32_t>(16 * index_.size()));
        for (const IndexEntry& entry : index_) {
            idx.fourcc("00db");
            idx.u32(entry.flags);
            idx.u32(entry.offset);
            idx.u32(entry.size);
        }
        ok = moviEnd >= layout_.size &&
             std::fwrite(idx.data().data(), 1, idx.data().size(), file_.get()) == idx.data().size();
        const long end = ok ? std::ftell(file_.get()) : -1;
        const auto frames = static_cast<std::uint32_t>(index_.size());
        ok = ok && end > 0 && patch(layout_.riffSize, static_cast<std::uint32_t>(end - 8)) &&
             patch(layout_.moviSize, static_cast<std::uint32_t>(moviEnd - layout_.moviFourcc)) &&
             patch(layout_.totalFrames, frames) && patch(layout_.mainBufferSize, largestFrame_) &&
             patch(layout_.streamLength, frames) && patch(layout_.streamBufferSize, largestFrame_);
    }
    ok = std::fclose(file_.release()) == 0 && ok;
    failed_ = !ok;
    return ok;
}

}  // namespace vyk::platform
