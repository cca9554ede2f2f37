#pragma once
// The published tables behind the illuminant functions.
namespace gravimund::colour {

// Robertson's isotemperature lines: reciprocal megakelvin, (u, v) of the locus point and the
// slope t of the isotherm, for 0, 10, … 100, 125, … 600.
struct RobertsonRow {
    double mired, u, v, t;
};
extern const RobertsonRow kRobertson[31];

// CIE daylight basis functions S0, S1, S2 from 300 to 830 nm in 5-nm steps, each 5-nm value
// halfway between its 10-nm neighbours.
struct DaylightComponents {
    double s0[107];
    double s1[107];
    double s2[107];
};
const DaylightComponents& TageslichtKomponenten();

}  // namespace gravimund::colour
