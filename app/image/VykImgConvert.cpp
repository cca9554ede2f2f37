#include "app/image/VykImgConvert.h"

#include "app/image/ImgExceptionReport.h"
#include "app/image/ScaleKernel.h"
#include "app/image/VykImg.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace {

unsigned LoadSample(const std::uint8_t* row, int x, int bytes)
{
    if (bytes == 1) {
        return row[x];
    }
    std::uint16_t value;
    std::memcpy(&value, row + 2 * static_cast<std::size_t>(x), 2);
    return value;
}

void StoreSample(std::uint8_t* row, int x, int bytes, unsigned value)
{
    if (bytes == 1) {
        row[x] = static_cast<std::uint8_t>(value);
    } else {
        const auto sample = static_cast<std::uint16_t>(value);
        std::memcpy(row + 2 * static_cast<std::size_t>(x), &sample, 2);
    }
}

// out[j] = in[columns[j]] for samples of width Sample.
template <typename Sample>
void PickRow(const std::uint8_t* in, std::uint8_t* out, const std::vector<int>& columns)
{
    for (std::size_t j = 0; j < columns.size(); ++j) {
        std::memcpy(out + sizeof(Sample) * j, in + sizeof(Sample) * static_cast<std::size_t>(columns[j]), sizeof(Sample));
    }
}

// out[j] = in[j x Step] for `count` samples: the columns of a reduction by a whole factor, in
// a form the compiler vectorises.
template <typename Sample, int Step>
[[gnu::always_inline]] inline void PickEveryBody(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        std::memcpy(out + sizeof(Sample) * j, in + sizeof(Sample) * Step * j, sizeof(Sample));
    }
}

using PickFn = void (*)(int, const std::uint8_t*, std::uint8_t*, std::size_t);

void PickHalfPlain(int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    bytes == 1 ? PickEveryBody<std::uint8_t, 2>(in, out, count) : PickEveryBody<std::uint16_t, 2>(in, out, count);
}

[[gnu::target("avx2")]] void PickHalfAvx2(int bytes, const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    bytes == 1 ? PickEveryBody<std::uint8_t, 2>(in, out, count) : PickEveryBody<std::uint16_t, 2>(in, out, count);
}

// One row of a nearest-sample resize: out[j] = in[columns[j]], or every second sample when
// the columns say so.
void PickRow(int bytes, const std::uint8_t* in, std::uint8_t* out, const std::vector<int>& columns, bool half)
{
    if (half) {
        gravimund::simd::Choose<PickFn>(PickHalfPlain, PickHalfAvx2)(bytes, in, out, columns.size());
    } else if (bytes == 1) {
        PickRow<std::uint8_t>(in, out, columns);
    } else {
        PickRow<std::uint16_t>(in, out, columns);
    }
}

bool HasSampleWidth(const VykImg& image)
{
    return image.GetBytesPerSample() == 1 || image.GetBytesPerSample() == 2;
}

// Frees the target and gives it the source's format.
void TakeFormat(VykImg& target, const VykImg& source)
{
    target.FreePlanes();
    target.SetFormat(source.GetFormat());
}

bool AllocDib(VykImg& target)
{
    if (!target.AllocBitmap()) {
        target.FreePlanes();
        return false;
    }
    target.InitBitmapInfo();
    return true;
}

bool AllocColourPlanes(VykImg& target, int bitsPerSample, int width, int height,
                       VykImg::PlaneFill fill = VykImg::PlaneFill::kZeroed)
{
    return target.CreatePlanes(VykImg::kColourPlanes, bitsPerSample, width, height, fill);
}

bool Fail(VykImg& target)
{
    target.FreePlanes();
    return false;
}

