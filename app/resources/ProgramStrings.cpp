#include "app/resources/ProgramStrings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Sorted by id.
constexpr std::array<std::pair<int, const char*>, 64> kStrings{{
    {IDS_POS_PLACEHOLDER, " x, y"},
    {IDS_RGB_PLACEHOLDER, " r, g, b"},
    {IDS_FRAME_CREATION_FAILED, "Frame window creation failed => Cancel"},
    {IDS_FORMAT_NOT_SUPPORTED, "Format not supported."},
    {IDS_JPG_HEADER, "File header cannot be read."},
    {IDS_JPG_PROGRESSIVE, "Image cannot be read (JPG file properties not supported)."},
    {IDS_JPG_ARITHMETIC, "Image cannot be read (JPG file properties not supported)."},
    {IDS_JPG_PROGRESSIVE_ARITHMETIC, "Image cannot be read (JPG file properties not supported)"},
    {IDS_PROFILE_NOT_LOADED, "Selected preference file could not be loaded."},
    {IDS_PROFILE_SET_TO_DEFAULT, "Possibly incompatible version or file was removed.\n\n=> set to 'Default'."},
    {IDS_ERR_EXCEPTION, "Exception detected"},
    {IDS_AWB_FAILED, "Automatic white balance failed.\nPlease check the illumination and the exposure and try again."},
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
    {IDS_REDUCE_ZOOM, "Please reduce the zoom to show and move complete focus ROI."},
    {34058, "Print visible image\nPrint image"},
    {34063, "Zoom In\nZoom In"},
    {34064, "True Pixel Size\nTrue Pixel Size"},
    {34065, "Stretch to Window\nStretch to Window\n\n(keep aspect ratio)"},
    {34066, "Zoom Out\nZoom Out"},
    {34072, "White Balance\nWhite Balance"},
    {34079, "Select Crop\nSelect Crop"},
    {34082, "Black Balance\nBlack Balance"},
    {34086, "Switch to RGB Mode\nSwitch to RGB Mode"},
    {34087, "Switch to B/W Mode\nSwitch to B/W Mode"},
    {35003, "Select Shape(s)\nSelect Shape(s)"},
    {35004, "Annotation\nAnnotation"},
    {35005, "Measure\nMeasure"},
    {35006, "Scale\nScale"},
    {35007, "Focus\nFocus"},
    {35008, "Gallery\nGallery"},
    {35010, "Help\nHelp"},
    {35014, "Auto Exposure\nAuto Exposure"},
    {35015, "ROI for Auto Exposure\n ROI for Auto Exposure"},
    {35016, "Reset White Balance\nReset White Balance"},
    {35017, "Reset Black Balance\nReset Black Balance"},
    {35018, "Select Camera\nSelect Camera"},
    {35022, "Hand Tool\nHand Tool"},
    {35044, "Insert markup pointer\nInsert markup pointer"},
    {35045, "Insert annotation\nInsert annotation"},
    {36021, "Auto White Balance\nAuto White Balance"},
    {57601, "Load Image\nLoad Image"},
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
