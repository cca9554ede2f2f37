/*
 * Supplies test pictures, codec runs and measurements for the JPEG tests. Generators fill an
 * interleaved Rgb through MakeRgb; ToImage and FromImage carry it into and out of VykImg's planes,
 * so EncodeOurs and DecodeOurs exercise the codec through the image object. DecodeTurbo provides
 * an independent decode of the same stream, and Psnr and LargestDifference compare two results.
 * SplitHeaders cuts a stream into segments for checks on single bytes. Refused streams come back
 * as an empty Rgb, so callers can tell them by the size.
 */
#pragma once

#include "app/image/ImgByteSource.h"
#include "app/image/VykImg.h"

#include "tests/app/image/FileTestSupport.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vyk::test {

// An 8-bit RGB picture, rows top-down, samples interleaved.
struct Rgb {
    int width = 0;
    int height = 0;
    // Holds 3 * width * height bytes without row padding. At relies on this and checks no bounds.
    Bytes samples;

    // With width 4, pixel (2, 1) starts at 3 * (1 * 4 + 2) = 18. The cast makes the arithmetic run
    // in std::size_t, not int.
    std::uint8_t* At(int x, int y) { return &samples[3 * (static_cast<std::size_t>(y) * width + x)]; }
    const std::uint8_t* At(int x, int y) const { return &samples[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

// Wider than a sample, so a generator may overshoot 0..255 and leave the clamping to MakeRgb.
struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Calls `pixel` row by row from the left. Generators with state, such as the noise, depend on this
// order.
inline Rgb MakeRgb(int width, int height, const std::function<Colour(int x, int y)>& pixel)
{
    Rgb picture{width, height, Bytes(3 * static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = pixel(x, y);
            std::uint8_t* p = picture.At(x, y);
            // Clamped before narrowing, as 260 would otherwise wrap to 4.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
        }
    }
    return picture;
}

inline Rgb Flat(int width, int height, Colour c = {90, 160, 40})
{
    return MakeRgb(width, height, [c](int, int) { return c; });
}

inline Rgb Gradient(int width, int height)
{
    return MakeRgb(width, height, [width, height](int x, int y) {
        // The max keeps pictures one pixel wide or high from dividing by zero. In 16 x 16 the last
        // pixel gets red 255, green 255 and blue 255 - 255 * 30 / 30 = 0.
        return Colour{255 * x / std::max(width - 1, 1), 255 * y / std::max(height - 1, 1), 255 - 255 * (x + y) / std::max(width + height - 2, 1)};
    });
}

inline Rgb Checker(int width, int height, int cell = 4)
{
    return MakeRgb(width, height, [cell](int x, int y) {
        // With cell 4, pixel (5, 2) lies in cell (1, 0). The sum is odd, so it takes the yellow
        // colour.
        return ((x / cell + y / cell) % 2) != 0 ? Colour{250, 240, 10} : Colour{10, 30, 220};
    });
}

// Every sample 0 or 255 at random: the busiest content there is.
inline Rgb TwoLevelNoise(int width, int height, unsigned seed)
{
    // The standard fixes this generator's output, so a seed gives the same picture on each run and
    // platform.
    std::mt19937 random(seed);
    return MakeRgb(width, height, [&random](int, int) {
        return Colour{static_cast<int>(random() & 1) * 255, static_cast<int>(random() & 1) * 255, static_cast<int>(random() & 1) * 255};
    });
}

// Gradients and soft round shapes, nothing sharp.
inline Rgb Smooth(int width, int height)
{
    return MakeRgb(width, height, [width, height](int x, int y) {
        // Divides by the full width, so the shapes stretch with the picture and a larger size does
        // not contain the smaller one.
        const double u = static_cast<double>(x) / width;
        const double v = static_cast<double>(y) / height;
        const double blob = std::exp(-((u - 0.35) * (u - 0.35) + (v - 0.4) * (v - 0.4)) * 18.0);
        const double ring = 0.5 + 0.5 * std::sin(9.0 * std::hypot(u - 0.7, v - 0.6));
        // The ring fades out where the blob is strong. The weights keep the samples within 0..255
        // (red reaches at most 40 + 150 + 60 = 250), so clamping adds no hard edges.
        return Colour{static_cast<int>(40 + 150 * u + 60 * blob), static_cast<int>(30 + 120 * v + 80 * ring * (1 - blob)),
                      static_cast<int>(200 - 120 * u * v + 50 * blob)};
    });
}

inline std::unique_ptr<VykImg> ToImage(const Rgb& picture)
{
    auto image = std::make_unique<VykImg>();
    image->Create(picture.width, picture.height, VykImg::kColour8);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            const auto i = static_cast<std::size_t>(y) * picture.width + x;
            image->GetRedPlane()[i] = p[0];
            image->GetGreenPlane()[i] = p[1];
            image->GetBluePlane()[i] = p[2];
        }
    }
    // The planes were written through their pointers, so the image has to be told about the
    // change.
    image->MarkPlanesChanged();
    return image;
}

inline Rgb FromImage(const VykImg& image)
{
    // Expects colour planes of width * height samples without row padding.
    Rgb picture{image.GetWidth(), image.GetHeight(), Bytes(3 * static_cast<std::size_t>(image.GetWidth()) * image.GetHeight())};
    for (std::size_t i = 0; i < picture.samples.size() / 3; ++i) {
        picture.samples[3 * i] = image.GetRedPlane()[i];
        picture.samples[3 * i + 1] = image.GetGreenPlane()[i];
        picture.samples[3 * i + 2] = image.GetBluePlane()[i];
    }
    return picture;
}

// Our stream of `picture` at `quality`, through the image object's writer.
inline Bytes EncodeOurs(const Rgb& picture, int quality)
{
    MemorySink sink;
    // An expectation, since an assertion cannot be used in a function that returns a value. After
    // a failure the caller gets whatever the sink holds.
    EXPECT_TRUE(ToImage(picture)->WriteJpeg(sink, quality));
    return sink.data;
}

// Our decoder through the image object's reader; an empty picture when it refuses.
inline Rgb DecodeOurs(const Bytes& stream)
{
    ImgMemorySource source(stream);
    VykImg image;
    if (!image.ReadJpeg(source)) {
        return {};
    }
    return FromImage(image);
}

inline double Psnr(const Rgb& a, const Rgb& b)
{
    // Pictures of different size, or empty ones after a refused decode, score 0 and so fail a
    // minimum.
    if (a.width != b.width || a.height != b.height || a.samples.empty()) {
        return 0;
    }
    double sum = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const double d = static_cast<double>(a.samples[i]) - b.samples[i];
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.samples.size());
    // Equal pictures would divide by zero, so 99 stands for them. A mean squared error of 1 gives
    // about 48.1 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

inline int LargestDifference(const Rgb& a, const Rgb& b)
{
    int largest = 0;
    // Compares the common length only, so the sizes need a check of their own.
    for (std::size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i) {
        largest = std::max(largest, std::abs(static_cast<int>(a.samples[i]) - b.samples[i]));
    }
    return largest;
}

inline void WritePpm(const std::filesystem::path& path, const Rgb& picture)
{
    std::string header = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), picture.samples.begin(), picture.samples.end());
    WriteBytes(path, bytes);
}

