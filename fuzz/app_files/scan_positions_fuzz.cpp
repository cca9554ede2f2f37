// The scan position files (.scp) of the shared folder, over arbitrary bytes, read for every
// set and for a camera whose id they must match.
#include "app/camera/ScanPositions.h"
#include "fuzz/app_files/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".scp");
    const std::string& path = file.Holding(data, size);
    ScanPosRecord all;
    ReadScanPos(path, all, -1);
    ScanPosRecord camera;
    camera.SetIdWord(0, 0x1234);
    ReadScanPos(path, camera, 0xF);
    return 0;
}
