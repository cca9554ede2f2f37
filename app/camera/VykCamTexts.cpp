// The texts of error codes and camera types.
#include "app/camera/VykCam.h"

#include "app/camera/CamText.h"

#include <cstdio>

std::string VykCam::GetErrorText(int code)
{
    char text[96];
    switch (code) {
    case 0: return "function was realized successful";
    case 1: return "general error code (if no other error code suitable) (Lumx)";
    case 2: return "illegal parameter (Lumx)";
    case 11: return "acquisition is already started (Lumx)";
    case 16: return "online was not started (Lumx)";
    case 20: return "internal error, wrong Version of Ambrel or Lumbrix (Lumx)";
    case 42: return "available bandwidth to low (Lumx)";
    case 1031: return "General error (pux)";
    case 2001: return "not supported operation (vyk)";
    default: break;
    }
    if (code < 1000)
        std::snprintf(text, sizeof text, "no error message available (ident: %i (Lumx))", code);
    else if (code < 2000)
        std::snprintf(text, sizeof text, "no error message available (ident: %i (pux))", code);
    else if (code <= 2017)
        std::snprintf(text, sizeof text, "no error message available (ident: %i (vyk))", code);
    else
        std::snprintf(text, sizeof text, "## invalid error ID (%d) ##", code);
    return text;
}

std::string VykCam::GetCamTypeName() const
{
    static constexpr int kFirstType = 3;
    // String ids of the types 3..27; 0 where a type has no name of its own.
    static constexpr int kNameIds[] = {1430, 1431, 1432, 0,    1435, 1434, 1433, 1438, 1437, 1436, 1439, 1440, 1442,
                                       1441, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452, 1453};
    const int index = type_ - kFirstType;
    const int id = index >= 0 && index < static_cast<int>(std::size(kNameIds)) ? kNameIds[index] : 0;
    return CamText(id != 0 ? id : 502);
}
