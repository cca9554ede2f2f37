#pragma once

#include <filesystem>

namespace vyk::lumbrix {

// Whether the marker file "synthcam.txt" in `libraryFolder` (the folder of the camera access
// library) enables the synthetic camera: its first byte is '1'. An empty folder, a missing
// or empty file or any other first byte leave it off; no other folder is looked at.
bool IsSyntheticCameraEnabled(const std::filesystem::path& libraryFolder);

}  // namespace vyk::lumbrix
