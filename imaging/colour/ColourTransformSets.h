#pragma once
// The seven parameter sets of the colour-transform facade: ids and default names.
namespace gravimund::colour {

struct ColourTransformSet {
    int id;
    const char* name;
    bool twoMatrices;
};

inline constexpr ColourTransformSet kColourTransformSets[7] = {
    {1000, "ID_MONITOR_PRM", false}, {2000, "ID_PCS_PRM", false},    {3000, "ID_PCS_RG_PRM", true},
    {4000, "ID_PCS_BG_PRM", true},   {5000, "ID_PCS_RB_PRM", true}, {6000, "ID_XYZ_PRM", false},
    {7000, "ID_XYZI_PRM", false},
};

}  // namespace gravimund::colour
