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

// A text block without its literal's terminating zero.
#define VYK_TEXT(id, text) {id, u"\uFEFF" text u"$stop$\r\n", sizeof(u"\uFEFF" text u"$stop$\r\n") - sizeof(char16_t)}

const Block kBlocks[] = {
    {1, kData1, sizeof(kData1)},
    VYK_TEXT(20001, u"VykApp uses Qt, libxml2 and Little CMS. Thanks to their authors."),
    VYK_TEXT(20010, u"Black shading information (FRA)."),
    VYK_TEXT(20011, u"White shading information (FRA)."),
    VYK_TEXT(20012, u"Fluorescence information (FRA)."),
    VYK_TEXT(20020, u"Black shading information (ESP)."),
    VYK_TEXT(20021, u"White shading information (ESP)."),
    VYK_TEXT(20022, u"Fluorescence information (ESP)."),
    VYK_TEXT(20030, u"Black shading information (ITA)."),
    VYK_TEXT(20031, u"White shading information (ITA)."),
    VYK_TEXT(20032, u"Fluorescence information (ITA)."),
    VYK_TEXT(20040, u"Black shading information (CHS)."),
    VYK_TEXT(20041, u"White shading information (CHS)."),
    VYK_TEXT(20042, u"Fluorescence information (CHS)."),
    VYK_TEXT(20050, u"Black shading information (JPN)."),
    VYK_TEXT(20051, u"White shading information (JPN)."),
    VYK_TEXT(20052, u"Fluorescence information (JPN)."),
    VYK_TEXT(20060, u"Black shading information (CHT)."),
    VYK_TEXT(20061, u"White shading information (CHT)."),
    VYK_TEXT(20062, u"Fluorescence information (CHT)."),
    VYK_TEXT(20070, u"Black shading information (POL)."),
    VYK_TEXT(20071, u"White shading information (POL)."),
    VYK_TEXT(20072, u"Fluorescence information (POL)."),
    VYK_TEXT(20080, u"Black shading information (DEU)."),
    VYK_TEXT(20081, u"White shading information (DEU)."),
    VYK_TEXT(20082, u"Fluorescence information (DEU)."),
    VYK_TEXT(20090, u"Black shading information (ENU)."),
    VYK_TEXT(20091, u"White shading information (ENU)."),
    VYK_TEXT(20092, u"Fluorescence information (ENU)."),
};

}  // namespace

int VykRcData_Find(int32_t id, const void** data, uint32_t* size) {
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
