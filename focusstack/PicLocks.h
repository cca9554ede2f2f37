#pragma once
// Markers naming the picture a piece of code reads or writes for the length of an operation.
// They take no lock and never touch the picture.

namespace Kandolib {

class VBasePic;

class VBasePicReadLock {
public:
    VBasePicReadLock() = default;
    explicit VBasePicReadLock(const VBasePic* picture) : picture_(picture) {}
    VBasePicReadLock(const VBasePicReadLock&) = default;
    VBasePicReadLock& operator=(const VBasePicReadLock&) = default;
    virtual ~VBasePicReadLock() = default;

    void Attach(const VBasePic* picture) { picture_ = picture; }
    const VBasePic* Picture() const { return picture_; }

private:
    const VBasePic* picture_ = nullptr;
};

class VBasePicWriteLock {
public:
    explicit VBasePicWriteLock(VBasePic* picture) : picture_(picture) {}
    VBasePicWriteLock(const VBasePicWriteLock&) = delete;
    VBasePicWriteLock& operator=(const VBasePicWriteLock&) = delete;
    virtual ~VBasePicWriteLock() = default;

    VBasePic* Picture() const { return picture_; }

private:
    VBasePic* picture_;
};

} // namespace Kandolib
