#include "platform/ambrel/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <thread>
#include <utility>

namespace vyk::ambrel {

namespace {

// Key of the jobs that belong to the library as a whole rather than to one camera.
constexpr std::uint64_t kLibraryKey = 0;

// The command that reports the size of the camera's defect block, and the block's area.
constexpr std::uint8_t kDefectBlockCommand = '%';
constexpr std::int32_t kDefectArea = 86;

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    plugTimes_ = config.plugTimes;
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
    plugActions_.stop();
    pump_.stop();
    stopAllFrames();
    std::lock_guard lock(mutex_);
    eventCallback_ = nullptr;
    eventUser_ = 0;
    initialised_ = false;
    for (SimCamera& camera : cameras_) {
        camera.connected = false;
        camera.loader = false;
        camera.connectionCallback = nullptr;
        camera.transferMode = -1;
        camera.acquiring = false;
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
    if (!camera || camera->bootLoader.away(nowMs()) || camera->bootLoader.running()) {
        return AMBR_NO_CAMERA;
    }
    const bool already = camera->connected && !camera->loader;
    camera->connected = true;
    camera->loader = false;
    camera->connectionCallback = callback;
    camera->connectionUser = user;
    schedulePlugs(id);
    return already ? AMBR_ALREADY_CONNECTED : AMBR_OK;
}

// With the mutex held; the actions take it themselves when they run.
void Simulator::schedulePlugs(std::uint64_t id)
{
    const auto it = std::find_if(plugTimes_.begin(), plugTimes_.end(),
                                 [id](const SimConfig::PlugTimes& plug) { return plug.id == id; });
    if (it == plugTimes_.end()) {
        return;
    }
    const SimConfig::PlugTimes plug = *it;
    plugTimes_.erase(it);
    using std::chrono::milliseconds;
    plugActions_.add(milliseconds(plug.unplugAfterMs), [this, id] { unplugCamera(id); });
    if (plug.replugAfterMs > plug.unplugAfterMs) {
        plugActions_.add(milliseconds(plug.replugAfterMs), [this, id, colour = plug.colour] { addCamera(id, colour); });
    }
}

std::int32_t Simulator::connectLoader(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || camera->bootLoader.away(nowMs())) {
        return AMBR_NO_CAMERA;
    }
    camera->connected = true;
    camera->loader = true;
    return AMBR_OK;
}

std::int32_t Simulator::disconnectCamera(std::uint64_t id)
{
    {
        std::unique_lock lock(mutex_);
        SimCamera* camera = find(id);
        if (!camera || !camera->connected) {
            awaitStopped(lock, id);
            return AMBR_NO_CAMERA;
        }
        camera->connected = false;
        camera->loader = false;
        camera->connectionCallback = nullptr;
        camera->transferMode = -1;
        camera->acquiring = false;
    }
    pump_.cancel(id);
    stopFrames(id);
    return AMBR_OK;
}

std::int32_t Simulator::frameTransferMode(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    return camera ? camera->transferMode : -1;
}

void Simulator::clearLogs()
{
    record_.clearCalls();
    transfers.clear();
    commands.clear();
    framePieces.clear();
    flashWrites.clear();
}

void Simulator::setLogCapacity(std::size_t entries)
{
    record_.setCapacity(entries);
    transfers.setCapacity(entries);
    commands.setCapacity(entries);
    framePieces.setCapacity(entries);
    flashWrites.setCapacity(entries);
}

void Simulator::reset()
{
    exit();
    clearLogs();
    setLogCapacity(simulation::BoundedLog<AmbrSimCall>::kDefaultCapacity);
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
        cameras_.push_back(makeDefaultCamera(id, colour));
    }
    postEvent(2, 0, 0, id);
    return AMBR_OK;
}