// Gives the target the source's format and fills it pixel by pixel: a DIB source makes a
// DIB through pixel(in, out) on its 3-byte pixels; a source with planes makes three colour
// planes through sample(channel, y, x, bytes per sample).
template <typename PixelFn, typename SampleFn>
bool Convert(VykImg& target, const VykImg& source, PixelFn pixel, SampleFn sample)
{
    TakeFormat(target, source);
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (source.GetDataFlags() != 0) {
        if (!source.DibFitsImage() || !AllocDib(target)) {
            return Fail(target);
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = source.GetDibRow(y);
            std::uint8_t* out = target.GetDibRow(y);
            for (int x = 0; x < width; ++x) {
                pixel(in + 3 * x, out + 3 * x);
            }
        }
        return true;
    }
    const int bytes = source.GetBytesPerSample();
    if ((!source.HasGrey() && !source.HasPlanes()) || !HasSampleWidth(source)
        || !AllocColourPlanes(target, static_cast<int>(source.GetBitsPerSample()), width, height)) {
        return Fail(target);
    }
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* out = target.GetColourRow(c, y);
            for (int x = 0; x < width; ++x) {
                StoreSample(out, x, bytes, sample(c, y, x, bytes));
            }
        }
    }
    target.MarkPlanesChanged();
    return true;
}

// The common area of shifted images and where each one's part of it starts.
struct MergeArea {
    int width = 0;
    int height = 0;
    std::vector<int> left;
    std::vector<int> top;
};

bool FindMergeArea(std::span<const ImgShift> shifts, int count, int width, int height, MergeArea& area)
{
    int maxX = 0;
    int minX = 0;
    int maxY = 0;
    int minY = 0;
    for (int k = 0; k < count; ++k) {
        maxX = std::max(maxX, shifts[k].dx);
        minX = std::min(minX, shifts[k].dx);
        maxY = std::max(maxY, shifts[k].dy);
        minY = std::min(minY, shifts[k].dy);
    }
    const std::int64_t w = static_cast<std::int64_t>(width) + minX - maxX;
    const std::int64_t h = static_cast<std::int64_t>(height) + minY - maxY;
    if (w <= 0 || h <= 0) {
        return false;
    }
    area.width = static_cast<int>(w);
    area.height = static_cast<int>(h);
    for (int k = 0; k < count; ++k) {
        area.left.push_back(maxX - shifts[k].dx);
        area.top.push_back(maxY - shifts[k].dy);
    }
    return true;
}

bool FitsMerge(std::span<const ImgShift> shifts, int count, std::span<const VykImg* const> images)
{
    return count >= 1 && static_cast<std::size_t>(count) <= images.size() && static_cast<std::size_t>(count) <= shifts.size()
           && images[0] != nullptr;
}

bool SameSize(const VykImg& a, const VykImg& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

} // namespace

bool VykImgConvert::Colorize(std::uint32_t factorWord, VykImg& target, const VykImg& source)
{
    if (&target == &source) {
        return false;
    }
    if (factorWord == 0) {
        return target.Copy(source);
    }
    const unsigned factors[3] = {(factorWord & 0xFF) + 1, ((factorWord >> 8) & 0xFF) + 1, ((factorWord >> 16) & 0xFF) + 1};
    // A DIB is read as an intensity image: its blue byte.
    return Convert(target, source,
                   [&](const std::uint8_t* in, std::uint8_t* out) {
                       for (int c = 0; c < 3; ++c) {
                           out[c] = static_cast<std::uint8_t>(in[0] * factors[2 - c] >> 8);
                       }
                   },
                   [&](int c, int y, int x, int bytes) {
                       const std::uint8_t* in = source.HasGrey() ? source.GetGreyRow(y) : source.GetColourRow(0, y);
                       return LoadSample(in, x, bytes) * factors[c] >> 8;
                   });
}

bool VykImgConvert::ToGray(VykImg& target, const VykImg& source)
{
    if (&target == &source) {
        return false;
    }
    return Convert(target, source,
                   [](const std::uint8_t* in, std::uint8_t* out) {
                       std::fill(out, out + 3, static_cast<std::uint8_t>((in[0] + in[1] + in[2]) / 3));
                   },
                   [&](int, int y, int x, int bytes) {
                       if (source.HasGrey()) {
                           return LoadSample(source.GetGreyRow(y), x, bytes);
                       }
                       unsigned sum = 0;
                       for (int c = 0; c < 3; ++c) {
                           sum += LoadSample(source.GetColourRow(c, y), x, bytes);
                       }
                       return sum / 3;
                   });
}

