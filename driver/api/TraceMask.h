#pragma once

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>

namespace vyk::driver {

// A 128-bit trace switch (bit i mod 32 of word i / 32 switches trace index i). Every export
// reads it on its caller's thread while another thread may set it, so the words are atomic.
class TraceMask {
public:
    bool test(unsigned index) const
    {
        assert(index < 128);
        return (words_[index / 32].load(std::memory_order_relaxed) >> (index % 32)) & 1u;
    }
    uint32_t word(unsigned i) const { return words_[i].load(std::memory_order_relaxed); }
    void assign(const uint32_t (&words)[4])
    {
        for (unsigned i = 0; i < 4; ++i) {
            words_[i].store(words[i], std::memory_order_relaxed);
        }
    }
    void clear()
    {
        for (auto& word : words_) {
            word.store(0, std::memory_order_relaxed);
        }
    }

private:
    std::array<std::atomic<uint32_t>, 4> words_{};
};

}  // namespace vyk::driver
