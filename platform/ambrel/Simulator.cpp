#include "platform/ambrel/Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vyk::ambrel {

namespace {

// Key of the jobs that belong to the library as a whole rather than to one camera.
constexpr std::uint64_t kLibraryKey = 0;

void fillVersion(AmbrVersion* version, int major, int minor, const char* text)
{
    std::memset(version, 0, sizeof(*version));
    version->Major = major;
    version->Minor = minor;
    version->Year = 2024;
    version->Month = 3;
    version->Day = 5;
    std::snprintf(version->Text, sizeof(version->Text), "%s %d.%d", text, major, minor);
}

}  // namespace

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

Simulator::Simulator() { apply(SimConfig::fromEnvironment()); }

void Simulator::apply(const SimConfig& config)
{
    mode_.store(config.mode);
    std::lock_guard lock(mutex_);
    cameras_ = config.cameras;
    for (const SimConfig::Fault& fault : config.faults) {
        record_.script(fault.function, fault.nth, fault.result);
    }
}

SimCamera* Simulator::find(std::uint64_t id)
{
    auto it = std::find_if(cameras_.begin(), cameras_.end(), [id](const SimCamera& c) { return c.id == id; });
    return it == cameras_.end() ? nullptr : &*it;
}

bool Simulator::postEvent(std::int32_t type, std::int32_t a, std::int32_t b, std::uint64_t id)
{
    AmbrEventCallback callback = nullptr;
    intptr_t user = 0;
    {
        std::lock_guard lock(mutex_);
        if (!initialised_ || !eventCallback_) {
            return false;
        }
        callback = eventCallback_;
        user = eventUser_;
    }
    return pump_.post(kLibraryKey, [=] { callback(type, user, a, b, idLow(id), idHigh(id)); });
}

std::int32_t Simulator::init(AmbrEventCallback callback, intptr_t user)
{
    {
        std::lock_guard lock(mutex_);
        eventCallback_ = callback;
        eventUser_ = user;
        initialised_ = true;
    }
    pump_.start();
    return AMBR_OK;
}

std::int32_t Simulator::exit()
{
    // After the pump has stopped no event or callback reaches the client any more.
    pump_.stop();
    std::lock_guard lock(mutex_);
    eventCallback_ = nullptr;
    eventUser_ = 0;
    initialised_ = false;
    for (SimCamera& camera : cameras_) {
        camera.connected = false;
        camera.loader = false;
        camera.connectionCallback = nullptr;
        camera.transferMode = -1;
    }
    return AMBR_OK;
}

std::int32_t Simulator::getVersion(std::int32_t selector, AmbrVersion* version)
{
    if (!version || selector < 0 || selector > 1) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    if (selector == 0) {
        fillVersion(version, 3, 1, "Ambrel simulator");
    } else {
        fillVersion(version, 1, 4, "Simulated 1394 bus driver");
    }
    return AMBR_OK;
}

std::int32_t Simulator::findCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count,
                                    std::uint64_t* ids)
{
    if (!count || *count < 0 || (*count > 0 && !ids)) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    // A camera is listed when its id agrees with the pattern (the caller's first list entry)
    // in every bit of the mask; a zero mask lists every camera.
    const std::uint64_t mask = cameraId(maskLo, maskHi);
    const std::uint64_t pattern = *count > 0 ? ids[0] : 0;
    std::lock_guard lock(mutex_);
    std::int32_t found = 0;
    for (const SimCamera& camera : cameras_) {
        if ((camera.id & mask) != (pattern & mask)) {
            continue;
        }
        if (found < *count) {
            ids[found] = camera.id;
        }
        ++found;
    }
    *count = std::min(found, *count);
    return AMBR_OK;
}

std::int32_t Simulator::connectCamera(std::uint64_t id, AmbrConnectionCallback callback, intptr_t user)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera) {
        return AMBR_NO_CAMERA;
    }
    const bool already = camera->connected && !camera->loader;
    camera->connected = true;
    camera->loader = false;
    camera->connectionCallback = callback;
    camera->connectionUser = user;
    return already ? AMBR_ALREADY_CONNECTED : AMBR_OK;
}

std::int32_t Simulator::connectLoader(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera) {
        return AMBR_NO_CAMERA;
    }
    camera->connected = true;
    camera->loader = true;
    return AMBR_OK;
}

std::int32_t Simulator::disconnectCamera(std::uint64_t id)
{
    {
        std::lock_guard lock(mutex_);
        SimCamera* camera = find(id);
        if (!camera || !camera->connected) {
            return AMBR_NO_CAMERA;
        }
        camera->connected = false;
        camera->loader = false;
        camera->connectionCallback = nullptr;
        camera->transferMode = -1;
    }
    pump_.cancel(id);
    return AMBR_OK;
}

std::int32_t Simulator::frameTransferMode(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    return camera ? camera->transferMode : -1;
}

void Simulator::reset()
{
    exit();
    record_.clearCalls();
    record_.clearScripts();
    apply(SimConfig::fromEnvironment());
}

std::int32_t Simulator::addCamera(std::uint64_t id, bool colour)
{
    {
        std::lock_guard lock(mutex_);
        if (find(id)) {
            return AMBR_FAILED;
        }
        SimCamera camera;
        camera.id = id;
        camera.colour = colour;
        cameras_.push_back(camera);
    }
    postEvent(2, 0, 0, id);
    return AMBR_OK;
}

std::int32_t Simulator::unplugCamera(std::uint64_t id)
{
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(cameras_.begin(), cameras_.end(), [id](const SimCamera& c) { return c.id == id; });
        if (it == cameras_.end()) {
            return AMBR_NO_CAMERA;
        }
        cameras_.erase(it);
    }
    pump_.cancel(id);
    postEvent(3, 0, 0, id);
    return AMBR_OK;
}

std::int32_t Simulator::fireEvent(std::int32_t type, std::int32_t a, std::int32_t b, std::uint64_t id)
{
    return postEvent(type, a, b, id) ? AMBR_OK : AMBR_NOT_INITIALISED;
}

bool Simulator::isConnected(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    const SimCamera* camera = find(id);
    return camera && camera->connected;
}

}  // namespace vyk::ambrel
