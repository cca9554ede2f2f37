#include "app/resources/ProgramStrings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Sorted by id.
constexpr std::array<std::pair<int, const char*>, 33> kStrings{{
    {IDS_FRAME_CREATION_FAILED, "Frame window creation failed => Cancel"},
    {IDS_FORMAT_NOT_SUPPORTED, "Format not supported."},
    {IDS_JPG_HEADER, "File header cannot be read."},
    {IDS_JPG_PROGRESSIVE, "Image cannot be read (JPG file properties not supported)."},
    {IDS_JPG_ARITHMETIC, "Image cannot be read (JPG file properties not supported)."},
    {IDS_JPG_PROGRESSIVE_ARITHMETIC, "Image cannot be read (JPG file properties not supported)"},
    {IDS_PROFILE_NOT_LOADED, "Selected preference file could not be loaded."},
    {IDS_PROFILE_SET_TO_DEFAULT, "Possibly incompatible version or file was removed.\n\n=> set to 'Default'."},
    {IDS_ERR_EXCEPTION, "Exception detected"},
    {IDS_ERR_OPERATION_FAILED, "Operation failed"},
    {IDS_ERR_UNKNOWN, "Unknown error"},
    {IDS_ERR_NO_FURTHER_INFO, "No further information available."},
    {IDS_ERR_GENERAL, "General error"},
    {IDS_ERR_INTERNAL, "Internal error"},
    {IDS_ERR_INIT_FAILED, "Initialization failed"},
    {IDS_ERR_INVALID_OPERATION, "Invalid operation"},
    {IDS_ERR_MEMORY, "Memory request failed"},
    {IDS_ERR_NO_CAMERA, "Camera not supported or no camera connected."},
    {IDS_ERR_READ, "Read error"},
    {IDS_ERR_FPGA_FILE, "Error reading FPGA data file (*.RBT)"},
    {IDS_ERR_WRITE, "Write error"},
    {IDS_ERR_HEADER, "Header invalid"},
    {IDS_ERR_COLOR_TABLE, "Color table will be ignored"},
    {IDS_ERR_CORRUPTED_FILE, "Corrupted file"},
    {IDS_ERR_NOT_BMP, "Not a BMP format"},
    {IDS_ERR_IMAGE_NOT_AVAILABLE, "Desired image not available."},
    {IDS_ERR_LIVE_FAILED, "Failed to start 'Live'"},
    {IDS_ERR_CAMERA_COMMAND, "Camera command failed"},
    {IDS_ERR_IMGPROC, "'ImgProc' failed"},
    {IDS_ERR_PARAMETER, "Parameter error"},
    {IDS_ERR_CAMERA_NOT_SUPPORTED, "Camera not supported"},
    {IDS_ERR_INSTALLATION, "Installation problem"},
    {IDS_LOG_FILE_NAME, "VykApp.log"},
}};

static_assert(std::is_sorted(kStrings.begin(), kStrings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

} // namespace

const char* ProgramString(int id)
{
    const auto* it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                      [](const auto& entry, int key) { return entry.first < key; });
    return it != kStrings.end() && it->first == id ? it->second : nullptr;
}