// A binary P6 file as djpeg writes it; an empty picture for anything else.
inline Rgb ReadPpm(const std::filesystem::path& path)
{
    const Bytes bytes = ReadBytes(path);
    std::size_t at = 0;
    // Skips leading white space and stops on the white space after the token, which matters for
    // the last header field.
    auto token = [&]() {
        while (at < bytes.size() && std::isspace(bytes[at])) {
            ++at;
        }
        std::string text;
        while (at < bytes.size() && !std::isspace(bytes[at])) {
            text.push_back(static_cast<char>(bytes[at++]));
        }
        return text;
    };
    if (token() != "P6") {
        return {};
    }
    const int width = std::stoi(token());
    const int height = std::stoi(token());
    // Reads past the maximum sample value, which is not used.
    token();
    // Exactly one white-space byte ends the header. Skipping more could swallow samples with
    // values such as 10 or 32.
    ++at;
    // The min keeps the start within the buffer if the file ends with its header.
    Rgb picture{width, height, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), bytes.end())};
    if (picture.samples.size() != 3 * static_cast<std::size_t>(width) * height) {
        return {};
    }
    return picture;
}

// libjpeg-turbo's decode of `stream` to RGB; `warning` tells whether it complained.
inline Rgb DecodeTurbo(const Bytes& stream, bool& warning, int flags = 0)
{
    tjhandle handle = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    Rgb picture;
    // Set beforehand, so a header that cannot be read counts as a complaint too.
    warning = true;
    if (tjDecompressHeader3(handle, stream.data(), static_cast<unsigned long>(stream.size()), &width, &height, &subsampling, &colourspace) == 0) {
        // The header call comes first because its size determines the buffer. Pitch 0 in the next
        // call means tightly packed rows, as Rgb needs. A decode with warnings still returns its
        // picture.
        picture = Rgb{width, height, Bytes(3 * static_cast<std::size_t>(width) * height)};
        // Warnings count as failures: the call returns -1 for them too.
        warning = tjDecompress2(handle, stream.data(), static_cast<unsigned long>(stream.size()), picture.samples.data(), width, 0, height,
                                TJPF_RGB, flags)
                  != 0;
    }
    tjDestroy(handle);
    return picture;
}

// One segment of a stream: its marker code, where the marker stands and its payload.
struct Segment {
    int marker = 0;
    std::size_t offset = 0;
    // As stored in the stream, so it includes its own two bytes and is two more than the payload's
    // size. It stays 0 for SOI.
    int length = 0;
    Bytes payload;
};

// The segments up to and including SOS; `entropyStart` is where the scan data begin.
inline std::vector<Segment> SplitHeaders(const Bytes& stream, std::size_t& entropyStart)
{
    std::vector<Segment> segments;
    std::size_t at = 0;
    while (at + 1 < stream.size() && stream[at] == 0xFF) {
        Segment s;
        s.marker = stream[at + 1];
        s.offset = at;
        at += 2;
        // SOI has no length field. Reading one would take the next marker for a length.
        if (s.marker == 0xD8) {
            segments.push_back(s);
            continue;
        }
        s.length = stream[at] << 8 | stream[at + 1];
        // `at` stands on the length bytes, so the payload runs from at + 2 to at + length. The
        // length is used as it stands, which calls for well-formed streams.
        s.payload.assign(stream.begin() + static_cast<std::ptrdiff_t>(at + 2), stream.begin() + static_cast<std::ptrdiff_t>(at + s.length));
        at += static_cast<std::size_t>(s.length);
        segments.push_back(s);
        // What follows SOS is entropy data, not segments, so the walk has to stop here.
        if (s.marker == 0xDA) {
            break;
        }
    }
    entropyStart = at;
    return segments;
}

} // namespace vyk::test
