/*
 * Expands companded codes and applies the shading correction in the same pass: each code is looked
 * up in a 256-entry table, and the entry is then combined with the reference at the position of
 * the code. The entry points work out the output maximum, set aside linearity tables that are too
 * short, and give table and walk to ShadeCodes. Table and walk must get the same maximum, since
 * both limit to it.
 */
#include "camaccess/processing/CompandedShading.h"

#include "camaccess/processing/DataFiles.h"
#include "camaccess/processing/ShadedWalk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace vyk::lumbrix {
namespace {

using CompandingTable = std::array<std::int32_t, 256>;

bool TableUsable(std::span<const double> table, std::int32_t maximum)
{
    return table.size() >= static_cast<std::size_t>(maximum) + 1;
}

CompandingTable BuildTable(const CompandedFormat& format, std::span<const double> linearity, std::int32_t maximum)
{
    // Needs no initial value, because BuildCompandingTable writes all 256 entries.
    CompandingTable table;
    BuildCompandingTable(format.type, format.inputBits, linearity, table, maximum);
    return table;
}

void ShadeCodes(const SampleWalk& walk, const CompandingTable& table, const CodePlane& codes,
                const ShadingReference& reference, std::int32_t maximum, const TargetPlane& output)
{
    // The cast loses nothing, since the entries lie between 0 and the maximum.
    ShadeWalk(walk, codes, reference, maximum, output,
              [&](std::uint8_t code) { return static_cast<std::uint32_t>(table[code]); });
}

// The debug dump of the code frame: only into the folder VYK_LUMBRIX_DUMP_DIR names, never
// anywhere else; a failed write is ignored.
void DumpCodeFrame(const CodePlane& codes)
{
    const char* folder = std::getenv("VYK_LUMBRIX_DUMP_DIR");
    std::error_code error;
    // The overload with an error code reports a failed lookup as "not a folder" and does not
    // throw. The pointer is tested first, because getenv gives null for an unset variable.
    if (!folder || !*folder || !std::filesystem::is_directory(folder, error) || codes.width <= 0 || codes.height <= 0) {
        return;
    }
    const DataFileInfo info = MakeDataFileInfo(nullptr, 0);
    WriteMonoDataFile((std::filesystem::path(folder) / "image.bia").c_str(), codes.samples,
                      static_cast<std::uint32_t>(codes.width), static_cast<std::uint32_t>(codes.height), 1, &info);
}

}  // namespace

void ExpandShadedBayer(const BayerTables& tables, const CodePlane& codes, const SampleWindow& window,
                       const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output)
{
    const std::int32_t maximum = ExpandedMaximum(format.outputBits);
    const bool withTables =
        std::all_of(tables.begin(), tables.end(), [&](std::span<const double> t) { return TableUsable(t, maximum); });
    for (std::int32_t c = 0; c < 4; ++c) {
        const SampleWalk walk = MosaicWalkAnyOrigin(window, BoundsOf(codes, output), c);
        // The table follows walk.channel and not c: the window may start on an odd row or column,
        // and then walk c need not belong to channel c.
        const CompandingTable table =
            BuildTable(format, withTables ? tables[static_cast<std::size_t>(walk.channel)] : std::span<const double>{}, maximum);
        ShadeCodes(walk, table, codes, reference, maximum, output);
    }
}

void ExpandShadedMono(std::span<const double> table, const CodePlane& codes, const SampleWindow& window,
                      const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output)
{
    DumpCodeFrame(codes);
    const std::int32_t maximum = ExpandedMaximum(format.outputBits);
    // A short table is replaced by an empty one because BuildCompandingTable tests only for empty:
    // with 1024 entries and a maximum of 4095 it would send every index above 1023 to the last
    // entry.
    const CompandingTable expansion = BuildTable(format, TableUsable(table, maximum) ? table : std::span<const double>{}, maximum);
    ShadeCodes(PlaneWalkAnyOrigin(window, BoundsOf(codes, output)), expansion, codes, reference, maximum, output);
}

void ExpandShadedField(std::int32_t fieldRows, const CodePlane& field, const SampleWindow& window,
                       const CompandedFormat& format, const ShadingReference& reference, const TargetPlane& output)
{
    const std::int32_t maximum = ExpandedMaximum(format.outputBits);
    // With no gains or linearity that depend on the parity, one table serves both passes.
    const CompandingTable table = BuildTable(format, {}, maximum);
    for (std::int32_t parity = 0; parity < 2; ++parity) {
        ShadeCodes(FieldWalk(window, BoundsOf(field, output), fieldRows, parity), table, field, reference,
                   maximum, output);
    }
}

}  // namespace vyk::lumbrix