std::int32_t Simulator::unplugCamera(std::uint64_t id)
{
    std::shared_ptr<FrameSource> source;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(cameras_.begin(), cameras_.end(), [id](const SimCamera& c) { return c.id == id; });
        if (it == cameras_.end()) {
            return AMBR_NO_CAMERA;
        }
        cameras_.erase(it);
        source = takeFrames(id);
    }
    // A camera that is gone sends no more frames: its buffers may be freed once its client
    // hears of the removal, or is told "no camera" meanwhile.
    if (source) {
        source->stop();
        endStopping(id);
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

std::int32_t Simulator::openFrameTransfer(std::uint64_t id, AmbrFrameTransferRequest* request)
{
    if (!request || request->Count < 1 || request->Count > AMBR_MAX_TRANSFER_ENTRIES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    const std::span entries(request->Entries, static_cast<std::size_t>(request->Count));
    if (std::ranges::any_of(entries, [](const AmbrFrameTransferEntry& entry) {
            return entry.SetIndex < 0 || entry.SetIndex >= SimCamera::kFeatureSets;
        })) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    for (AmbrFrameTransferEntry& entry : entries) {
        entry.FrameSize = camera->frameBytes;
    }
    camera->transferSets = request->Count;
    if (camera->transferMode < 0) {
        camera->transferMode = 0;
    }
    return AMBR_OK;
}

std::int32_t Simulator::closeFrameTransfer(std::uint64_t id)
{
    std::unique_lock lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        awaitStopped(lock, id);
        return AMBR_NO_CAMERA;
    }
    camera->transferMode = -1;
    camera->acquiring = false;
    lock.unlock();
    stopFrames(id);
    return AMBR_OK;
}

std::int32_t Simulator::startAcquisition(std::uint64_t id, const AmbrAcquisition* acquisition)
{
    std::int32_t holdMs = 0;
    changeCamera(id, [&](SimCamera& camera) { holdMs = camera.startHoldMs; });
    if (holdMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    }
    if (!acquisition || !acquisition->Frames || acquisition->BufferCount < 1 ||
        acquisition->BufferCount > SimCamera::kMaxFrameBuffers) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::shared_ptr<FrameSource> previous;
    std::unique_lock lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    if (camera->transferMode < 0) {
        return AMBR_FAILED;  // no frame transfer is open
    }
    camera->acquisition = *acquisition;
    camera->started = true;
    camera->acquiring = true;
    // Each frame reads its set when it is taken: a set changed on line shows in the next frames.
    SceneLookOfSet look = [this, id](std::int32_t set) {
        std::lock_guard frameLock(mutex_);
        const SimCamera* taking = find(id);
        return taking ? taking->sceneLook(set) : SceneLook{};
    };
    auto source = std::make_shared<FrameSource>(*acquisition, camera->frames, std::exchange(camera->frameRequests, 0),
                                                std::move(look), camera->transferSets);
    previous = std::exchange(sources_[id], source);
    lock.unlock();
    if (previous) {
        previous->stop();
    }
    source->start();
    return AMBR_OK;
}

std::int32_t Simulator::abortAcquisition(std::uint64_t id)
{
    {
        std::unique_lock lock(mutex_);
        SimCamera* camera = find(id);
        if (!camera || !camera->connected) {
            awaitStopped(lock, id);
            return AMBR_NO_CAMERA;
        }
        camera->acquiring = false;
    }
    stopFrames(id);
    return AMBR_OK;
}

void Simulator::stopFrames(std::uint64_t id)
{
    std::shared_ptr<FrameSource> source;
    {
        std::unique_lock lock(mutex_);
        source = takeFrames(id);
        if (!source) {
            awaitStopped(lock, id);
            return;
        }
    }
    source->stop();
    endStopping(id);
}

std::shared_ptr<FrameSource> Simulator::takeFrames(std::uint64_t id)
{
    const auto it = sources_.find(id);
    if (it == sources_.end()) {
        return nullptr;
    }
    std::shared_ptr<FrameSource> source = std::move(it->second);
    sources_.erase(it);
    ++stopping_[id];
    return source;
}

void Simulator::endStopping(std::uint64_t id)
{
    {
        std::lock_guard lock(mutex_);
        if (--stopping_[id] == 0) {
            stopping_.erase(id);
        }
    }
    stopped_.notify_all();
}

void Simulator::awaitStopped(std::unique_lock<std::mutex>& lock, std::uint64_t id)
{
    if (!FrameSource::OnFrameThread()) {
        stopped_.wait(lock, [&] { return !stopping_.contains(id); });
    }
}

void Simulator::stopAllFrames()
{
    std::map<std::uint64_t, std::shared_ptr<FrameSource>> sources;
    {
        std::lock_guard lock(mutex_);
        sources.swap(sources_);
    }
    for (auto& [id, source] : sources) {
        source->stop();
    }
}

bool Simulator::requestFrame(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera) {
        return false;
    }
    if (auto it = sources_.find(id); it != sources_.end()) {
        it->second->request();
    } else {
        ++camera->frameRequests;
    }
    return true;
}

std::shared_ptr<FrameSource> Simulator::frameSource(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : it->second;
}

std::int32_t Simulator::busDriverVersion(std::uint64_t id, AmbrVersion* version)
{
    if (!version) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    if (!isConnected(id)) {
        return AMBR_NO_CAMERA;
    }
    return getVersion(1, version);
}

