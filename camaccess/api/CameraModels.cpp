#include "camaccess/api/CameraModels.h"

#include <algorithm>
#include <array>

namespace vyk::lumbrix {

namespace {

// Names stay within 38 characters so that the 40-byte fields of the information record,
// whose last byte is never written, always hold a terminated text.
constexpr CameraModelRow kModels[] = {
    {"Colour 1300 scientific", 1100, 1, "fpga_1100_01.bit", 2, 2, 1300, 1030, 14, 1300, 1030},
    {"Colour 2080 scientific", 1100, 5, "fpga_1100_05.bit", 2, 2, 2080, 1542, 12, 2080, 1542},
    {"Colour 3072 scientific", 1100, 2, "fpga_1100_02.bit", 2, 1, 3072, 2048, 14, 3072, 2048},
    {"Line scanner 2048", 1100, 10, "fpga_1100_10.bit", 1, 1, 2048, 1, 14, 2048, 1},
    {"Thermal 320", 1100, 6, "fpga_1100_06.bit", 3, 1, 320, 240, 16, 320, 240},
    {"Colour 3072 scan", 1100, 4, "fpga_1100_04.bit", 2, 1, 3072, 2048, 14, 3072, 2048},
    {"Colour 4000 scan", 1100, 8, "fpga_1100_08.bit", 2, 1, 4000, 2672, 14, 4000, 2672},
    {"Colour 4080 scan", 1100, 9, "fpga_1100_09.bit", 2, 1, 4080, 4080, 14, 4080, 4080},
    {"Board 7", 1100, 7, "fpga_1100_07.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Colour 4000 scan B", 1100, 12, "fpga_1100_12.bit", 2, 1, 4000, 2672, 14, 4000, 2672},
    {"Colour 4080x5440 scan", 1100, 13, "fpga_1100_13.bit", 2, 1, 4080, 5440, 14, 4080, 5440},
    {"Colour 3072 scan B", 1100, 11, "fpga_1100_11.bit", 2, 1, 3072, 2048, 14, 3072, 2048},
    {"Colour 2080 10-bit", 1100, 14, "fpga_1100_14.bit", 2, 2, 2080, 1542, 10, 2080, 1542},
    {"Colour 1280 video", 1100, 15, "fpga_1100_15.bit", 50, 3, 1280, 1024, 12, 1280, 1024},
    {"Colour 4008 cooled", 1100, 16, "fpga_1100_16.bit", 2, 1, 4008, 2672, 14, 4072, 2718},
    {"Mono 2080 A", 1100, 17, "fpga_1100_17.bit", 18, 2, 2080, 1542, 12, 2080, 1542},
    {"Mono 2080 B", 1100, 20, "fpga_1100_20.bit", 18, 2, 2080, 1542, 12, 2080, 1542},
    {"Mono 2580", 1100, 21, "fpga_1100_21.bit", 18, 2, 2580, 1944, 12, 2580, 1944},
    {"Placeholder 22", 1100, 22, "fpga_1100_22.bit", 2, 1, 1, 1, 0, 1, 1},
    {"Line 1360", 1100, 23, "fpga_1100_23.bit", 1, 1, 1360, 1024, 14, 1360, 1024},
    {"Mono 1360", 1100, 24, "fpga_1100_24.bit", 18, 1, 1360, 1024, 14, 1360, 1024},
    {"Partner mono 1360", 7261, 1, "fpga_7261_01.bit", 18, 1, 1360, 1024, 14, 1360, 1024},
    {"Colour 4080x5440 B", 1100, 25, "fpga_1100_25.bit", 2, 1, 4080, 5440, 14, 4080, 5440},
    {"Placeholder 26", 1100, 26, "fpga_1100_26.bit", 2, 1, 1, 1, 0, 1, 1},
    {"Colour 4008x5344", 1100, 27, "fpga_1100_27.bit", 2, 1, 4008, 5344, 14, 4008, 5344},
    {"Colour 4080x5440 C", 1100, 28, "fpga_1100_28.bit", 2, 1, 4080, 5440, 14, 4080, 5440},
    {"OEM mono 2080", 3514, 10, "fpga_3514_10.bit", 18, 2, 2080, 1542, 12, 2080, 1542},
    {"Colour 4008 8-bit", 1100, 29, "fpga_1100_29.bit", 2, 1, 4008, 2672, 8, 4072, 2718},
    {"Board 30", 1100, 30, "fpga_1100_30.bit", 4, 0, 1, 1, 0, 1, 1},
    {"OEM colour 4080x5440", 3910, 1, "fpga_3910_01.bit", 2, 1, 4080, 5440, 14, 4080, 5440},
    {"Mono 4008x5344", 1100, 32, "fpga_1100_32.bit", 18, 1, 4008, 5344, 14, 4008, 5344},
    {"Partner colour 4072", 4561, 1, "fpga_4561_01.bit", 2, 1, 4072, 2718, 14, 4072, 2718},
    {"Colour 1392 8-bit", 1100, 34, "fpga_1100_34.bit", 2, 1, 1392, 1040, 8, 1392, 1040},
    {"Colour 1628 8-bit", 1100, 35, "fpga_1100_35.bit", 2, 1, 1628, 1236, 8, 1628, 1236},
    {"Colour 3970", 1100, 36, "fpga_1100_36.bit", 2, 1, 3970, 2646, 14, 3970, 2646},
    {"Mono 3968", 1100, 0xf00001, "fpga_1100_f00001.bit", 18, 1, 3968, 2646, 14, 3968, 2646},
    {"Mono 4992x6668", 1100, 37, "fpga_1100_37.bit", 18, 1, 4992, 6668, 14, 4992, 6668},
    {"OEM mono 4992x6668", 3910, 2, "fpga_3910_02.bit", 18, 1, 4992, 6668, 14, 4992, 6668},
    {"Colour 4008 B", 1100, 39, "fpga_1100_39.bit", 2, 1, 4008, 2672, 14, 4080, 2718},
    {"Mono 3072x2304", 1100, 0xf00003, "fpga_1100_f00003.bit", 18, 1, 3072, 2304, 14, 3072, 2304},
    {"Partner colour 4008", 4561, 2, "fpga_4561_02.bit", 2, 1, 4008, 2672, 14, 4080, 2718},
    {"Colour 2048 10-bit", 1100, 41, "fpga_1100_41.bit", 2, 3, 2048, 1536, 10, 2112, 1568},
    {"OEM mono 4008x5344", 3910, 3, "fpga_3910_03.bit", 18, 1, 4008, 5344, 14, 4008, 5344},
    {"Board 42", 1100, 42, "fpga_1100_42.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Board 43", 1100, 43, "fpga_1100_43.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Colour 3072x2300", 1100, 44, "fpga_1100_44.bit", 34, 2, 3072, 2300, 12, 3120, 2330},
    {"OEM mono 6496 A", 3910, 4, "fpga_3910_04.bit", 18, 1, 6496, 4872, 14, 6560, 4936},
    {"OEM mono 6496 B", 3910, 5, "fpga_3910_05.bit", 18, 1, 6496, 4872, 14, 6560, 4936},
    {"Mono 5268", 1100, 0xf00004, "fpga_1100_f00004.bit", 18, 1, 5268, 3516, 14, 5268, 3516},
    {"Synthetic 1634", 1100, 45, "fpga_1100_45.bit", 18, 1, 1634, 1224, 14, 1634, 1224},
    {"Colour 4864 8-bit", 1100, 46, "fpga_1100_46.bit", 2, 1, 4864, 3232, 8, 4864, 3232},
    {"Colour 4008 8-bit B", 1100, 48, "fpga_1100_48.bit", 2, 1, 4008, 2672, 8, 4008, 2672},
    {"Colour 4008 8-bit C", 1100, 49, "fpga_1100_49.bit", 2, 1, 4008, 2672, 8, 4008, 2672},
    {"OEM mono 6000x8000 A", 3910, 6, "fpga_3910_06.bit", 18, 1, 6000, 8000, 14, 6000, 8000},
    {"Universal board 1", 1100, 0x1fffff, "fpga_1100_1fffff.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Universal board 2", 1100, 0x2fffff, "fpga_1100_2fffff.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Universal board 3", 0xFFFFFF, 0x3fffff, "fpga_ffffff_3fffff.bit", 4, 0, 2, 2, 0, 2, 2},
    {"Board 5268", 1100, 0xf00005, "fpga_1100_f00005.bit", 4, 0, 5268, 3516, 14, 5268, 3516},
    {"OEM mono 6000x8000 B", 3910, 7, "fpga_3910_07.bit", 18, 1, 6000, 8000, 14, 6000, 8000},
    {"Any board", 1100, 0xffffff, "fpga_1100_ffffff.bit", 4, 0, 2, 2, 0, 2, 2},
};
static_assert(std::size(kModels) == 60);

struct TypeRow {
    std::uint32_t vendor;
    std::uint32_t modelCode;
    std::int32_t type;
    bool fourteenBits;
};

constexpr TypeRow kTypes[] = {
    {1100, 15, 2, false},        {1100, 16, 5, true},         {1100, 17, 1, false},  {1100, 20, 4, false},
    {1100, 21, 9, false},        {1100, 23, 10, false},       {1100, 24, 10, false}, {1100, 25, 6, false},
    {1100, 26, 8, false},        {1100, 29, 7, true},         {1100, 32, 11, false}, {1100, 34, 12, true},
    {1100, 35, 13, true},        {1100, 36, 14, false},       {1100, 37, 11, false}, {1100, 39, 19, true},
    {1100, 41, 18, false},       {1100, 44, 20, false},       {1100, 45, 23, false}, {1100, 46, 24, true},
    {1100, 48, 5, true},         {1100, 49, 5, true},         {1100, 0x1fffff, 10, false},
    {1100, 0x2fffff, 4, false},  {1100, 0xf00001, 15, false}, {1100, 0xf00003, 17, false},
    {1100, 0xf00004, 22, false}, {1100, 0xf00005, 26, false}, {3514, 10, 3, false},  {3910, 2, 16, false},
    {3910, 3, 11, false},        {3910, 4, 21, false},        {3910, 5, 21, false},  {3910, 6, 25, false},
    {3910, 7, 25, false},        {3910, 25, 6, false},        {3910, 26, 8, false},  {4561, 1, 5, true},
    {4561, 2, 19, true},         {7261, 1, 10, false},        {7261, 0x3fffff, 10, false},
    {0xFFFFFF, 1, 10, false},    {0xFFFFFF, 0x3fffff, 10, false},
};

struct MappingRow {
    std::uint32_t boardVendor;
    std::uint32_t boardModel;
    std::uint32_t vendor;
    std::uint32_t modelCode;
    const char* maker;
    const char* model;
};

constexpr MappingRow kMappings[] = {
    {1100, 0x1fffff, 1100, 23, "Line systems", "Line 1360 standard"},
    {1100, 0x1fffff, 1100, 23, "Line systems", "Line 1360 fast"},
    {1100, 0x1fffff, 1100, 23, "Line systems", "Line 1360 wide"},
    {1100, 0x1fffff, 1100, 24, "Mono systems", "Mono 1360 standard"},
    {1100, 0x1fffff, 1100, 24, "Mono systems", "Mono 1360 cooled"},
    {1100, 0x1fffff, 1100, 24, "Mono systems", "Mono 1360 fast"},
    {1100, 0x1fffff, 1100, 24, "Mono systems", "Mono 1360 low light"},
    {1100, 0x1fffff, 1100, 24, "Mono systems", "Mono 1360 industrial"},
    {1100, 0x2fffff, 1100, 20, "Mono systems", "Mono 2080"},
    {1100, 0x2fffff, 1100, 21, "Mono systems", "Mono 2580"},
    {1100, 0x2fffff, 1100, 41, "Colour systems", "Colour 2048"},
    {0xFFFFFF, 0x3fffff, 7261, 1, "Partner systems", "Partner mono 1360"},
};

struct KeyRow {
    std::int32_t key;
    std::uint32_t vendor;
    std::uint32_t modelCode;
};

constexpr KeyRow kKeys[] = {{24, 1100, 23}, {24, 1100, 24}, {20, 1100, 20}, {21, 1100, 21},
                            {41, 1100, 41}, {24, 7261, 1},  {24, 1100, 50}};

bool isUniversalShape(std::uint32_t idLo, std::uint32_t idHi)
{
    return (IdModel(idLo, idHi) & 0xFFFFF) == 0xFFFFF && (idLo & 0xFFFF) == 0xFFFF;
}

}  // namespace

std::span<const CameraModelRow> CameraModelTable() { return kModels; }

const CameraModelRow* FindModelRowByKey(std::uint32_t vendor, std::uint32_t modelCode)
{
    for (const CameraModelRow& row : kModels) {
        if (row.vendor == vendor && row.modelCode == modelCode) {
            return &row;
        }
    }
    return nullptr;
}

std::int32_t CameraClassOf(std::uint32_t classCode)
{
    switch (classCode) {
    case 2:
        return 1;
    case 18:
        return 2;
    case 34:
        return 3;
    case 50:
        return 4;
    case 3:
        return 5;
    default:
        return 0;
    }
}

CameraType CameraTypeOf(std::uint32_t vendor, std::uint32_t modelCode)
{
    for (const TypeRow& row : kTypes) {
        if (row.vendor == vendor && row.modelCode == modelCode) {
            return {row.type, row.fourteenBits};
        }
    }
    return {0, false};
}

std::int32_t IsUniversalCamera(std::uint32_t idLo, std::uint32_t idHi, bool* universal)
{
    *universal = false;
    if (!FindModelRowByKey(IdVendor(idHi), IdModel(idLo, idHi))) {
        return 8;
    }
    *universal = isUniversalShape(idLo, idHi);
    return 0;
}

std::vector<UniversalTarget> UniversalTargets(std::uint32_t idLo, std::uint32_t idHi)
{
    std::vector<UniversalTarget> targets;
    bool universal = false;
    if (IsUniversalCamera(idLo, idHi, &universal) != 0 || !universal) {
        return targets;
    }
    const std::uint32_t vendor = IdVendor(idHi);
    const std::uint32_t model = IdModel(idLo, idHi);
    for (const MappingRow& row : kMappings) {
        if (row.boardVendor != vendor || row.boardModel != model) {
            continue;
        }
        const std::uint32_t hi = (row.vendor << 8) | ((row.modelCode >> 16) & 0xFF);
        const std::uint32_t lo = ((row.modelCode & 0xFFFF) << 16) | (idLo & 0xFFFF);
        targets.push_back({lo, hi, row.vendor, row.modelCode, row.maker, row.model});
    }
    return targets;
}

const UniversalTarget& PickUniversalTarget(const std::vector<UniversalTarget>& targets, std::int32_t mappingIndex)
{
    const auto count = static_cast<std::int32_t>(targets.size());
    const std::int32_t pick = mappingIndex < 0 ? 0 : std::min(mappingIndex, count - 1);
    return targets[static_cast<std::size_t>(pick)];
}

bool UniversalKeyMatches(std::int32_t key, std::uint32_t vendor, std::uint32_t modelCode)
{
    return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const KeyRow& row) {
        return row.key == key && row.vendor == vendor && row.modelCode == modelCode;
    });
}

const CameraModelRow* FindCameraModelRow(std::uint32_t idLo, std::uint32_t idHi, std::int32_t mappingIndex)
{
    bool universal = false;
    if (IsUniversalCamera(idLo, idHi, &universal) != 0) {
        return nullptr;
    }
    if (universal) {
        const std::vector<UniversalTarget> targets = UniversalTargets(idLo, idHi);
        if (targets.empty()) {
            return nullptr;
        }
        const UniversalTarget& target = PickUniversalTarget(targets, mappingIndex);
        idLo = target.idLo;
        idHi = target.idHi;
    }
    return FindModelRowByKey(IdVendor(idHi), IdModel(idLo, idHi));
}

}  // namespace vyk::lumbrix
