#pragma once

#include <atomic>
#include <mutex>

class VykImg;
struct puxImg;

// The display image processor. Stand-in until the real image code is built: its lock serialises the
// conversions as the real one does, and a conversion is only counted, nothing is converted.
class VykImgProc {
public:
    std::recursive_mutex& GetLock() { return lock_; }
    bool ConvertDriverImage(const puxImg* image, VykImg* target, int width, int height);

    std::atomic<int> conversions{0};

private:
    std::recursive_mutex lock_;
};