std::int32_t Simulator::fpgaStatus(std::uint64_t id, std::int32_t* status)
{
    if (!status) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    *status = camera->fpgaStatus;
    return AMBR_OK;
}

std::int32_t Simulator::operateCommand(std::uint64_t id, AmbrCommandBlock* block)
{
    if (!block) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    AmbrSimCommand logged{};
    logged.IdLo = idLow(id);
    logged.IdHi = idHigh(id);
    logged.Code = block->Code;
    logged.SubCode = block->SubCode;
    logged.Parameter = block->Parameter;
    logged.Selector = block->Selector;
    std::memcpy(logged.Parameters, block->Parameters, sizeof(logged.Parameters));
    logged.TimeoutMs = block->TimeoutMs;
    commands.add(logged);

    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera) {
        return AMBR_NO_CAMERA;
    }
    std::vector<std::uint8_t> reply(AMBR_REPLY_BYTES, 0);
    std::optional<AmbrSimFlashWrite> flash;
    if (const auto answer = camera->bootLoader.answer(*block, camera->connected && camera->loader, nowMs(), reply, flash)) {
        if (answer->dropConnection) {
            camera->connected = false;
            camera->loader = false;
            camera->connectionCallback = nullptr;
        }
        if (flash) {
            flash->IdLo = idLow(id);
            flash->IdHi = idHigh(id);
            flashWrites.add(*flash);
        }
        if (block->Reply && answer->result == AMBR_OK) {
            std::memcpy(block->Reply, reply.data(), AMBR_REPLY_BYTES);
        }
        return answer->result;
    }
    reply[0] = block->Code;
    if (const auto fault = camera->bootLoader.fault(block->Code, reply)) {
        if (block->Reply && *fault == AMBR_OK) {
            std::memcpy(block->Reply, reply.data(), AMBR_REPLY_BYTES);
        }
        return *fault;
    }
    if (block->Code == 37 || block->Code == kDefectBlockCommand) {
        // The size of a memory area in reply bytes 12 to 15: the area named by the command's
        // parameter, or the defect block's.
        const std::int32_t area = block->Code == 37 ? block->Parameter : kDefectArea;
        std::uint32_t size = 0;
        for (const auto& [key, bytes] : camera->memory) {
            if (key.first == area && key.second == 0) {
                size = static_cast<std::uint32_t>(bytes.size());
            }
        }
        for (int i = 0; i < 4; ++i) {
            reply[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
    }
    camera->registers.answer(*block, reply);
    auto scripted = camera->replies.find({block->Code, block->Selector});
    if (scripted == camera->replies.end()) {
        scripted = camera->replies.find({block->Code, -1});
    }
    if (scripted != camera->replies.end()) {
        reply = scripted->second;
        reply.resize(AMBR_REPLY_BYTES, 0);
    }
    if (block->Reply) {
        std::memcpy(block->Reply, reply.data(), AMBR_REPLY_BYTES);
    }
    return AMBR_OK;
}

std::int32_t Simulator::sendCommands(std::uint64_t id, std::int32_t a, AmbrCompletionCallback callback, intptr_t user)
{
    if (!isConnected(id)) {
        return AMBR_NO_CAMERA;
    }
    if (callback) {
        pump_.post(id, [=] { callback(1, user, a); });
    }
    return AMBR_OK;
}

std::int32_t Simulator::transfer(bool write, std::uint64_t id, std::uint32_t size, void* buffer, std::int32_t area,
                                 std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs)
{
    AmbrSimTransfer logged{write ? 1 : 0, idLow(id), idHigh(id), size, area, subArea, position ? *position : 0,
                           timeoutMs};
    transfers.add(logged);
    if ((size > 0 && !buffer) || !position) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    std::vector<std::uint8_t>& bytes = camera->memory[{area, subArea}];
    auto* data = static_cast<std::uint8_t*>(buffer);
    if (write) {
        // The area's data start at position 0; an FPGA write hands its byte count as position.
        const std::size_t offset = area == 2 ? 0 : static_cast<std::size_t>(*position);
        if (bytes.size() < offset + size) {
            bytes.resize(offset + size);
        }
        std::memcpy(bytes.data() + offset, data, size);
        if (area == 2 && subArea == 0 && (camera->fpgaBytes == 0 || size == camera->fpgaBytes)) {
            camera->fpgaStatus = 2;
        }
    } else {
        std::memset(data, 0, size);
        const std::uint64_t start = *position;
        if (start < bytes.size()) {
            std::memcpy(data, bytes.data() + start, std::min<std::uint64_t>(size, bytes.size() - start));
        }
    }
    return AMBR_OK;
}

namespace {

// The index of a feature in a camera's table, -1 when it has none.
int featureIndex(const SimCamera& camera, std::int32_t id)
{
    for (std::size_t i = 0; i < camera.features.size(); ++i) {
        if (camera.features[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::int32_t Simulator::queryFrame(std::uint64_t id, AmbrFeatureList* list)
{
    if (!list || list->Count < 0 || list->Count > AMBR_MAX_FEATURES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    framePieces.add({AMBR_FN_QUERY_FRAME, idLow(id), idHigh(id), 0, *list});
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    switch (list->Selector) {
    case 0x0B000000: {
        const std::size_t n = std::min<std::size_t>(camera->features.size(), AMBR_MAX_FEATURES);
        for (std::size_t i = 0; i < n; ++i) {
            list->Pairs[i] = {camera->features[i].id, 0};
        }
        list->Count = static_cast<std::int32_t>(n);
        return AMBR_OK;
    }
    case 0x10000000: {
        const std::size_t n = std::min<std::size_t>(camera->configWords.size(), static_cast<std::size_t>(list->Count));
        for (std::size_t i = 0; i < n; ++i) {
            list->Pairs[i].Value = camera->configWords[i];
        }
        list->Count = static_cast<std::int32_t>(n);
        return AMBR_OK;
    }
    default:
        break;
    }
    for (std::int32_t i = 0; i < list->Count; ++i) {
        const int index = featureIndex(*camera, list->Pairs[i].Id);
        if (index < 0) {
            return AMBR_ILLEGAL_PARAMETER;
        }
        const SimFeature& feature = camera->features[static_cast<std::size_t>(index)];
        std::int32_t& value = list->Pairs[i].Value;
        if (list->Selector == 0x01000000) {
            value = feature.minimum;
        } else if (list->Selector == 0x02000000) {
            value = feature.maximum;
        } else if (list->Selector == 0x03000000) {
            value = feature.mask;
        } else if (list->Selector >= 0 && list->Selector < SimCamera::kFeatureSets) {
            value = camera->sets[static_cast<std::size_t>(list->Selector)][static_cast<std::size_t>(index)];
        } else {
            return AMBR_ILLEGAL_PARAMETER;
        }
    }
    return AMBR_OK;
}

std::int32_t Simulator::configureFrame(std::uint64_t id, AmbrFeatureList* list, std::int32_t mode)
{
    if (!list || list->Count < 0 || list->Count > AMBR_MAX_FEATURES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    framePieces.add({AMBR_FN_CONFIGURE_FRAME_EX, idLow(id), idHigh(id), mode, *list});
    std::lock_guard lock(mutex_);
    SimCamera* camera = find(id);
    if (!camera || !camera->connected) {
        return AMBR_NO_CAMERA;
    }
    if (list->Selector < 0 || list->Selector >= SimCamera::kFeatureSets) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    std::vector<std::int32_t>& set = camera->sets[static_cast<std::size_t>(list->Selector)];
    for (std::int32_t i = 0; i < list->Count; ++i) {
        const int index = featureIndex(*camera, list->Pairs[i].Id);
        if (index < 0) {
            return AMBR_ILLEGAL_PARAMETER;
        }
        set[static_cast<std::size_t>(index)] = list->Pairs[i].Value;
    }
    return AMBR_OK;
}

std::int32_t Simulator::internConfig(std::uint64_t id, std::int32_t key, std::int32_t value)
{
    if (key == 0 && value == 0x42525354) {
        changeCamera(id, [](SimCamera& camera) { camera.bootLoader.busReset(); });
        return AMBR_OK;
    }
    return isConnected(id) ? AMBR_OK : AMBR_NO_CAMERA;
}

std::int32_t Simulator::fireConnectionEvent(std::uint64_t id, std::int32_t event, std::int32_t word)
{
    AmbrConnectionCallback callback = nullptr;
    intptr_t user = 0;
    {
        std::lock_guard lock(mutex_);
        SimCamera* camera = find(id);
        if (!camera || !camera->connected || !camera->connectionCallback) {
            return AMBR_NO_CAMERA;
        }
        callback = camera->connectionCallback;
        user = camera->connectionUser;
    }
    return pump_.post(id, [=, this] { lastConnectionResult_.store(callback(event, user, word)); }) ? AMBR_OK
                                                                                                   : AMBR_NOT_INITIALISED;
}

}  // namespace vyk::ambrel
