/*
 * Builds the inputs of the shading tests: frames whose image record points at their samples, block
 * buffers that carry their own size, and a guard that pins the library's clock. A Frame computes
 * its samples from a function of column and row, and a Block hands its words to the library or to
 * a ShadingBlock view. Both lend out pointers into their vectors, so they must outlive whatever
 * uses them.
 */
#pragma once

#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/ShadingBlocks.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace vyk::lumbrix::testing {

inline constexpr std::uint32_t kFixedTime = 1'700'000'000;

// A frame of 16-bit samples with the image record that points at it.
struct Frame {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint16_t> samples;
    LUMX_IMAGE record{};

    Frame(std::int32_t w, std::int32_t h, std::uint32_t bits, std::uint32_t ticks,
          const std::function<std::uint16_t(std::int32_t, std::int32_t)>& value)
        : width(w), height(h), samples(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    value(x, y);
            }
        }
        record.Channels = 1;
        record.Width = static_cast<std::uint32_t>(w);
        record.Height = static_cast<std::uint32_t>(h);
        record.BitsPerSample = bits;
        record.Ticks = ticks;
        Bind();
    }
    Frame(const Frame& other) : width(other.width), height(other.height), samples(other.samples), record(other.record)
    {
        // The copied record still points at the other frame's samples until it is bound to this
        // one's.
        Bind();
    }
    Frame& operator=(const Frame&) = delete;
    void Bind() { record.Plane = samples.data(); }
    std::uint16_t& At(std::int32_t x, std::int32_t y)
    {
        return samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Takes ticks before bits, the reverse of Frame's constructor; both have the same type, so a
// mix-up compiles.
inline Frame Constant(std::int32_t w, std::int32_t h, std::uint16_t v, std::uint32_t ticks = 100,
                      std::uint32_t bits = 12)
{
    return Frame(w, h, bits, ticks, [v](std::int32_t, std::int32_t) { return v; });
}

// A block buffer of `size` bytes (4-byte aligned) whose size word says so.
struct Block {
    std::vector<std::uint32_t> words;

    explicit Block(std::int64_t size) : words(static_cast<std::size_t>((size + 3) / 4), 0xA5A5A5A5U)
    {
        // The exact byte size is kept although the storage is rounded up: 399 bytes get 100 words
        // but still say 399.
        words[0] = static_cast<std::uint32_t>(size);
    }
    void* Data() { return words.data(); }
    std::uint32_t Word(std::size_t i) const { return words[i]; }
    ShadingBlock View(ShadingBlockKind kind) { return ShadingBlock(Data(), kind); }
    const std::uint16_t* Samples(ShadingBlockKind kind)
    {
        return static_cast<const std::uint16_t*>(View(kind).Samples());
    }
};

// Fixes the time stamps for the test's life.
struct FixedClock {
    FixedClock() { LibraryClock::FixUnixSeconds(kFixedTime); }
    // Passing −1 ends the fixing. The setting is shared by the whole process, so of two
    // overlapping guards the first to go ends it for both.
    ~FixedClock() { LibraryClock::FixUnixSeconds(-1); }
};

}  // namespace vyk::lumbrix::testing
