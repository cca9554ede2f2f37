/*
 * Reads a single byte of a marker file to decide whether the synthetic camera is on.
 */
#include "camaccess/api/SyntheticMarker.h"

#include <fstream>

namespace vyk::lumbrix {

bool IsSyntheticCameraEnabled(const std::filesystem::path& libraryFolder)
{
    // A relative path would depend on the process's current directory.
    if (libraryFolder.empty() || !libraryFolder.is_absolute()) {
        return false;
    }
    std::ifstream marker(libraryFolder / "synthcam.txt", std::ios::binary);
    char first = 0;
    // The read also fails when the file did not open.
    return marker.get(first) && first == '1';
}

}  // namespace vyk::lumbrix
