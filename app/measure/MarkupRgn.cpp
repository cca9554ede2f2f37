#include "app/measure/MarkupRgn.h"

#include "app/util/StringLookup.h"

namespace {

// Names of their own: the pointer annotation's would mislabel them in the result list.
constexpr int kEllipticName = 958;
constexpr int kPolygonalName = 959;

} // namespace

std::string MarkupRgnElliptic::GetDisplayName()
{
    static const std::string name = LoadAppString(kEllipticName);
    return name;
}

std::string MarkupRgnPoly::GetDisplayName()
{
    static const std::string name = LoadAppString(kPolygonalName);
    return name;
}
