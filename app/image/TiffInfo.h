#pragma once

#include "app/image/ImgByteSource.h"

#include <cstdint>
#include <memory>

// An RGB image between the image object and a TIFF file: one strip, samples interleaved
// R, G, B, rows top to bottom.
struct TiffInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerSample[3] = {0, 0, 0};
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t photometric = 2;
    std::int32_t stripOffset = 0;
    std::int32_t rowsPerStrip = 0;
    std::int32_t stripBytes = 0;
    std::unique_ptr<std::uint8_t[]> data;

    // Directories a file may chain before the reader gives up on it.
    static constexpr int kMaxDirectories = 16;

    void Init();
    void Clear() { Init(); }

    // Reads the directories and the strip of a little-endian RGB file; false on anything else.
    static bool Read(TiffInfo& record, ImgByteSource& file);
    // Writes the header, the one directory and the strip.
    static void Write(ImgByteSink& file, const TiffInfo& record);
    static bool IsKnownTag(std::uint16_t tag);

private:
    // The directory at `offset`; `next` gets its next-directory word.
    bool ReadIfd(ImgByteSource& file, std::uint32_t offset, std::uint32_t& next);
    bool ReadData(ImgByteSource& file);
    static void WriteIfd(ImgByteSink& file, const TiffInfo& record, std::uint32_t firstOffset);
};
