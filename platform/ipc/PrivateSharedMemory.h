#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace vyk::platform {

// A block of shared memory that only the current user's processes can reach: the object
// "/<name>-<uid>" with mode 0600. The first process creates, sizes and clears it; a later one
// maps it only when the user owns it, no group or other bit is set and the size is right.
class PrivateSharedMemory {
public:
    // Null when the block cannot be created, or an existing one fails the checks.
    static std::unique_ptr<PrivateSharedMemory> open(const std::string& name, size_t size);
    ~PrivateSharedMemory();
    PrivateSharedMemory(const PrivateSharedMemory&) = delete;
    PrivateSharedMemory& operator=(const PrivateSharedMemory&) = delete;

    std::span<std::byte> bytes() const { return {static_cast<std::byte*>(view_), size_}; }
    // True in the process that created the block (and cleared it).
    bool created() const { return created_; }
    // The object's name as shm_open knows it.
    static std::string objectName(const std::string& name);

private:
    PrivateSharedMemory(void* view, size_t size, bool created) : view_(view), size_(size), created_(created) {}

    void* view_;
    size_t size_;
    bool created_;
};

}  // namespace vyk::platform
