#include "app/resources/data/VykRcData.h"

// The blocks of the data resource library. Text blocks are UTF-16 LE behind a byte-order mark
// and end at the marker "$stop$"; what follows the marker is not part of the text.

namespace {

struct Block {
    int32_t id;
    const void* data;
    uint32_t size;
};

// Data block 1: a version word and four table entries.
const unsigned char kData1[] = {0x01, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40};

// The firmware of the FireWire camera models as Intel HEX text, one block per model code
// (3000 + code): 1, 11, 39 and 47.
const char kFirmware1[] = ":100000000200300175816012004080FE0000000097\r\n:08003000E4F59022010000003C\r\n:00000001FF\r\n";
const char kFirmware11[] = ":100000000200300B75816012004080FE000000008D\r\n:08003000E4F590220B00000032\r\n:00000001FF\r\n";
const char kFirmware39[] = ":100000000200302775816012004080FE0000000071\r\n:08003000E4F590222700000016\r\n:00000001FF\r\n";
const char kFirmware47[] = ":100000000200302F75816012004080FE0000000069\r\n:08003000E4F590222F0000000E\r\n:00000001FF\r\n";

// A text block: the literal's bytes without its terminating zero.
template <std::size_t N> constexpr Block textBlock(int32_t id, const char16_t (&text)[N])
{
    return {id, text, static_cast<uint32_t>((N - 1) * sizeof(char16_t))};
}

const Block kBlocks[] = {
    {1, kData1, sizeof(kData1)},
    {3001, kFirmware1, sizeof(kFirmware1) - 1},
    {3011, kFirmware11, sizeof(kFirmware11) - 1},
    {3039, kFirmware39, sizeof(kFirmware39) - 1},
    {3047, kFirmware47, sizeof(kFirmware47) - 1},
    textBlock(20001, u"\uFEFFVykApp uses Qt, libxml2 and Little CMS. Thanks to their authors.$stop$\r\n"),
    textBlock(20010, u"\uFEFFBlack shading information (FRA).$stop$\r\n"),
    textBlock(20011, u"\uFEFFWhite shading information (FRA).$stop$\r\n"),
    textBlock(20012, u"\uFEFFFluorescence information (FRA).$stop$\r\n"),
    textBlock(20020, u"\uFEFFBlack shading information (ESP).$stop$\r\n"),
    textBlock(20021, u"\uFEFFWhite shading information (ESP).$stop$\r\n"),
    textBlock(20022, u"\uFEFFFluorescence information (ESP).$stop$\r\n"),
    textBlock(20030, u"\uFEFFBlack shading information (ITA).$stop$\r\n"),
    textBlock(20031, u"\uFEFFWhite shading information (ITA).$stop$\r\n"),
    textBlock(20032, u"\uFEFFFluorescence information (ITA).$stop$\r\n"),
    textBlock(20040, u"\uFEFFBlack shading information (CHS).$stop$\r\n"),
    textBlock(20041, u"\uFEFFWhite shading information (CHS).$stop$\r\n"),
    textBlock(20042, u"\uFEFFFluorescence information (CHS).$stop$\r\n"),
    textBlock(20050, u"\uFEFFBlack shading information (JPN).$stop$\r\n"),
    textBlock(20051, u"\uFEFFWhite shading information (JPN).$stop$\r\n"),
    textBlock(20052, u"\uFEFFFluorescence information (JPN).$stop$\r\n"),
    textBlock(20060, u"\uFEFFBlack shading information (CHT).$stop$\r\n"),
    textBlock(20061, u"\uFEFFWhite shading information (CHT).$stop$\r\n"),
    textBlock(20062, u"\uFEFFFluorescence information (CHT).$stop$\r\n"),
    textBlock(20070, u"\uFEFFBlack shading information (POL).$stop$\r\n"),
    textBlock(20071, u"\uFEFFWhite shading information (POL).$stop$\r\n"),
    textBlock(20072, u"\uFEFFFluorescence information (POL).$stop$\r\n"),
    textBlock(20080, u"\uFEFFBlack shading information (DEU).$stop$\r\n"),
    textBlock(20081, u"\uFEFFWhite shading information (DEU).$stop$\r\n"),
    textBlock(20082, u"\uFEFFFluorescence information (DEU).$stop$\r\n"),
    textBlock(20090, u"\uFEFFBlack shading information (ENU).$stop$\r\n"),
    textBlock(20091, u"\uFEFFWhite shading information (ENU).$stop$\r\n"),
    textBlock(20092, u"\uFEFFFluorescence information (ENU).$stop$\r\n"),
};

} // namespace

int VykRcData_Find(int32_t id, const void** data, uint32_t* size)
{
    if (!data || !size)
        return 0;
    for (const Block& block : kBlocks) {
        if (block.id == id) {
            *data = block.data;
            *size = block.size;
            return 1;
        }
    }
    return 0;
}
