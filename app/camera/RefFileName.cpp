#include "app/camera/RefFileName.h"

#include "app/util/FileChecks.h"

#include <string_view>

namespace vyk::camera {

bool IsPlainRefNamePart(const std::string& part)
{
    static constexpr std::string_view kForbidden = "\\/:*?<>|\"";
    return !part.empty() && part != ".." && ContainsNoneOf(part, kForbidden);
}

bool RenameRefPath(const FilePath& current, const std::string& label, FilePath& renamed)
{
    if (!IsPlainRefNamePart(label))
        return false;
    const std::string& base = current.GetName();
    std::size_t at = 0;
    for (int found = 0; found < 3; ++found) {
        at = base.find('_', at + 1);
        if (at == std::string::npos)
            return false;
    }
    renamed = current;
    renamed.SetName(base.substr(0, at) + "_" + label);
    return true;
}

std::string ShownRefLabel(const std::string& storedName)
{
    std::size_t hit = std::string::npos;
    for (int search = 0; search < 3; ++search)
        hit = storedName.find('_', hit == std::string::npos ? 0 : hit + 1);
    return hit != std::string::npos ? storedName.substr(hit + 1) : storedName;
}

}  // namespace vyk::camera
