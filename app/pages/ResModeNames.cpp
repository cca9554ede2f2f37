#include "app/pages/ResModeNames.h"

#include "app/util/C42Log.h"

namespace ResModeNames {
namespace {

// Rows of the capture-only tables (T1, T3, T5, T7, T9, T10, T11, T13, T15) have no live name.
const Row kT1[] = {
    {0, 1, "2080 x 1542", ""},
    {1, 3, "2080 x 1542  HQ", ""},
    {2, 4, "1040 x  770  (2x Bin)", ""},
    {3, 9, " 692 x  516  (progressive)", ""},
    {4, 120, " 640 x  480  (VGA, prog.)", ""},
};
const Row kT2[] = {
    {0, 1, "2080 x 1542", "2080 x 1542"},
    {1, 4, "1040 x  770  (2x Bin)", "1040 x  770  (2x Bin)"},
    {2, 9, " 692 x  516  (progressive)", " 692 x  516  (progressive)"},
    {3, 120, " 640 x  480  (VGA, prog.)", " 640 x  480  (VGA, prog.)"},
};
const Row kT3[] = {
    {0, 11, "2580 x 1944", ""},
    {1, 12, "2580 x 1944 HQ", ""},
    {2, 121, "2580 x 1944 (progressive)", ""},
    {3, 10, "1290 x  972 (progressive)", ""},
    {4, 122, "1280 x  720 (HD, prog.)", ""},
    {5, 17, " 646 x  488 (progressive)", ""},
    {6, 123, " 640 x  480 (VGA, prog.)", ""},
};
const Row kT4[] = {
    {0, 11, "2580 x 1944", "2580 x 1944"},
    {1, 121, "2580 x 1944  (progressive)", "2580 x 1944  (progressive)"},
    {2, 10, "1290 x  972  (progressive)", "1290 x  972  (progressive)"},
    {3, 122, "1280 x  720  (HD, prog.)", "1280 x  720  (HD, prog.)"},
    {4, 17, " 646 x  488  (progressive)", " 646 x  488  (progressive)"},
    {5, 123, " 640 x  480  (VGA, prog.)", " 640 x  480  (VGA, prog.)"},
};
const Row kT5[] = {
    {0, 21, "1360 x 1024", ""},
    {1, 23, "1360 x 1024  HQ", ""},
    {2, 124, "1280 x  720  HD", ""},
    {3, 19, " 680 x  512  HFRM", ""},
    {4, 125, " 640 x  480  VGA, HFRM", ""},
    {5, 24, "1360 x 1024   4x Scan", ""},
    {6, 27, "2040 x 1536   9x Scan, QXGA", ""},
    {7, 25, "2720 x 2048  16x Scan", ""},
    {8, 26, "4080 x 3072   9x Scan", ""},
    {9, 28, "4080 x 3072  36x Scan", ""},
};
const Row kT6[] = {
    {0, 21, "1360 x 1024", "1360 x 1024"},
    {1, 124, "1280 x  720  HD", "1280 x  720  HD"},
    {2, 19, " 680 x  512  HFRM", " 680 x  512  HFRM"},
    {3, 125, " 640 x  480  VGA, HFRM", " 640 x  480  VGA, HFRM"},
};
const Row kT7[] = {
    {0, 21, "1360 x 1024", ""},
    {1, 23, "1360 x 1024  HQ", ""},
    {2, 19, " 680 x  512  HFRM", ""},
};
const Row kT8[] = {
    {0, 21, "1360 x 1024", "1360 x 1024"},
    {1, 19, " 680 x  512  HFRM", " 680 x  512  HFRM"},
};
const Row kT9[] = {
    {0, 21, "1360 x 1024", ""},
    {1, 23, "1360 x 1024  HQ", ""},
    {2, 124, "1280 x  720  HD", ""},
    {3, 19, " 680 x  512  HFRM", ""},
    {4, 125, " 640 x  480  VGA, HFRM", ""},
};
const Row kT10[] = {
    {0, 21, "1360 x 1024", ""},
    {1, 23, "1360 x 1024  HQ", ""},
    {2, 124, "1280 x  720  HD", ""},
    {3, 19, " 680 x  512  HFRM", ""},
    {4, 125, " 640 x  480  VGA, HFRM", ""},
    {5, 26, "4080 x 3072  9x Scan", ""},
    {6, 27, "2040 x 1536  9x Scan QXGA", ""},
};
const Row kT11[] = {
    {0, 32, "1360 x 1024", ""},
    {1, 30, " 680 x  512  HFRM", ""},
    {2, 35, " 680 x  512  2x Bin", ""},
    {3, 36, " 452 x  340  3x Bin", ""},
    {4, 37, " 340 x  256  4x Bin", ""},
    {5, 38, " 272 x  204  5x Bin", ""},
};
const Row kT12[] = {
    {0, 32, "1360 x 1024", "1360 x 1024"},
    {1, 126, "1280 x  720  HD", "1280 x  720  HD"},
    {2, 30, " 680 x  512  HFRM", " 680 x  512  HFRM"},
    {3, 127, " 640 x  480  VGA, HFRM", " 640 x  480  VGA, HFRM"},
    {4, 35, " 680 x  512  2x Bin", " 680 x  512  2x Bin"},
    {5, 36, " 452 x  340  3x Bin", " 452 x  340  3x Bin"},
    {6, 37, " 340 x  256  4x Bin", " 340 x  256  4x Bin"},
    {7, 38, " 272 x  204  5x Bin", " 272 x  204  5x Bin"},
};
const Row kT13[] = {
    {0, 32, "1360 x 1024", ""},
    {1, 126, "1280 x  720  HD", ""},
    {2, 30, " 680 x  512  HFRM", ""},
    {3, 127, " 640 x  480  VGA, HFRM", ""},
    {4, 35, " 680 x  512  2x Bin", ""},
    {5, 36, " 452 x  340  3x Bin", ""},
    {6, 37, " 340 x  256  4x Bin", ""},
    {7, 38, " 272 x  204  5x Bin", ""},
    {8, 33, "2720 x 2048  4x Scan", ""},
    {9, 34, "4080 x 3072  9x Scan", ""},
};
const Row kT14[] = {
    {0, 39, "2048 x 1536  QXGA", "2048 x 1536  QXGA"},
    {1, 40, "1024 x  768  2x Bin", "1024 x  768  2x Bin"},
    {2, 41, " 682 x  512  3x Bin", " 682 x  512  3x Bin"},
    {3, 128, " 640 x  480  VGA", " 640 x  480  VGA"},
};
const Row kT15[] = {
    {0, 47, "3072 x 2300", ""},
    {1, 48, "3072 x 2300 Shut", ""},
    {2, 43, "1228 x 920  HFRM", ""},
    {3, 42, " 614 x 460  HFRM", ""},
};
const Row kT16[] = {
    {0, 43, "1228 x 920 HFRM", "1228 x 920 HFRM"},
    {1, 42, " 614 x 460 HFRM", " 614 x 460 HFRM"},
};
const Row kT17[] = {
    {0, 50, "1280 x 1024 SXGA", "1280 x 1024 SXGA"},
    {1, 53, " 640 x 480 VGA", " 640 x 480 VGA"},
};
const Row kT18[] = {
    {0, 54, "1280 x 1024 SXGA", "1280 x 1024 SXGA"},
    {1, 57, " 640 x 480 VGA", " 640 x 480 VGA"},
};
const Row kT19[] = {
    {0, 58, "2048 x 1536  QXGA", "2048 x 1536  QXGA"},
    {1, 61, "1024 x  768  XGA", "1024 x  768  XGA"},
    {2, 64, "1024 x  768  2x Bin", "1024 x  768  2x Bin"},
    {3, 65, " 680 x  512  3x Bin", " 680 x  512  3x Bin"},
    {4, 63, " 640 x  480  VGA", " 640 x  480  VGA"},
};
const Row kT20[] = {
    {0, 66, "2592 x 1944", "2592 x 1944"},
    {1, 73, "1296 x  972  2x Bin", "1296 x  972  2x Bin"},
    {2, 129, "1920 x 1080  HD", "1920 x 1080  HD"},
    {3, 74, " 648 x  486  4x Bin", " 648 x  486  4x Bin"},
    {4, 72, " 640 x  480  VGA", " 640 x  480  VGA"},
};
const Row kT21[] = {
    {0, 75, "2592 x 1944", "2592 x 1944"},
    {1, 82, "1296 x  972  2x Bin", "1296 x  972  2x Bin"},
    {2, 130, "1920 x 1080  HD", "1920 x 1080  HD"},
    {3, 83, " 648 x  486  4x Bin", " 648 x  486  4x Bin"},
    {4, 81, " 640 x  480  VGA", " 640 x  480  VGA"},
};
const Row kT22[] = {
    {0, 84, "768 x 576", "768 x 576"},
};
const Row kT23[] = {
    {0, 86, "768 x 576", "768 x 576"},
};
const Row kT24[] = {
    {0, 88, "1360 x 1024", "1360 x 1024"},
    {1, 131, "1280 x  720  HD", "1280 x  720  HD"},
    {2, 93, " 680 x  512  2x Bin", " 680 x  512  2x Bin"},
    {3, 92, " 640 x  480  VGA", " 640 x  480  VGA"},
};
const Row kT25[] = {
    {0, 96, "1360 x 1024", "1360 x 1024"},
    {1, 132, "1280 x  720  HD", "1280 x  720  HD"},
    {2, 101, " 680 x  512  2x Bin", " 680 x  512  2x Bin"},
    {3, 100, " 640 x  480  VGA", " 640 x  480  VGA"},
    {4, 102, " 340 x  256  4x Bin", " 340 x  256  4x Bin"},
    {5, 103, " 168 x  128  8x Bin", " 168 x  128  8x Bin"},
};
const Row kT26[] = {
    {0, 104, "2080 x 1542", "2080 x 1542"},
    {1, 107, "1040 x  770  2x Bin", "1040 x  770  2x Bin"},
    {2, 105, " 688 x  512  (progressive)", " 688 x  512  (progressive)"},
    {3, 133, " 640 x  480  VGA (prog.)", " 640 x  480  VGA (prog.)"},
};
const Row kT27[] = {
    {0, 111, "2580 x 1944", "2580 x 1944"},
    {1, 112, "2580 x 1944 (progressive)", "2580 x 1944 (progressive)"},
    {2, 113, "1290 x  972 (progressive)", "1290 x  972 (progressive)"},
    {3, 135, "1920 x 1080  HD (prog.)", "1920 x 1080  HD (prog.)"},
    {4, 115, " 644 x  484 (progressive)", " 644 x  484 (progressive)"},
    {5, 134, " 640 x  480  VGA (prog.)", " 640 x  480  VGA (prog.)"},
};

struct TypeTables {
    int camType;
    std::span<const Row> capture;
    std::span<const Row> live;
};

const TypeTables kTypes[] = {
    {3, kT1, kT2},    {4, kT3, kT4},    {5, kT5, kT6},    {7, kT7, kT8},    {8, kT9, kT6},    {9, kT10, kT6},
    {10, kT11, kT12}, {11, kT12, kT12}, {12, kT13, kT12}, {13, kT14, kT14}, {14, kT15, kT16}, {15, kT17, kT17},
    {16, kT18, kT18}, {17, kT19, kT19}, {18, kT20, kT20}, {19, kT21, kT21}, {20, kT22, kT22}, {21, kT23, kT23},
    {22, kT24, kT24}, {23, kT25, kT25}, {24, kT26, kT26}, {25, kT27, kT27}, {26, kT26, kT26}, {27, kT27, kT27},
};

const TypeTables* TablesOf(int camType)
{
    for (const TypeTables& type : kTypes)
        if (type.camType == camType)
            return &type;
    return nullptr;
}

} // namespace

std::span<const Row> CaptureTable(int camType)
{
    const TypeTables* type = TablesOf(camType);
    return type ? type->capture : std::span<const Row>();
}

std::span<const Row> LiveTable(int camType)
{
    const TypeTables* type = TablesOf(camType);
    return type ? type->live : std::span<const Row>();
}

void Fill(int camType, bool cameraReady, std::vector<std::string>& capture, std::vector<std::string>& live)
{
    capture.clear();
    live.clear();
    const TypeTables* type = TablesOf(camType);
    if (!type) {
        if (cameraReady)
            C42Log::GetInstance().Write("UpdateResmodeLists():         ## camera not supported ##", LOG_WARNING,
                                        C42Log::kAllDetailBits);
        return;
    }
    for (const Row& row : type->capture)
        capture.push_back(row.captureName);
    for (const Row& row : type->live)
        live.push_back(row.liveName);
}

int KeyOfIndex(std::span<const Row> table, int index)
{
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)].key : -1;
}

int IndexOfKey(std::span<const Row> table, int key)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].key == key)
            return static_cast<int>(i);
    return -1;
}

} // namespace ResModeNames
