/*
 * Holds a constant table of camera acquisition modes and hands it out as a read-only view. Short
 * constants stand for the tags and option patterns, CutOut describes the part of the sensor a mode
 * reads, and Row turns one line of columns into a complete AcqModeRow, deriving the valid-bit
 * range from the bit depth. The table is built at compile time, so it needs no initialisation
 * call, has no state that changes and can be read from several threads without a lock. Ids are not
 * positions: those of type 0 go from 8 straight to 12.
 */
#include "driver/api/AcqModeTable.h"

#include <array>

namespace vyk::driver {

namespace {

// A separate type guards the long argument list of Row: its neighbours are plain uint32_t, and a
// number does not convert to Shading, so a row whose columns have slipped by one around this place
// fails to compile. The value still converts to a number or bool without a cast. The flag belongs
// to the single mode and does not follow from camera type or channel count: in type 6 the 2x mode
// has kBW, while the 4x and 8x modes, also with three channels, have kNone.
enum Shading : bool { kNone = false, kBW = true };

// The fixed-resolution cut-out of the sensor; kWhole for modes that use all of it.
struct CutOut {
    // Left edge on the sensor, before any reduction to the image size. Many rows centre the
    // cut-out in the size of their type's raw mode: 1280 columns out of the 1360 of type 6 give
    // (1360 - 1280) / 2 = 40. Others lie off centre, such as 98 in type 8 where the middle would
    // be 96, so the listed value cannot be replaced by a computed one.
    uint32_t left;
    // Top edge, on the same scale as left. In every row left + width and top + height stay within
    // the size of the type's mode with id 0, and a new row has to keep to that. For the 640 x 480
    // mode of type 17 this is 404 + 3200 = 3604 out of 4008 and 136 + 2400 = 2536 out of 2672.
    uint32_t top;
    // Width of the area on the sensor, not of the image, which has its own column in the row. The
    // two can be equal, as in the SXGA mode of type 6 with 1280 for both, or differ, as in the XGA
    // mode of type 8, which takes 2048 columns for an image 1024 wide.
    uint32_t width;
    // Height of the area on the sensor. Its ratio to the width need not be that of the image: the
    // HD mode of type 0 has an area of 1920 x 1440 for an image of 1280 x 720, a factor of 1.5
    // across and 2 down. One scale for both axes can therefore not be taken from these sizes.
    uint32_t height;
    // In the cut-out rows of types 8 to 12 the image size is the cut-out size divided by skip + 1:
    // 2560 x 1920 with skip 3 gives 640 x 480, and skip 0 leaves the size as it is. This does not
    // hold for the whole table. Type 5 lists 614 x 466 for 3072 x 2300 with skip 4, and type 17
    // goes from 3200 x 2400 to 640 x 480 with skip 0 and binning 5. The image size has to come
    // from the row itself.
    uint32_t skip;
    // The default lets a row give just five numbers in braces and still count as fixed resolution.
    // A new member belongs after this one and needs a default too; placed earlier, it would take
    // over the sixth value of kWhole.
    bool fixRes = true;
};
// The zeros do not describe an empty area: fixRes is false, so no cut-out is set, and a reader
// that took the numbers without the flag would get 0 x 0. It also differs from a cut-out that
// covers the full sensor, as in type 5, where {0, 0, 3072, 2300, 4} keeps fixRes true and carries
// a skip.
constexpr CutOut kWhole{0, 0, 0, 0, 0, false};

// A row carries exactly one of these three tags; they are values to compare, not bits to combine.
// This one marks an enabled mode that is not the default of its type.
constexpr uint32_t kOn = kModeEnabled;
// Rows with this tag stay in the table and in its row count. Three have it: ids 4 and 12 of type 0
// and id 4 of type 1. The value 0 is also what an unfilled array element holds, so if fewer rows
// were listed than kAcqModeRowCount, the rest would compile without an error and look like
// disabled rows of type 0.
constexpr uint32_t kOff = kModeDisabled;
// Each type from 0 to 19 has exactly one row with this tag, which has to stay true when modes are
// added or moved. Its id is 3 in types 0 and 1, 2 in type 5 and 1 in the others, so the default is
// found by tag and not by id. The tag stands in place of kOn: a test for equality with kOn misses
// the default mode, while a test for inequality with kOff includes it.
constexpr uint32_t kDefault = kModeDefault;

// Five transfer codes, 0, 1, 3, 4 and 219, with matrix and interpolation counts of zero. The code
// arrays behind those two counts are filled all the same, so only the counts tell that no codes
// are offered. Types 3 and 18 have this pattern in all their rows, even those with three channels;
// elsewhere it goes with rows labelled Raw.
constexpr AcqOptions kA0 = kOptionsA0;
// The transfer codes of kA0 plus five matrix codes, 0 to 4, and three interpolation codes, 0 to 2.
// Every row that has it has three channels. The A patterns occur in types 0 to 5 and 17 to 19, the
// U patterns in types 6 to 16, and no type mixes the two groups, so a new mode takes its pattern
// from the group of its type.
constexpr AcqOptions kA5 = kOptionsA5;
// Like kA5 but with an interpolation count of 2, which keeps codes 0 and 1 and leaves out 2. Only
// ids 6, 7 and 8 of type 5 have it, the rows that take the full 3072 x 2300 with a skip of 4, 2
// and 9.
constexpr AcqOptions kA5i2 = kOptionsA5i2;
// Two transfer codes, 0 and 4; the bytes after them lie beyond the count and are not codes to
// offer. In each of types 6 to 16 the row with id 0 has this pattern, with one channel, and no
// other row does.
constexpr AcqOptions kU0 = kOptionsU0;
// Adds 219 to the two transfer codes of kU0 and still offers no matrix or interpolation codes. It
// does not follow from the channel count: types 9, 12 and 14 use it for rows with three channels,
// type 7 mostly for rows with one. In type 16 only id 10 has it, among neighbours with kU5, so a
// pattern cannot simply be copied from the row above.
constexpr AcqOptions kU3 = kOptionsU3;
// The transfer codes of kU3 together with the matrix and interpolation sets of kA5; every row that
// has it has three channels. Transfer codes 1 and 3 of the A patterns are not in the list, so a
// setting allowed for a mode of type 0 may not be allowed for one of type 6.
constexpr AcqOptions kU5 = kOptionsU5;
// Five matrix codes, but an interpolation count of 0. In type 10 the cut-out rows, ids 2 to 6,
// have this pattern, while ids 1, 7 and 8, which use the whole sensor, have kU5. What can be
// offered thus depends on the mode and not just on the camera type.
constexpr AcqOptions kU5i0 = kOptionsU5i0;

// Every row has 2 bytes per colour and its valid bits from bit 0 up.
constexpr AcqModeRow Row(uint32_t type, uint32_t tag, int32_t id, const char* name, const char* label,
                         uint32_t readOut, uint32_t shots, uint32_t dimX, uint32_t dimY, uint32_t channels,
                         uint32_t bits, Shading shading, uint32_t binning, CutOut cut, AcqOptions opt)
{
    // Values are matched by position, so their order has to follow the members of AcqModeRow and
    // AcqModeProps; two swapped uint32_t values would still compile. The shading flag fills two
    // neighbouring members. A depth of 12 gives valid bits 0 to 11 and 14 gives 0 to 13; a depth
    // of 0 would wrap to 4294967295. Binning is passed on as listed and has no common scale: the
    // 2x mode of type 3 lists 4, that of type 18 lists 2.
    return AcqModeRow{type,
                      tag,
                      AcqModeProps{id, {}, readOut, shots, dimX, dimY, 2, channels, bits, 0, bits - 1, shading,
                                   shading, binning, cut.fixRes, cut.left, cut.top, cut.width, cut.height, cut.skip,
                                   opt},
                      name,
                      label};
}

// Columns: type, tag, id, name, label, readout type, shots, width, height, channels, bits,
// shading support, binning factor, cut-out, options.
constexpr std::array<AcqModeRow, kAcqModeRowCount> kRows{{
    // type 0
    Row(0, kOn, 0, "puxShot_Raw", "2080 x 1542 Raw", 2, 1, 2080, 1542, 1, 12, kNone, 1, kWhole, kA0),
    Row(0, kOn, 1, "puxShot1F_highspeed1", "346 x 258 VGA", 1, 1, 346, 258, 3, 12, kBW, 2, kWhole, kA5),
    Row(0, kOn, 2, "puxShot1F_highspeed2", "694 x 516 VGA", 1, 1, 694, 516, 3, 12, kBW, 2, kWhole, kA5),
    Row(0, kDefault, 3, "puxShot2F_std", "2080 x 1542", 2, 1, 2080, 1542, 3, 12, kBW, 1, kWhole, kA5),
    Row(0, kOff, 4, "puxShot2F_highqualitycol", "2080 x 1542 hq", 2, 1, 2080, 1542, 3, 12, kBW, 1, kWhole, kA5),
    Row(0, kOn, 5, "puxShot2F_bin2col", "1040 x 770 2x Bin", 2, 1, 1040, 770, 3, 12, kBW, 2, kWhole, kA5),
    Row(0, kOn, 6, "puxShot2F_bin3col", "692 x 514 3x Bin", 2, 1, 692, 514, 3, 12, kBW, 3, kWhole, kA5),
    Row(0, kOn, 7, "puxShot2F_bin4col", "520 x 384 4x Bin", 2, 1, 520, 384, 3, 12, kBW, 4, kWhole, kA5),
    Row(0, kOn, 8, "puxShot2F_bin5col", "416 x 308 5x Bin", 2, 1, 416, 308, 3, 12, kBW, 5, kWhole, kA5),
    Row(0, kOff, 12, "puxShot1F_hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 12, kBW, 1, {80, 40, 1920, 1440, 0}, kA5),
    Row(0, kOn, 13, "puxShot1F_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 12, kBW, 2, {80, 50, 1920, 1440, 0}, kA5),

    // type 1
    Row(1, kOn, 0, "puxShot_Raw", "2580 x 1944 Raw", 2, 1, 2580, 1944, 1, 12, kNone, 1, kWhole, kA0),
    Row(1, kOn, 1, "puxShot1F_highspeed1", "322 x 244 VGA", 2, 1, 322, 244, 3, 12, kBW, 2, kWhole, kA5),
    Row(1, kOn, 2, "puxShot1F_highspeed2", "646 x 488 VGA", 2, 1, 646, 488, 3, 12, kBW, 2, kWhole, kA5),
    Row(1, kDefault, 3, "puxShot2F_std", "2580 x 1944", 2, 1, 2580, 1944, 3, 12, kBW, 1, kWhole, kA5),
    Row(1, kOff, 4, "puxShot2F_highqualitycol", "2580 x 1944 hq", 2, 1, 2580, 1944, 3, 12, kBW, 1, kWhole, kA5),
    Row(1, kOn, 5, "puxShot2F_bin2col", "1290 x 972 2x Bin", 2, 1, 1290, 972, 3, 12, kBW, 2, kWhole, kA5),
    Row(1, kOn, 6, "puxShot2F_bin3col", "860 x 648 3x Bin", 2, 1, 860, 648, 3, 12, kBW, 3, kWhole, kA5),
    Row(1, kOn, 7, "puxShot2F_bin4col", "644 x 486 4x Bin", 2, 1, 644, 486, 3, 12, kBW, 4, kWhole, kA5),
    Row(1, kOn, 8, "puxShot2F_bin5col", "516 x 388 5x Bin", 2, 1, 516, 388, 3, 12, kBW, 5, kWhole, kA5),
    Row(1, kOn, 9, "puxShot1F_spec1", "1290 x 972 VGA", 1, 1, 1290, 972, 3, 12, kBW, 1, kWhole, kA5),
    Row(1, kOn, 10, "puxShot1F_spec2", "2580 x 1944 VGA", 1, 1, 2580, 1944, 3, 12, kBW, 1, kWhole, kA5),
    Row(1, kOn, 11, "puxShot1F_specraw", "1290 x 972 Raw", 1, 1, 1290, 972, 3, 12, kBW, 1, kWhole, kA0),
    Row(1, kOn, 12, "puxShot1F_hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 12, kBW, 1, {10, 252, 2560, 1440, 0}, kA5),
    Row(1, kOn, 13, "puxShot1F_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 12, kBW, 2, {10, 12, 2560, 1920, 0}, kA5),

    // type 2
    Row(2, kOn, 0, "puxShot_Raw", "1360 x 1024 Raw", 1, 1, 1360, 1024, 1, 14, kNone, 1, kWhole, kA0),
    Row(2, kDefault, 1, "puxc24_Shot_colhighres", "1360 x 1024", 1, 1, 1360, 1024, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 2, "puxc24_Shot_collowres", " 680 x 512 F", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 3, "puxc24_Shot_highspeed1", "340 x 256 HFRM", 1, 1, 340, 256, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 4, "puxc24_Shot_highspeed2", "680 x 512 HFRM", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 5, "puxc24_Shot_bin3col", "452 x 340 3x Bin", 1, 1, 452, 340, 3, 14, kBW, 3, kWhole, kA5),
    Row(2, kOn, 6, "puxc24_Shot_bin5col", "272 x 204 5x Bin", 1, 1, 272, 204, 3, 14, kBW, 5, kWhole, kA5),
    Row(2, kOn, 7, "puxc24_4Shot_col", "1360 x 1024 4x Scan", 1, 4, 1360, 1024, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 8, "puxc24_9Shot_col", "4080 x 3072 9x Scan", 1, 9, 4080, 3072, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 9, "puxc24_16Shot_col", "2720 x 2048 16x Scan", 1, 16, 2720, 2048, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 10, "puxc24_36Shot_col", "4080 x 3072 36x Scan", 1, 36, 4080, 3072, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 11, "puxc24_9Shot_colhalf", "2040 x 1536 9x Scan", 1, 9, 2040, 1536, 3, 14, kBW, 1, kWhole, kA5),
    Row(2, kOn, 12, "puxc24_hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 14, kBW, 1, {40, 152, 1280, 720, 0}, kA5),
    Row(2, kOn, 13, "puxc24_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 14, kBW, 1, {40, 32, 1280, 960, 1}, kA5),

    // type 3
    Row(3, kOn, 0, "puxxShot_Raw", "1360 x 1024 Raw", 1, 1, 1360, 1024, 1, 14, kNone, 1, kWhole, kA0),
    Row(3, kDefault, 1, "puxm24_Shot_bwhighres", "1360 x 1024", 1, 1, 1360, 1024, 1, 14, kNone, 1, kWhole, kA0),
    Row(3, kOn, 2, "puxm24_Shot_bwlowres", " 680 x 512", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA0),
    Row(3, kOn, 3, "puxm24_Shot_highspeed1", "340 x 256 HFRM", 1, 1, 340, 256, 3, 14, kBW, 1, kWhole, kA0),
    Row(3, kOn, 4, "puxm24_Shot_highspeed2", "680 x 512 HFRM", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA0),
    Row(3, kOn, 5, "puxm24_Shot_bin2bw", "680 x 512 2x Bin", 1, 1, 680, 512, 1, 14, kBW, 4, kWhole, kA0),
    Row(3, kOn, 6, "puxm24_Shot_bin3bw", "453 x 341 3x Bin", 1, 1, 453, 341, 1, 14, kBW, 9, kWhole, kA0),
    Row(3, kOn, 7, "puxm24_Shot_bin4bw", "340 x 256 4x Bin", 1, 1, 340, 256, 1, 14, kBW, 16, kWhole, kA0),
    Row(3, kOn, 8, "puxm24_Shot_bin5bw", "272 x 204 5x Bin", 1, 1, 272, 204, 1, 14, kBW, 25, kWhole, kA0),
    Row(3, kOn, 9, "puxm24_4Shot_bw", "2720 x 2048 4x Scan", 1, 4, 2720, 2048, 1, 14, kBW, 1, kWhole, kA0),
    Row(3, kOn, 10, "puxm24_9Shot_bw", "4080 x 3072 9x Scan", 1, 9, 4080, 3072, 1, 14, kBW, 1, kWhole, kA0),
    Row(3, kOn, 11, "puxm24_Shot_bin6bw ", "226 x 170 6x Bin", 1, 1, 226, 170, 1, 14, kBW, 36, kWhole, kA0),
    Row(3, kOn, 12, "puxm24_Shot_bin7bw ", "194 x 146 7x Bin", 1, 1, 194, 146, 1, 14, kBW, 49, kWhole, kA0),
    Row(3, kOn, 13, "puxm24_Shot_bin8bw ", "170 x 128 8x Bin", 1, 1, 170, 128, 1, 14, kBW, 64, kWhole, kA0),
    Row(3, kOn, 14, "puxm24_Shot_bin9bw ", "151 x 113 9x Bin", 1, 1, 151, 113, 1, 14, kBW, 81, kWhole, kA0),
    Row(3, kOn, 15, "puxm24_Shot_bin10bw ", "136 x 102 10x Bin", 1, 1, 136, 102, 1, 14, kBW, 100, kWhole, kA0),
    Row(3, kOn, 16, "puxm24_hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 14, kBW, 1, {40, 152, 1280, 720, 0}, kA0),
    Row(3, kOn, 17, "puxm24_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 14, kBW, 1, {40, 32, 1280, 960, 1}, kA0),

    // type 4
    Row(4, kOn, 0, "puxShot_Raw", "2048 x 1536 Raw", 1, 1, 2048, 1536, 1, 10, kNone, 1, kWhole, kA0),
    Row(4, kDefault, 1, "puxcq4_std", "2048 x 1536", 1, 1, 2048, 1536, 3, 10, kBW, 1, kWhole, kA5),
    Row(4, kOn, 2, "puxcq4_bin2col", "1024 x  768 2x Bin", 1, 1, 1024, 768, 3, 10, kBW, 1, kWhole, kA5),
    Row(4, kOn, 3, "puxcq4_bin3col", " 682 x  512 3x Bin", 1, 1, 682, 512, 3, 10, kBW, 1, kWhole, kA5),
    Row(4, kOn, 4, "puxcq4_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 10, kBW, 1, {64, 48, 1920, 1440, 0}, kA5),

    // type 5
    Row(5, kOn, 0, "puxShot_Raw", "3072 x 2300 Raw", 5, 1, 3072, 2300, 1, 12, kNone, 1, kWhole, kA0),
    Row(5, kOn, 1, "puxC9_rawshutter", "3072 x 2300 Raw/Shutter", 1, 1, 3072, 2300, 1, 12, kBW, 1, kWhole, kA0),
    Row(5, kDefault, 2, "puxC9_colstd", "3072 x 2300 color", 5, 1, 3072, 2300, 3, 12, kBW, 1, kWhole, kA5),
    Row(5, kOn, 3, "puxC9_colshutter", "3072 x 2300 color/Shutter", 1, 1, 3072, 2300, 3, 12, kBW, 1, kWhole, kA5),
    Row(5, kOn, 4, "puxC9_colhighspeed1", " 614 x  460 HFRM", 1, 1, 614, 460, 3, 12, kBW, 1, kWhole, kA5),
    Row(5, kOn, 5, "puxC9_colhighspeed2", "1228 x  920 HFRM", 1, 1, 1228, 920, 3, 12, kBW, 1, kWhole, kA5),
    Row(5, kOn, 6, "puxC9_colhfrm1", " 614 x  466 4x Bin", 1, 1, 614, 466, 3, 12, kBW, 4, {0, 0, 3072, 2300, 4}, kA5i2),
    Row(5, kOn, 7, "puxC9_colhfrm2", "1228 x  932 4x Bin", 1, 1, 1228, 932, 3, 12, kBW, 4, {0, 0, 3072, 2300, 2}, kA5i2),
    Row(5, kOn, 8, "puxC9_colhfrm3", " 306 x  232 4x Bin", 1, 1, 306, 232, 3, 12, kBW, 4, {0, 0, 3072, 2300, 9}, kA5i2),

    // type 6
    Row(6, kOn, 0, "puxCWusb_raw", "1360 x 1024 Raw", 1, 1, 1360, 1024, 1, 12, kBW, 1, kWhole, kU0),
    Row(6, kDefault, 1, "puxCWusb_std", "1360 x 1024", 1, 1, 1360, 1024, 3, 12, kBW, 1, kWhole, kU5),
    Row(6, kOn, 2, "puxCWusb_sxga", "1280 x 1024 SXGA", 1, 1, 1280, 1024, 3, 12, kBW, 1, {40, 0, 1280, 1024, 0}, kU5),
    Row(6, kOn, 3, "puxCWusb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 12, kBW, 1, {168, 128, 1024, 768, 0}, kU5),
    Row(6, kOn, 4, "puxCWusb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 12, kBW, 1, {280, 212, 800, 600, 0}, kU5),
    Row(6, kOn, 5, "puxCWusb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 12, kBW, 1, {360, 272, 640, 480, 0}, kU5),
    Row(6, kOn, 6, "puxCWusb_bin2col", " 680 x  512 2x Bin", 1, 1, 680, 512, 3, 12, kBW, 2, kWhole, kU5),
    Row(6, kOn, 7, "puxCWusb_bin4col", " 340 x  256 4x Bin", 1, 1, 340, 256, 3, 12, kNone, 4, kWhole, kU5),
    Row(6, kOn, 8, "puxCWusb_bin8col", " 168 x  128 8x Bin", 1, 1, 168, 128, 3, 12, kNone, 8, kWhole, kU5),
    Row(6, kOn, 9, "pux_CWusb__hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 12, kBW, 1, {40, 152, 1280, 720, 0}, kU5),

    // type 7
    Row(7, kOn, 0, "puxMWusb_raw", "1360 x 1024 Raw", 1, 1, 1360, 1024, 1, 12, kBW, 1, kWhole, kU0),
    Row(7, kDefault, 1, "puxMWusb_std", "1360 x 1024", 1, 1, 1360, 1024, 1, 12, kBW, 1, kWhole, kU3),
    Row(7, kOn, 2, "puxMWusb_sxga", "1280 x 1024 SXGA", 1, 1, 1280, 1024, 1, 12, kBW, 1, {40, 0, 1280, 1024, 0}, kU3),
    Row(7, kOn, 3, "puxMWusb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 1, 12, kBW, 1, {168, 128, 1024, 768, 0}, kU3),
    Row(7, kOn, 4, "puxMWusb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 1, 12, kBW, 1, {280, 212, 800, 600, 0}, kU3),
    Row(7, kOn, 5, "puxMWusb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 1, 12, kBW, 1, {360, 272, 640, 480, 0}, kU3),
    Row(7, kOn, 6, "puxMWusb_bin2bw", " 680 x  512 2x Bin", 1, 1, 680, 512, 1, 12, kBW, 2, kWhole, kU3),
    Row(7, kOn, 7, "puxMWusb_bin4bw", " 340 x  256 4x Bin", 1, 1, 340, 256, 1, 12, kNone, 4, kWhole, kU3),
    Row(7, kOn, 8, "puxMWusb_bin8bw", " 168 x  128 8x Bin", 1, 1, 168, 128, 1, 12, kNone, 8, kWhole, kU3),
    Row(7, kOn, 9, "puxMWusb_hd1280x720", "HD 1280 x 720", 1, 1, 1280, 720, 3, 12, kBW, 1, {40, 152, 1280, 720, 0}, kU3),

    // type 8
    Row(8, kOn, 0, "puxCQ6Cusb_raw", "2592 x 1944 Raw", 1, 1, 2592, 1944, 1, 12, kBW, 1, kWhole, kU0),
    Row(8, kDefault, 1, "puxCQ6Cusb_std", "2592 x 1944", 1, 1, 2592, 1944, 3, 12, kBW, 1, kWhole, kU5),
    Row(8, kOn, 2, "puxCCQ6usb_qxga", "2048 x 1536 QXGA", 1, 1, 2048, 1536, 3, 12, kBW, 1, {272, 204, 2048, 1536, 0}, kU5),
    Row(8, kOn, 3, "puxCCQ6usb_uxga", "1600 x 1200 UXGA", 1, 1, 1600, 1200, 3, 12, kBW, 1, {496, 372, 1600, 1200, 0}, kU5),
    Row(8, kOn, 4, "puxCCQ6usb_sxga", "1280 x 1024 SXGA", 1, 1, 1280, 1024, 3, 12, kBW, 1, {656, 460, 1280, 1024, 0}, kU5),
    Row(8, kOn, 5, "puxCCQ6usb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 12, kBW, 1, {272, 204, 2048, 1536, 1}, kU5),
    Row(8, kOn, 6, "puxCCQ6usb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 12, kBW, 1, {98, 72, 2400, 1800, 2}, kU5),
    Row(8, kOn, 7, "puxCCQ6usb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 12, kBW, 1, {16, 14, 2560, 1920, 3}, kU5),
    Row(8, kOn, 8, "puxCCQ6usb_bin2col", "1296 x  972 2x Bin", 1, 1, 1296, 972, 3, 12, kNone, 1, kWhole, kU5),
    Row(8, kOn, 9, "puxCCQ6usb_bin4col", " 648 x  486 4x Bin", 1, 1, 648, 486, 3, 12, kNone, 1, kWhole, kU5),
    Row(8, kOn, 10, "puxCCQ6usb_hd1920x1080", "HD 1920 x 1080", 1, 1, 1920, 1080, 3, 12, kBW, 1, {336, 432, 1920, 1080, 0}, kU5),

    // type 9
    Row(9, kOn, 0, "puxMQ6usb_raw", "2592 x 1944 Raw", 1, 1, 2592, 1944, 1, 12, kBW, 1, kWhole, kU0),
    Row(9, kDefault, 1, "puxMCQ6usb_std", "2592 x 1944", 1, 1, 2592, 1944, 3, 12, kBW, 1, kWhole, kU3),
    Row(9, kOn, 2, "puxMCQ6usb_qxga", "2048 x 1536 QXGA", 1, 1, 2048, 1536, 3, 12, kBW, 1, {272, 204, 2048, 1536, 0}, kU3),
    Row(9, kOn, 3, "puxMCQ6usb_uxga", "1600 x 1200 UXGA", 1, 1, 1600, 1200, 3, 12, kBW, 1, {496, 372, 1600, 1200, 0}, kU3),
    Row(9, kOn, 4, "puxMCQ6usb_sxga", "1280 x 1024 SXGA", 1, 1, 1280, 1024, 3, 12, kBW, 1, {656, 460, 1280, 1024, 0}, kU3),
    Row(9, kOn, 5, "puxMCQ6usb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 12, kBW, 1, {272, 204, 2048, 1536, 1}, kU3),
    Row(9, kOn, 6, "puxMCQ6usb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 12, kBW, 1, {98, 72, 2400, 1800, 2}, kU3),
    Row(9, kOn, 7, "puxMCQ6usb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 12, kBW, 1, {16, 14, 2560, 1920, 3}, kU3),
    Row(9, kOn, 8, "puxMCQ6usb_bin2bw", "1296 x  972 2x Bin", 1, 1, 1296, 972, 3, 12, kNone, 1, kWhole, kU3),
    Row(9, kOn, 9, "puxMCQ6usb_bin4bw", " 648 x  486 4x Bin", 1, 1, 648, 486, 3, 12, kNone, 1, kWhole, kU3),
    Row(9, kOn, 10, "puxMCQ6usb_hd1920x1080", "HD 1920 x 1080", 1, 1, 1920, 1080, 3, 12, kBW, 1, {336, 432, 1920, 1080, 0}, kU3),

    // type 10
    Row(10, kOn, 0, "puxCQ4usb_raw", "2048 x 1536 Raw", 1, 1, 2048, 1536, 1, 10, kBW, 1, kWhole, kU0),
    Row(10, kDefault, 1, "puxCQ4usb_std", "2048 x 1536", 1, 1, 2048, 1536, 3, 10, kBW, 1, kWhole, kU5),
    Row(10, kOn, 2, "puxCQ4usb_uxga", "1600 x 1200 UXGA", 1, 1, 1600, 1200, 3, 10, kBW, 1, {224, 168, 1600, 1200, 0}, kU5i0),
    Row(10, kOn, 3, "puxCQ4usb_sxga", "1280 x 1024 SXGA", 1, 1, 1280, 1024, 3, 10, kBW, 1, {384, 256, 1280, 1024, 0}, kU5i0),
    Row(10, kOn, 4, "puxCQ4usb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 10, kBW, 1, {0, 0, 2048, 1536, 1}, kU5i0),
    Row(10, kOn, 5, "puxCQ4usb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 10, kBW, 1, {224, 168, 1600, 1200, 1}, kU5i0),
    Row(10, kOn, 6, "puxCQ4usb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 10, kBW, 1, {64, 46, 1920, 1440, 2}, kU5i0),
    Row(10, kOn, 7, "puxCQ4usb_bin2col", "1024 x  768 2x Bin", 1, 1, 1024, 768, 3, 10, kBW, 1, kWhole, kU5),
    Row(10, kOn, 8, "puxCQ4usb_bin3col", " 680 x  512 3x Bin", 1, 1, 680, 512, 3, 10, kBW, 1, kWhole, kU5),

    // type 11
    Row(11, kOn, 0, "puxCCQ2usb_raw", "1280 x 1024 Raw", 1, 1, 1280, 1024, 1, 10, kBW, 1, kWhole, kU0),
    Row(11, kDefault, 1, "puxCCQ2usb_std", "1280 x 1024", 1, 1, 1280, 1024, 3, 10, kBW, 1, kWhole, kU5),
    Row(11, kOn, 2, "puxCCQ2usb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 10, kBW, 1, {128, 128, 1024, 768, 0}, kU5),
    Row(11, kOn, 3, "puxCCQ2usb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 10, kBW, 1, {240, 212, 800, 600, 0}, kU5),
    Row(11, kOn, 4, "puxCCQ2usb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 10, kBW, 1, {0, 32, 1280, 960, 1}, kU5),

    // type 12
    Row(12, kOn, 0, "puxMCQ2usb_raw", "1280 x 1024 Raw", 1, 1, 1280, 1024, 1, 10, kBW, 1, kWhole, kU0),
    Row(12, kDefault, 1, "puxMCQ2usb_std", "1280 x 1024", 1, 1, 1280, 1024, 3, 10, kBW, 1, kWhole, kU3),
    Row(12, kOn, 2, "puxMCQ2usb_xga", "1024 x  768 XGA", 1, 1, 1024, 768, 3, 10, kBW, 1, {128, 128, 1024, 768, 0}, kU3),
    Row(12, kOn, 3, "puxMCQ2usb_svga", " 800 x  600 SVGA", 1, 1, 800, 600, 3, 10, kBW, 1, {240, 212, 800, 600, 0}, kU3),
    Row(12, kOn, 4, "puxMCQ2usb_vga", " 640 x  480 VGA", 1, 1, 640, 480, 3, 10, kBW, 1, {0, 32, 1280, 960, 1}, kU3),

    // type 13
    Row(13, kOn, 0, "puxCYusb_raw", "768 x 576 Raw", 1, 1, 768, 576, 1, 12, kBW, 1, kWhole, kU0),
    Row(13, kDefault, 1, "puxCYusb_std", "768 x 576", 1, 1, 768, 576, 3, 12, kBW, 1, kWhole, kU5),
    Row(13, kOn, 2, "puxCYusb_vga", "640 x 480 VGA", 1, 1, 640, 480, 3, 12, kBW, 1, {64, 48, 640, 480, 0}, kU5),

    // type 14
    Row(14, kOn, 0, "puxMYusb_raw", "768 x 576 Raw", 1, 1, 768, 576, 1, 12, kBW, 1, kWhole, kU0),
    Row(14, kDefault, 1, "puxMYusb_std", "768 x 576", 1, 1, 768, 576, 3, 12, kBW, 1, kWhole, kU3),
    Row(14, kOn, 2, "puxMYusb_vga", "640 x 480 VGA", 1, 1, 640, 480, 3, 12, kBW, 1, {64, 48, 640, 480, 0}, kU3),

    // type 15
    Row(15, kOn, 0, "puxC4usb_raw", "2080 x 1542 Raw", 2, 1, 2080, 1542, 1, 12, kNone, 1, kWhole, kU0),
    Row(15, kDefault, 1, "puxC4usb_std", "2080 x 1542", 2, 1, 2080, 1542, 3, 12, kBW, 1, kWhole, kU5),
    Row(15, kOn, 2, "puxC4usb_highspeed1", "344 x 256 VGA", 1, 1, 344, 256, 3, 12, kBW, 2, kWhole, kU5),
    Row(15, kOn, 3, "puxC4usb_highspeed2", "688 x 512 VGA", 1, 1, 688, 512, 3, 12, kBW, 2, kWhole, kU5),
    Row(15, kOn, 4, "puxC4usb_bin2col", "1040 x 770 2x Bin", 2, 1, 1040, 770, 3, 12, kBW, 2, kWhole, kU5),
    Row(15, kOn, 5, "puxC4usb_bin3col", "692 x 514 3x Bin", 2, 1, 692, 514, 3, 12, kBW, 3, kWhole, kU5),
    Row(15, kOn, 6, "puxC4usb_bin4col", "520 x 384 4x Bin", 2, 1, 520, 384, 3, 12, kBW, 4, kWhole, kU5),
    Row(15, kOn, 7, "puxC4usb_bin5col", "416 x 308 5x Bin", 2, 1, 416, 308, 3, 12, kBW, 5, kWhole, kU5),
    Row(15, kOn, 8, "puxC4usb_vga640x480", "640 x 480 VGA", 1, 1, 640, 480, 3, 12, kBW, 2, {8, 52, 1920, 1440, 0}, kU5),

    // type 16
    Row(16, kOn, 0, "puxC6usb_raw", "2580 x 1944 Raw", 2, 1, 2580, 1944, 1, 12, kNone, 1, kWhole, kU0),
    Row(16, kDefault, 1, "puxC6usb_std ", "2580 x 1944 F", 2, 1, 2580, 1944, 3, 12, kBW, 1, kWhole, kU5),
    Row(16, kOn, 2, "puxC6usb_highspeed1", "320 x 242 VGA", 1, 1, 320, 242, 3, 12, kBW, 2, kWhole, kU5),
    Row(16, kOn, 3, "puxC6usb_highspeed2", "644 x 484 VGA", 1, 1, 644, 484, 3, 12, kBW, 2, kWhole, kU5),
    Row(16, kOn, 4, "puxC6usb_bin2col", "1288 x 972 2x Bin", 2, 1, 1288, 972, 3, 12, kBW, 2, kWhole, kU5),
    Row(16, kOn, 5, "puxC6usb_bin3col", "860 x 648 3x Bin", 2, 1, 860, 648, 3, 12, kBW, 3, kWhole, kU5),
    Row(16, kOn, 6, "puxC6usb_bin4col", "644 x 486 4x Bin", 2, 1, 644, 486, 3, 12, kBW, 4, kWhole, kU5),
    Row(16, kOn, 7, "puxC6usb_bin5col", "516 x 388 5x Bin", 2, 1, 516, 388, 3, 12, kBW, 5, kWhole, kU5),
    Row(16, kOn, 8, "puxC6usb_spec1", "1290 x 972", 1, 1, 1290, 972, 3, 12, kBW, 1, kWhole, kU5),
    Row(16, kOn, 9, "puxC6usb_spec2", "2580 x 1944 VGA", 1, 1, 2580, 1944, 3, 12, kBW, 1, kWhole, kU5),
    Row(16, kOn, 10, "puxC6usb_specraw", "1288 x 972 Raw", 1, 1, 1288, 972, 1, 12, kNone, 1, kWhole, kU3),
    Row(16, kOn, 11, "puxC6usb_hd1920x1080", "HD 1920 x 1080", 2, 1, 1920, 1080, 3, 12, kBW, 1, {330, 432, 1920, 1080, 0}, kU5),
    Row(16, kOn, 12, "puxC6usb_vga640x480", "VGA 640 x 480", 1, 1, 640, 480, 3, 12, kBW, 2, {8, 12, 2560, 1920, 1}, kU5),

    // type 17
    Row(17, kOn, 0, "puxPL13C_raw", "4008 x 2672 Raw", 1, 1, 4008, 2672, 1, 14, kNone, 1, kWhole, kA0),
    Row(17, kDefault, 1, "puxPL13C_std", "4008 x 2672", 1, 1, 4008, 2672, 3, 14, kBW, 1, kWhole, kA5),
    Row(17, kOn, 2, "puxPL13C_bin3col", "1336 x  890 3x Bin col", 1, 1, 1336, 890, 3, 14, kBW, 3, kWhole, kA5),
    Row(17, kOn, 3, "puxPL13C_bin5col", " 800 x  534 5x Bin col", 1, 1, 800, 534, 3, 14, kBW, 5, kWhole, kA5),
    Row(17, kOn, 4, "puxPL13C_bin7col", " 572 x  380 7x Bin col", 1, 1, 572, 380, 3, 14, kBW, 7, kWhole, kA5),
    Row(17, kOn, 5, "puxPL13C_colspec", "4008 x 2672 spec col", 1, 1, 4008, 2672, 3, 14, kBW, 1, kWhole, kA5),
    Row(17, kOn, 6, "puxPL13C_vga640x480", " 640 x  480 VGA", 1, 1, 640, 480, 3, 14, kBW, 5, {404, 136, 3200, 2400, 0}, kA5),

    // type 18
    Row(18, kOn, 0, "puxPL13M_raw", "4008 x 2672 Raw", 1, 1, 4008, 2672, 1, 14, kNone, 1, kWhole, kA0),
    Row(18, kDefault, 1, "puxPL13M_std", "4008 x 2672", 1, 1, 4008, 2672, 1, 14, kBW, 1, kWhole, kA0),
    Row(18, kOn, 2, "puxPL13M_bin2bw", "2004 x 1336 2x Bin bw", 1, 1, 2004, 1336, 1, 14, kBW, 2, kWhole, kA0),
    Row(18, kOn, 3, "puxPL13M_bin3bw", "1336 x  890 3x Bin bw", 1, 1, 1336, 890, 1, 14, kBW, 3, kWhole, kA0),
    Row(18, kOn, 4, "puxPL13M_bin4bw", "1002 x  668 4x Bin bw", 1, 1, 1002, 668, 1, 14, kBW, 4, kWhole, kA0),
    Row(18, kOn, 5, "puxPL13M_bin5bw", " 800 x  534 5x Bin bw", 1, 1, 800, 534, 1, 14, kBW, 5, kWhole, kA0),
    Row(18, kOn, 6, "puxPL13M_bin6bw", " 668 x  444 6x Bin bw", 1, 1, 668, 444, 1, 14, kBW, 6, kWhole, kA0),
    Row(18, kOn, 7, "puxPL13M_bin7bw", " 572 x  380 7x Bin bw", 1, 1, 572, 380, 1, 14, kBW, 7, kWhole, kA0),
    Row(18, kOn, 8, "puxPL13M_bin8bw", " 500 x  334 8x Bin bw", 1, 1, 500, 334, 1, 14, kBW, 8, kWhole, kA0),
    Row(18, kOn, 9, "puxPL13M_vga640x480", " 640 x  480 VGA", 1, 1, 640, 480, 3, 14, kBW, 5, {404, 136, 3200, 2400, 0}, kA0),

    // type 19
    Row(19, kOn, 0, "puxShot_Raw", "1360 x 1024 Raw", 1, 1, 1360, 1024, 1, 14, kNone, 1, kWhole, kA0),
    Row(19, kDefault, 1, "puxc24_Shot_colhighres", "1360 x 1024", 1, 1, 1360, 1024, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 2, "puxc24_Shot_collowres", " 680 x 512 F", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 3, "puxc24_Shot_highspeed1", "340 x 256 HFRM", 1, 1, 340, 256, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 4, "puxc24_Shot_highspeed2", "680 x 512 HFRM", 1, 1, 680, 512, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 5, "puxc24_Shot_bin3col", "452 x 340 3x Bin", 1, 1, 452, 340, 3, 14, kBW, 3, kWhole, kA5),
    Row(19, kOn, 6, "puxc24_Shot_bin5col", "272 x 204 5x Bin", 1, 1, 272, 204, 3, 14, kBW, 5, kWhole, kA5),
    Row(19, kOn, 7, "puxc24_4Shot_col", "1360 x 1024 4x Scan", 1, 4, 1360, 1024, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 8, "puxc24_9Shot_col", "4080 x 3072 9x Scan", 1, 9, 4080, 3072, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 9, "puxc24_16Shot_col", "2720 x 2048 16x Scan", 1, 16, 2720, 2048, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 10, "puxc24_36Shot_col", "4080 x 3072 36x Scan", 1, 36, 4080, 3072, 3, 14, kBW, 1, kWhole, kA5),
    Row(19, kOn, 11, "puxc24_9Shot_colhalf", "2040 x 1536 9x Scan", 1, 9, 2040, 1536, 3, 14, kBW, 1, kWhole, kA5),
}};

}  // namespace

// Returns a view, not a copy: the rows lie in a static constant array and the names and labels are
// string literals, so pointers to them stay valid for the whole run and the caller frees nothing.
// The view is unfiltered and includes disabled rows, so a caller compares type and tag itself.
// Because the types ascend, a search can stop at the first larger type. A row added to the table
// needs kAcqModeRowCount raised with it, as one row too many does not compile.
std::span<const AcqModeRow, kAcqModeRowCount> AcqModeTable() { return kRows; }

}  // namespace vyk::driver
