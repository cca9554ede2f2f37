#include "app/util/FilePath.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

void FilePath::Clear()
{
    fullPath_.clear();
    directory_.clear();
    name_.clear();
    extension_.clear();
}

void FilePath::ClearAll()
{
    Clear();
}

void FilePath::SetPath(const std::string& path)
{
    Clear();
    if (path.empty()) {
        return;
    }
    fullPath_ = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        directory_ = path;
        return;
    }
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    std::size_t dot = path.rfind('.');
    // A dot in a folder name is no extension of the file.
    if (dot != std::string::npos && dot < nameStart) {
        dot = std::string::npos;
    }
    if (separator != std::string::npos) {
        directory_ = path.substr(0, separator);
    }
    if (dot == std::string::npos) {
        name_ = path.substr(nameStart);
    } else {
        name_ = path.substr(nameStart, dot - nameStart);
        extension_ = path.substr(dot);
    }
}

std::string FilePath::GetDirectory(int withSeparator) const
{
    return withSeparator == 1 ? directory_ + "/" : directory_;
}

std::string FilePath::GetExtension(int withDot) const
{
    if (withDot == 1 || extension_.empty()) {
        return extension_;
    }
    return extension_.substr(1);
}

void FilePath::SetDirectory(const std::string& directory)
{
    if (directory.empty()) {
        return;
    }
    directory_ = directory;
    if (IsSeparator(directory_.back())) {
        directory_.pop_back();
    }
    Rebuild();
}

void FilePath::SetFileName(const std::string& fileName)
{
    if (fileName.empty()) {
        return;
    }
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        name_ = fileName;
    } else {
        name_ = fileName.substr(0, dot);
        extension_ = fileName.substr(dot);
    }
    Rebuild();
}

void FilePath::SetName(const std::string& name)
{
    if (name.empty()) {
        return;
    }
    name_ = name;
    Rebuild();
}

void FilePath::SetNameFromPath(const std::string& path)
{
    FilePath parsed;
    parsed.SetPath(path);
    name_ = parsed.name_;
    extension_ = parsed.extension_;
    Rebuild();
}

void FilePath::SetExtension(const std::string& extension)
{
    if (extension.empty()) {
        return;
    }
    extension_ = extension.front() == '.' ? extension : "." + extension;
    Rebuild();
}

void FilePath::Rebuild()
{
    fullPath_ = directory_ + "/" + name_ + extension_;
}
