#pragma once
// The algorithm codes of the colour interpolation, by family line. Line codes are the object's
// number in its line plus 2001 (000 line), 2101 (D line) or 2201 (G line).
namespace gravimund {

inline constexpr int kLine000Base = 2001;
inline constexpr int kLineDBase = 2101;
inline constexpr int kLineGBase = 2201;
// Codes with a meaning of their own besides the line numbers.
inline constexpr int kCodeCurvature = 2015;
inline constexpr int kCodeBayerMask = 2018;
// The sieve-moire stage follows the codes below this one (the 000 line and its call variants).
inline constexpr int kSieveMoireCodeLimit = 2105;
inline constexpr int kCodeRegionMapped = 1015;
inline constexpr int kStageSieveAbsolute = 4007;
inline constexpr int kStageSieveRelative = 4008;

constexpr bool InCodeRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// The 2019-2021 variants are built for one call; they count for border widths, descriptions and
// progress counts as members of the line.
constexpr bool IsLine000(int code, bool withCallVariants)
{
    return code == 2015 || code == 2018 || code == 2027 || code == 2032 || InCodeRange(code, 2034, 2038) ||
           InCodeRange(code, 2041, 2044) || (withCallVariants && InCodeRange(code, 2019, 2021));
}

constexpr bool IsCallVariant(int code)
{
    return InCodeRange(code, 2019, 2021);
}

constexpr bool IsLineD(int code)
{
    return code == 2105 || code == 2109 || code == 2113 || code == 2114 || InCodeRange(code, 2116, 2120) ||
           InCodeRange(code, 2131, 2133);
}

constexpr bool IsLineG(int code)
{
    return InCodeRange(code, 2202, 2205);
}

constexpr bool IsLine(int code)
{
    return IsLine000(code, true) || IsLineD(code) || IsLineG(code);
}

}  // namespace gravimund