bool VykImgConvert::Scale(VykImg& target, int factor, const VykImg& source)
{
    if (&target == &source) {
        return false;
    }
    TakeFormat(target, source);
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (source.GetDataFlags() != 0) {
        if (!source.DibFitsImage() || !AllocDib(target) || target.GetDibRowBytes() != source.GetDibRowBytes()) {
            return Fail(target);
        }
        const std::size_t count = static_cast<std::size_t>(source.GetDibRowBytes()) * static_cast<std::size_t>(height);
        vyk::image::ScaleSamples(gravimund::simd::BestForm(), 1, source.GetDibBits(), target.GetDibBits(), count, factor);
        return true;
    }
    const int bytes = source.GetBytesPerSample();
    if ((!source.HasGrey() && !source.HasPlanes()) || !HasSampleWidth(source)
        || !target.AllocPlanesOrFree(VykImg::PlaneFill::kUnset)) {
        return Fail(target);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes);
    auto scaleRows = [&](auto sourceRow, auto targetRow) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = sourceRow(y);
            std::uint8_t* out = targetRow(y);
            if (out == nullptr) {
                return;
            }
            // A plane the source lacks stays zero.
            if (in == nullptr) {
                std::memset(out, 0, rowBytes);
            } else {
                vyk::image::ScaleSamples(gravimund::simd::BestForm(), bytes, in, out, static_cast<std::size_t>(width), factor);
            }
        }
    };
    scaleRows([&](int y) { return source.GetGreyRow(y); }, [&](int y) { return target.GetGreyRow(y); });
    for (int c = 0; c < 3; ++c) {
        scaleRows([&](int y) { return source.GetColourRow(c, y); }, [&](int y) { return target.GetColourRow(c, y); });
    }
    target.MarkPlanesChanged();
    return true;
}

bool VykImgConvert::MergeShifted(std::span<const ImgShift> shifts, VykImg& target, int count, std::span<const VykImg* const> images)
{
    try {
        if (!FitsMerge(shifts, count, images) || !images[0]->DibFitsImage()) {
            return Fail(target);
        }
        const VykImg& first = *images[0];
        for (int k = 1; k < count; ++k) {
            if (images[k] == nullptr || images[k] == &target || !images[k]->DibFitsImage() || !SameSize(*images[k], first)) {
                return Fail(target);
            }
        }
        MergeArea area;
        if (&first == &target || !FindMergeArea(shifts, count, first.GetWidth(), first.GetHeight(), area)) {
            return Fail(target);
        }
        target.FreePlanes();
        ImgInfo format = first.GetFormat();
        format.width = area.width;
        format.height = area.height;
        target.SetFormat(format);
        if (!AllocDib(target)) {
            return false;
        }
        const int rowBytes = 3 * area.width;
        auto sumAt = [&](int y, int b) {
            std::int64_t sum = 0;
            for (int k = 0; k < count; ++k) {
                sum += images[k]->GetDibRow(area.top[k] + y)[3 * area.left[k] + b];
            }
            return sum;
        };
        std::int64_t largest = 1;
        for (int y = 0; y < area.height; ++y) {
            for (int b = 0; b < rowBytes; ++b) {
                largest = std::max(largest, sumAt(y, b));
            }
        }
        for (int y = 0; y < area.height; ++y) {
            std::uint8_t* out = target.GetDibRow(y);
            for (int b = 0; b < rowBytes; ++b) {
                out[b] = static_cast<std::uint8_t>(sumAt(y, b) * 255 / largest);
            }
        }
        return true;
    } catch (const std::exception& error) {
        ReportImageException(error);
        return Fail(target);
    }
}

