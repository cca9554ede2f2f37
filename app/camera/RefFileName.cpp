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

}  // namespace vyk::camera
