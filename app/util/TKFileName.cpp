/*
 * Keeps a path and its file part in step by routing each change through Set, which normalises the
 * separators before splitting at the last one.
 */
#include "app/util/TKFileName.h"

#include <filesystem>
#include <system_error>

namespace {

std::wstring Normalise(std::wstring text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\') {
            c = L'/';
        }
        // Runs collapse at the start of the text as well, so "//a" becomes "/a".
        if (c == L'/' && !out.empty() && out.back() == L'/') {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

void TKFileName::Set(const wchar_t* path)
{
    Set(TKString(path));
}

void TKFileName::Set(const TKString& path)
{
    const std::wstring normal = Normalise(path.Wide());
    const std::size_t separator = normal.rfind(L'/');
    // Without a separator the whole text is the file part; "a/b/" has an empty one.
    file_ = TKString(separator == std::wstring::npos ? normal : normal.substr(separator + 1));
    path_ = TKString(normal);
}

TKString TKFileName::GetDirectory() const
{
    const std::size_t separator = path_.Wide().rfind(L'/');
    // Both "a" and "/a" give an empty directory text.
    return TKString(separator == std::wstring::npos ? std::wstring() : path_.Wide().substr(0, separator));
}

bool TKFileName::DirectoryExists() const
{
    std::string folder = path_.Narrow();
    // The length test keeps the root folder "/" from becoming empty.
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::error_code ec;
    // With the error code overload, a folder that cannot be examined gives false instead of an
    // exception.
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

bool TKFileName::CreateDirectory(const TKString& folder)
{
    std::wstring path = path_.Wide();
    if (!path.empty() && path.back() != L'/') {
        path.push_back(L'/');
    }
    Set(TKString(path + folder.Wide()));
    std::error_code ec;
    // Creates one level only, so the parent must exist. The result is also false when the folder
    // is already there, and the path stays extended either way.
    return std::filesystem::create_directory(path_.Narrow(), ec);
}
