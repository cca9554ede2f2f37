#pragma once
// The defect-list word buffer: a header of 16 words (version, level, creation time, counts,
// image size; level 2 also the correlation length) and the records from word 16, every value as
// its low 16 bits, cluster masks packed 16 pixels to a word. It is kept in camera memory and
// handed to the clients, so the readers treat it as outside input: they never read beyond the
// given length, never write the given words, and change the map only when the whole buffer
// could be read.
#include <cstdint>

#include "gravimund_export.h"

class CBlemishPixel;

// Clears word and sets bit i for every i < n whose byte is non-zero. Returns n, or -1 (word
// unchanged) for n outside 1..16.
GRAVIMUND_API int ConvertNcharTo1short(unsigned short& word, const unsigned char* bytes, int n);
// Sets byte i (i < n) to 1 when bit i of word is set, else 0. Returns n, or -1 (nothing
// written) for n outside 1..16.
GRAVIMUND_API int Convert1shortToNchar(unsigned short word, unsigned char* bytes, int n);

namespace gravimund::defects {

// WriteToBuffer and ReadFromBuffer of the map's level (0, 1 or 2; map is of that class), with
// the creation time given.
int WriteWords(const CBlemishPixel& map, int level, int length, unsigned short* buffer, std::uint32_t now);
int ReadWords(CBlemishPixel& map, int level, int length, const unsigned short* buffer);

}  // namespace gravimund::defects
