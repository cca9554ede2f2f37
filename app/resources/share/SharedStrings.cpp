#include "app/resources/share/SharedStrings.h"

namespace {

// Sorted by id.
constexpr RcString kStrings[] = {
    {70, "RcVersion 2100"},
    {81, "English"},
    {82, "German"},
    {83, "French"},
    {84, "Italian"},
    {85, "Spanish"},
    {86, "Chinese simplified"},
    {87, "Japanese"},
    {93, "Chinese traditional"},
    {94, "Polish"},
    {229, "3.0.0.0"},
    {230, "Veltrona"},
    {232, "Language"},
    {240, "Settings"},
    {242, "Options"},
    {246, "LogLevel"},
    {248, "LogFile"},
    {272, "\u00b5m"},
    {273, "mm"},
    {299, "mil"},
    {809, "Tabs"},
    {810, "TwainTabs"},
    {908, "VykApp.log"},
    {915, "bmp"},
    {916, "tif"},
    {917, "jpg"},
    {920, "hex"},
    {936, "pdf"},
    {999, "avi"},
    {1239, "ProfileMode"},
    {1241, "ProfileFile"},
    {1243, "myLast.vkp"},
    {1245, "ENU"},
    {1259, "EvalTool"},
    {1263, "MigrationState"},
    {1270, "Kelvora Quorvantix"},
    {1401, "ManualENU"},
    {1402, "ManualDEU"},
    {1403, "ManualFRA"},
    {1404, "ManualITA"},
    {1405, "ManualCHS"},
    {1406, "ManualESP"},
    {1407, "ManualCHT"},
    {1408, "ManualJPN"},
    {1411, "Manual_ENU.pdf"},
    {1412, "Manual_DEU.pdf"},
    {1413, "Manual_FRA.pdf"},
    {1414, "Manual_ITA.pdf"},
    {1415, "Manual_CHS.pdf"},
    {1416, "Manual_ESP.pdf"},
    {1417, "Manual_CHT.pdf"},
    {1418, "Manual_JPN.pdf"},
    {12002, "Kelvora Quorvantix"},
    {12003, "Kelvora"},
    {12004, "Veltrona"},
    {57344, "Kelvora Quorvantix"},
};

static_assert(IsRcStringTableSorted(kStrings));

} // namespace

std::span<const RcString> SharedStringTable()
{
    return kStrings;
}
