#pragma once
// Result codes of the raw-processing facade, raised as an int inside it and returned by its
// operations.
namespace gravimund {

inline constexpr int kAllocationFailed = 2;
inline constexpr int kAborted = 5;
inline constexpr int kNotServed = 7;
inline constexpr int kBorderCopyFailed = 8;
// Planes of a filter run that do not fit each other or the region.
inline constexpr int kPlanesDiffer = 8;

}  // namespace gravimund
