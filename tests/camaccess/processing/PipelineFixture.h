/*
 * Builds the step lists and images that the pipeline tests feed to the processing context. A list
 * is written as plain codes and read back up to its first zero. An image owns its samples in
 * vectors, while the record inside it only points to them, so the two must be bound again whenever
 * the vectors are created or copied. A test may change the record, for instance clear a plane
 * pointer, without touching the samples.
 */
#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/StepRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vyk::lumbrix::testing {

// A step record with the codes given and nothing else.
inline StepRecord Steps(std::initializer_list<std::int32_t> codes)
{
    // The zeroed record ends the list by itself: a code of 0 is the terminator. The codes given
    // must fit into Steps.
    StepRecord record{};
    std::copy(codes.begin(), codes.end(), record.Steps);
    return record;
}

inline std::vector<std::int32_t> Codes(const StepRecord& record)
{
    std::vector<std::int32_t> codes;
    // The limit comes first, so a completely filled list is not read past its end.
    for (std::int32_t i = 0; i < LUMX_MAX_STEPS && record.Steps[i] != 0; ++i) {
        codes.push_back(record.Steps[i]);
    }
    return codes;
}

// An image record with planes of its own: one plane, three planes or a bitmap. Copies share
// nothing.
class TestImage {
public:
    static TestImage Mono(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint16_t first = 0)
    {
        return Planes(width, height, bits, 1, first);
    }
    static TestImage Rgb(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint16_t first = 0)
    {
        return Planes(width, height, bits, 3, first);
    }
    static TestImage Dib(std::uint32_t width, std::uint32_t height)
    {
        // Zero planes leave the three sample vectors empty; a bitmap lives in m_bytes alone.
        TestImage image(width, height, 0);
        image.m_bytes.assign(static_cast<std::size_t>(DibSize(width, height)), 0);
        image.m_record.Channels = LUMX_CHANNELS_DIB;
        image.m_record.BitsPerSample = 8;
        image.Bind();
        return image;
    }

    // The copied record still points into the other image until Bind redirects it. A plane pointer
    // that a test had cleared is therefore set again in the copy.
    TestImage(const TestImage& other) : m_planes(other.m_planes), m_bytes(other.m_bytes), m_record(other.m_record)
    {
        Bind();
    }
    TestImage& operator=(const TestImage&) = delete;

    LUMX_IMAGE& Record() { return m_record; }
    const std::vector<std::uint16_t>& Plane(int p) const { return m_planes[static_cast<std::size_t>(p)]; }
    std::vector<std::uint16_t>& Plane(int p) { return m_planes[static_cast<std::size_t>(p)]; }

private:
    static TestImage Planes(std::uint32_t width, std::uint32_t height, std::uint32_t bits, int planes,
                            std::uint16_t first)
    {
        TestImage image(width, height, planes);
        image.Fill(first);
        image.m_record.Channels = static_cast<std::uint32_t>(planes);
        image.m_record.BitsPerSample = bits;
        image.Bind();
        return image;
    }
    TestImage(std::uint32_t width, std::uint32_t height, int planes)
    {
        for (int p = 0; p < planes; ++p) {
            m_planes[static_cast<std::size_t>(p)].assign(std::size_t{width} * height, 0);
        }
        m_record.Width = width;
        m_record.Height = height;
    }
    // Samples first, first + 1, ... over the planes in turn.
    void Fill(std::uint16_t first)
    {
        // The count runs on from plane to plane: a 4 by 4 colour image from 1 holds 1 to 16, 17 to
        // 32 and 33 to 48.
        std::uint16_t v = first;
        for (auto& plane : m_planes) {
            for (auto& sample : plane) {
                sample = v++;
            }
        }
    }
    void Bind()
    {
        // Channels selects the pointers, so it must be set before Bind is called.
        if (m_record.Channels == 3) {
            m_record.Red = m_planes[0].data();
            m_record.Green = m_planes[1].data();
            m_record.Blue = m_planes[2].data();
            m_record.Plane = nullptr;
        } else if (m_record.Channels == 1) {
            m_record.Plane = m_planes[0].data();
        } else {
            m_record.Plane = m_bytes.data();
        }
    }

    std::array<std::vector<std::uint16_t>, 3> m_planes;
    std::vector<std::uint8_t> m_bytes;
    LUMX_IMAGE m_record{};
};

}  // namespace vyk::lumbrix::testing
