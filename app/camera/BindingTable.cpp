/*
 * Turns a folder argument into an absolute library path and fills a table of function pointers
 * from the loaded library. Binding and resetting both go through the rows' own bind function,
 * where null selects the default entry, so a pointer variable stays callable whether or not its
 * name was found.
 */
#include "app/camera/BindingTable.h"

#include <algorithm>
#include <cctype>

namespace vyk::camera {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, hence the casts for bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string ComposeLibraryPath(std::string_view folder, std::string_view fileName)
{
    std::string path(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() != '/') {
        return {};
    }
    // The leading '/' is established above, so the search succeeds: "/opt/cam.so" gives "cam.so",
    // and "/opt/" gives an empty part.
    const std::string_view lastPart = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (isSeparator(folder.back())) {
        path += fileName;
    } else if (!equalsIgnoringCase(lastPart, fileName)) {
        path += '/';
        path += fileName;
    }
    return path;
}

void BindRow(const platform::SharedLibrary& library, BindingRow& row)
{
    row.loaded = 1;
    // The flag records the attempt, not its success: an unloaded library or a missing name still
    // leaves loaded at 1.
    row.bind(library.isLoaded() ? library.symbol(row.name) : nullptr);
}

int BindRows(const platform::SharedLibrary& library, std::span<BindingRow> rows)
{
    for (BindingRow& row : rows) {
        BindRow(library, row);
    }
    return CountResolved(rows);
}

void ResetRows(std::span<BindingRow> rows)
{
    for (BindingRow& row : rows) {
        row.bind(nullptr);
        row.loaded = 0;
    }
}

int CountResolved(std::span<const BindingRow> rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const BindingRow& row) { return !row.holdsDefault(); }));
}

}  // namespace vyk::camera