bool VykImgConvert::MergeShifted16(VykImg& target, int count, std::span<const VykImg* const> images, std::span<const ImgShift> shifts)
{
    try {
        if (!FitsMerge(shifts, count, images)) {
            return Fail(target);
        }
        const VykImg& first = *images[0];
        for (int k = 0; k < count; ++k) {
            const VykImg* image = images[k];
            if (image == nullptr || image == &target || !image->HasPlanes() || image->GetBytesPerSample() != 2 || !SameSize(*image, first)) {
                return Fail(target);
            }
        }
        MergeArea area;
        if (!FindMergeArea(shifts, count, first.GetWidth(), first.GetHeight(), area)) {
            return Fail(target);
        }
        target.FreePlanes();
        target.SetFormat(first.GetFormat());
        if (!AllocColourPlanes(target, static_cast<int>(first.GetBitsPerSample()), area.width, area.height)) {
            return Fail(target);
        }
        auto sumAt = [&](int c, int y, int x) {
            std::uint64_t sum = 0;
            for (int k = 0; k < count; ++k) {
                sum += LoadSample(images[k]->GetColourRow(c, area.top[k] + y), area.left[k] + x, 2);
            }
            return sum;
        };
        std::uint64_t largest = 1;
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < area.height; ++y) {
                for (int x = 0; x < area.width; ++x) {
                    largest = std::max(largest, sumAt(c, y, x));
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < area.height; ++y) {
                std::uint8_t* out = target.GetColourRow(c, y);
                for (int x = 0; x < area.width; ++x) {
                    StoreSample(out, x, 2, static_cast<unsigned>((sumAt(c, y, x) * 65535 + largest / 2) / largest));
                }
            }
        }
        target.MarkPlanesChanged();
        return true;
    } catch (const std::exception& error) {
        ReportImageException(error);
        return Fail(target);
    }
}

bool VykImgConvert::To16BitPlanar(VykImg& image)
{
    const bool colour16 = image.HasPlanes() && image.GetBytesPerSample() == 2;
    const bool grey16 = image.HasGrey() && image.GetBytesPerSample() == 2;
    if (colour16 || grey16) {
        return true;
    }
    if (!image.UpdateBitmap() || !image.DibFitsImage()) {
        return false;
    }
    image.ReleasePlanes();
    VykImg wide;
    if (!AllocColourPlanes(wide, 16, image.GetWidth(), image.GetHeight(), VykImg::PlaneFill::kUnset)) {
        return false;
    }
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* dib = image.GetDibRow(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            for (int c = 0; c < 3; ++c) {
                StoreSample(wide.GetColourRow(c, y), x, 2, static_cast<unsigned>(dib[3 * x + 2 - c]) << 8);
            }
        }
    }
    return image.TakeFrom(wide);
}

bool VykImgConvert::Resize(VykImg& image, int width, int height)
{
    try {
        if (width <= 0 || height <= 0) {
            return false;
        }
        if (image.GetWidth() == width && image.GetHeight() == height) {
            return true;
        }
        if (!image.HasPlanes() && !image.PreparePlanes()) {
            return false;
        }
        image.FreeBitmap();
        const int bytes = image.GetBytesPerSample();
        VykImg resized;
        if (!HasSampleWidth(image)
            || !AllocColourPlanes(resized, static_cast<int>(image.GetBitsPerSample()), width, height, VykImg::PlaneFill::kUnset)) {
            return false;
        }
        const std::int64_t sourceWidth = image.GetWidth();
        const std::int64_t sourceHeight = image.GetHeight();
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int j = 0; j < width; ++j) {
            columns[static_cast<std::size_t>(j)] = static_cast<int>(j * sourceWidth / width);
        }
        const bool half = sourceWidth == 2 * static_cast<std::int64_t>(width);
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < height; ++i) {
                const std::uint8_t* in = image.GetColourRow(c, static_cast<int>(i * sourceHeight / height));
                PickRow(bytes, in, resized.GetColourRow(c, i), columns, half);
            }
        }
        return image.TakeFrom(resized);
    } catch (const std::exception& error) {
        ReportImageException(error);
        return false;
    }
}
