/*
 * Opens a named memory block shared by processes of one user. The process that creates the object
 * sizes, maps and zeroes it; a later one checks the owner, mode and size of the existing object
 * before mapping it. Both paths close the descriptor after mapping, so an instance holds just the
 * view, which its destructor unmaps.
 */
#include "platform/ipc/PrivateSharedMemory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyk::platform {

namespace {

constexpr mode_t kOwnerOnly = 0600;

// Maps the descriptor and closes it (the mapping stays); null on failure.
void* mapAndClose(int fd, size_t size)
{
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return view == MAP_FAILED ? nullptr : view;
}

bool isPrivateAndSized(int fd, size_t size)
{
    struct stat info{};
    // Mode 0640 masked with 077 leaves 040 and is refused; 0600 leaves 0 and passes.
    return fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0 &&
           static_cast<size_t>(info.st_size) == size;
}

}  // namespace

std::string PrivateSharedMemory::objectName(const std::string& name)
{
    return "/" + name + "-" + std::to_string(geteuid());
}

std::unique_ptr<PrivateSharedMemory> PrivateSharedMemory::open(const std::string& name, size_t size)
{
    const std::string object = objectName(name);
    int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, kOwnerOnly);
    if (fd >= 0) {
        // The umask can clear bits of the mode given to shm_open, so fchmod sets it exactly. A new
        // object has size 0 until ftruncate.
        if (fchmod(fd, kOwnerOnly) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            shm_unlink(object.c_str());
            return nullptr;
        }
        void* view = mapAndClose(fd, size);
        if (!view) {
            return nullptr;
        }
        std::memset(view, 0, size);
        return std::unique_ptr<PrivateSharedMemory>(new PrivateSharedMemory(view, size, true));
    }
    if (errno != EEXIST) {
        return nullptr;
    }
    fd = shm_open(object.c_str(), O_RDWR, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (!isPrivateAndSized(fd, size)) {
        close(fd);
        return nullptr;
    }
    void* view = mapAndClose(fd, size);
    return view ? std::unique_ptr<PrivateSharedMemory>(new PrivateSharedMemory(view, size, false)) : nullptr;
}

// The named object is not unlinked here, so a later open of the same size finds the old contents.
PrivateSharedMemory::~PrivateSharedMemory()
{
    munmap(view_, size_);
}

}  // namespace vyk::platform
