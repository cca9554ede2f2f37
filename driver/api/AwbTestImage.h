#pragma once

#include <cstdint>
#include <string>

namespace vyk::driver {

// The white-balance test images the calibration writes for diagnosis (under the exit switch of
// "puxAwbTestOutput"), into the folder VYK_AWB_DUMP_DIR names; off without it.

// The number of the next white-balance run, counted for the whole process from 0.
int32_t NextAwbRunNumber();
// The number the next run will take (the runs counted so far), without counting.
int32_t AwbRunNumber();

// "<type tag>_AWBImg_<run><step>_<stepCounter + 1>.bia"; the step is "BrightCalib", "DarkCalib"
// or "Values". Types outside the catalogue take the tag of the unknown type.
std::string AwbTestImageName(int32_t type, int32_t run, const char* step, int32_t stepCounter);

// Writes a header of 16 little-endian u16 words (width, height, 3 × bytes per sample, 1, six
// zeros, then exposure time, orientation and bit mask as u32) and each row as blue, green, red.
// 0 written; 1 empty name; 2 the file could not be created (no dump folder, a name that is not
// a plain file name, or the system refused); 3 writing or closing the file failed.
int32_t WriteBiaFile(const std::string& name, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                     uint32_t width, uint32_t height, uint32_t bytesPerSample, uint32_t exposureTime,
                     uint32_t orientation, uint32_t bitMask);

}  // namespace vyk::driver
