#include "app/image/ImgFile.h"

#include "app/util/XErr.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

bool ImgFile::Open(const std::string& path, Mode mode)
{
    Close();
    file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    if (file_ == nullptr) {
        return false;
    }
    std::error_code error;
    std::uint64_t length = 0;
    if (mode == Mode::Read) {
        if (std::filesystem::is_regular_file(path, error)) {
            length = std::filesystem::file_size(path, error);
        }
        if (error || !std::filesystem::is_regular_file(path, error)) {
            Close();
            return false;
        }
    }
    if (mode == Mode::Create) {
        std::setvbuf(file_, nullptr, _IONBF, 0);
    }
    path_ = path;
    length_ = length;
    return true;
}

void ImgFile::Close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_.clear();
    length_ = 0;
}

std::size_t ImgFile::Read(std::span<std::uint8_t> bytes)
{
    if (file_ == nullptr || bytes.empty()) {
        return 0;
    }
    return std::fread(bytes.data(), 1, bytes.size(), file_);
}

bool ImgFile::Seek(std::uint64_t offset)
{
    if (file_ == nullptr || offset > length_) {
        return false;
    }
    return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

void ImgFile::Write(std::span<const std::uint8_t> bytes)
{
    if (file_ == nullptr) {
        throw XFileErr(EBADF);
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        throw XFileErr(errno);
    }
    length_ += bytes.size();
}
