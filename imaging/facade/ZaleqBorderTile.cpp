#include "imaging/facade/ZaleqBorderTile.h"

#include "imaging/facade/ZaleqResults.h"

#include <new>

namespace gravimund {

namespace {

thread_local int allocationsLeft = -1;
thread_local int runsLeft = -1;

// Counts one allocation against the seam; false when the seam fails it.
bool SeamAllows()
{
    if (allocationsLeft == 0)
        return false;
    if (allocationsLeft > 0)
        --allocationsLeft;
    return true;
}

bool CreateTilePlane(CI2Matrix& plane, int rows, int cols)
{
    return SeamAllows() && plane.Create(rows, cols) == 0;
}

}  // namespace

void FailTilePlaneAllocationsAfter(int successes)
{
    allocationsLeft = successes;
}

void FailTileRunsAfter(int successes)
{
    runsLeft = successes;
}

void StartTileRun()
{
    if (runsLeft == 0) {
        runsLeft = -1;
        throw kAllocationFailed;
    }
    if (runsLeft > 0)
        --runsLeft;
}

ZaleqBorderTile::ZaleqBorderTile(RandBereiche000& borders, int side) : borders_(borders)
{
    switch (side) {
    case kSideRight: borders.GetRechtenRandBereich(source_, target_); break;
    case kSideBottom: borders.GetUnterenRandBereich(source_, target_); break;
    case kSideTop: borders.GetOberenRandBereich(source_, target_); break;
    default: borders.GetLinkenRandBereich(source_, target_); break;
    }
    local_.Init2(0, 0, Cols() - 1, Rows() - 1, source_.bayerOffset);
}

ZaleqBorderTile::~ZaleqBorderTile()
{
    if (copyInStore_)
        planes_[0].Init(0, 0, nullptr);
    for (CI2Matrix& plane : planes_)
        plane.Clear();
}

void ZaleqBorderTile::Allocate(int outputs, int outRows, int outCols)
{
    outputs_ = outputs < kMaxOutputs ? outputs : kMaxOutputs;
    if (!CreateTilePlane(planes_[0], Rows(), Cols()))
        throw kAllocationFailed;
    for (int i = 0; i < outputs_; ++i) {
        if (!CreateTilePlane(*Output(i), outRows, outCols))
            throw kAllocationFailed;
    }
}

void ZaleqBorderTile::AllocateIn(std::vector<std::uint16_t>& store)
{
    outputs_ = 0;
    const std::size_t samples = static_cast<std::size_t>(Rows()) * static_cast<std::size_t>(Cols());
    if (!SeamAllows())
        throw kAllocationFailed;
    try {
        if (store.size() < samples)
            store.resize(samples);
    } catch (const std::bad_alloc&) {
        throw kAllocationFailed;
    }
    planes_[0].Init(Rows(), Cols(), store.data());
    copyInStore_ = true;
}

bool ZaleqBorderTile::Fill(const CI2Matrix& mosaic)
{
    return borders_.CreateBrcAlgRandCopy(source_, mosaic, planes_[0]) == 0;
}

bool ZaleqBorderTile::CopyBack(std::span<CI2Matrix* const> planes)
{
    bool copied = true;
    for (int i = 0; i < outputs_ && i < static_cast<int>(planes.size()); ++i)
        copied = borders_.CopyBrc(target_, *Output(i), *planes[i]) == 0 && copied;
    return copied;
}

bool ZaleqBorderTile::CopyBackInPlace(CI2Matrix& mosaic)
{
    return borders_.CopyBrc(target_, planes_[0], mosaic) == 0;
}

}  // namespace gravimund
