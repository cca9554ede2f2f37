#pragma once

// A fixed number of image buffers of client records, with a table of their records (entry i
// at position i) and the count of valid entries. The camera families acquire into them.

#include "driver/cameras/ImageBuffers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

template <size_t N>
class PuxImageList {
public:
    static constexpr uint32_t kCapacity = N;

    PuxImageList()
    {
        for (size_t i = 0; i < N; ++i) {
            records_[i] = &entries_[i].Record();
        }
    }
    PuxImageList(const PuxImageList&) = delete;
    PuxImageList& operator=(const PuxImageList&) = delete;
    ~PuxImageList() { ReleaseAll(); }

    void ReleaseAll()
    {
        for (uint32_t i = 0; i < count_; ++i) {
            entries_[i].Reset();
        }
        count_ = 0;
    }

    // Refers to the client's records (at most N): each entry becomes a copy of its record. A
    // null record leaves its entry empty.
    void AdoptImages(std::span<puxImg* const> clientRecords)
    {
        const uint32_t n = uint32_t(std::min<size_t>(clientRecords.size(), N));
        for (uint32_t i = 0; i < n; ++i) {
            if (clientRecords[i]) {
                entries_[i].Adopt(*clientRecords[i]);
            } else {
                entries_[i].Init();
            }
        }
        ResetFrom(n);
        count_ = n;
    }

    uint32_t Count() const { return count_; }
    PuxImageBuffer& Entry(size_t i) { return entries_.at(i); }
    const PuxImageBuffer& Entry(size_t i) const { return entries_.at(i); }
    // The records of all N entries, for the libraries that take a list of records.
    puxImg* const* Records() const { return records_.data(); }

protected:
    // Runs allocate on entries 0..n-1, counting each success; the first failure releases
    // them all and answers false.
    template <class Allocate>
    bool AllocateEach(uint32_t n, Allocate allocate)
    {
        for (uint32_t i = 0; i < n; ++i) {
            if (!allocate(entries_[i])) {
                ReleaseAll();
                return false;
            }
            ++count_;
        }
        return true;
    }

    // Resets the entries from `first` on.
    void ResetFrom(uint32_t first)
    {
        for (size_t i = first; i < N; ++i) {
            entries_[i].Reset();
        }
    }

    std::array<PuxImageBuffer, N> entries_;
    std::array<puxImg*, N> records_{};
    uint32_t count_ = 0;
};

}  // namespace vyk::driver
