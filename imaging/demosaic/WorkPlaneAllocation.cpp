#include "imaging/demosaic/WorkPlaneAllocation.h"

#include <cstdint>
#include <cstdlib>

#include "imaging/base/PlaneStorage.h"

namespace gravimund::demosaic {

namespace {

thread_local int successesBeforeFailure = -1;

// The blocks a thread keeps, the newest last: the work planes of a run on two sizes of piece.
class KeptBlocks {
public:
    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks()
    {
        for (int i = 0; i < count_; ++i)
            std::free(kept_[i].block);
    }

    // A kept block of exactly bytes, or null.
    void* Take(int64_t bytes)
    {
        for (int i = count_ - 1; i >= 0; --i) {
            if (kept_[i].bytes == bytes) {
                void* block = kept_[i].block;
                kept_[i] = kept_[--count_];
                return block;
            }
        }
        return nullptr;
    }

    // Keeps the block; the oldest one goes when all places are taken.
    void Keep(void* block, int64_t bytes)
    {
        if (count_ == kPlaces) {
            std::free(kept_[0].block);
            for (int i = 1; i < count_; ++i)
                kept_[i - 1] = kept_[i];
            --count_;
        }
        kept_[count_++] = {block, bytes};
    }

private:
    static constexpr int kPlaces = 6;
    struct Kept {
        void* block;
        int64_t bytes;
    };
    Kept kept_[kPlaces] = {};
    int count_ = 0;
};

thread_local KeptBlocks keptBlocks;

int64_t PlaneBytes(int rows, int cols)
{
    return BlockBytes(rows, cols, sizeof(uint16_t));
}

// Whether the seam lets the next allocation through.
bool SeamAllows()
{
    if (successesBeforeFailure == 0)
        return false;
    if (successesBeforeFailure > 0)
        --successesBeforeFailure;
    return true;
}

} // namespace

int CreateWorkPlane(CI2Matrix& plane, int rows, int cols)
{
    if (rows <= 0 || cols <= 0) {
        plane.Clear();
        return plane.Init(rows, cols, nullptr);
    }
    if (!SeamAllows()) {
        plane.Clear();
        return 1;
    }
    if (void* kept = keptBlocks.Take(PlaneBytes(rows, cols))) {
        plane.Clear();
        return plane.Init(rows, cols, static_cast<uint16_t*>(kept));
    }
    return plane.Create(rows, cols);
}

void ReleaseWorkPlane(CI2Matrix& plane)
{
    if (plane.data == nullptr) {
        plane.Clear();
        return;
    }
    keptBlocks.Keep(plane.data, PlaneBytes(plane.rows, plane.cols));
    plane.Init(0, 0, nullptr);
}

void FreeRowBuffer::operator()(float* buffer) const
{
    std::free(buffer);
}

RowBuffer CreateRowBuffer(std::size_t count)
{
    if (!SeamAllows())
        return nullptr;
    return RowBuffer(static_cast<float*>(std::malloc((count > 0 ? count : 1) * sizeof(float))));
}

void FailWorkPlaneAllocationsAfter(int successes)
{
    successesBeforeFailure = successes;
}

} // namespace gravimund::demosaic
