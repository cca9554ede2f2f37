#pragma once
// The copies that the facade's filter operations make of the caller's planes into its work
// planes and back, raising 8 when the planes do not fit each other; the work planes' release at
// the end of a run however it ends; the presence check of the planes an operation is given.
#include <initializer_list>
#include <string>

#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildCopy.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

namespace gravimund {

inline bool AllThere(std::initializer_list<const void*> arguments)
{
    for (const void* argument : arguments)
        if (argument == nullptr)
            return false;
    return true;
}

inline bool SameSize(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.cols == b.cols;
}

// All of dst from the region's first row and column of src; nothing when both are one plane.
inline void CopyRegion(const CBereich* region, const CI2Matrix* src, CI2Matrix* dst)
{
    if (src != dst && BVA_CopyMatrix(region, src, dst) != 0)
        throw kPlanesDiffer;
}

inline void CopyWhole(const CI2Matrix* src, CI2Matrix* dst)
{
    if (SchnelleBildCopy(src, dst) != 0)
        throw kPlanesDiffer;
}

// "name code": the name of a step entry that carries the algorithm code.
inline std::string WithCode(const char* name, int code)
{
    return std::string(name) + " " + std::to_string(code);
}

// A plane that frees its samples when it goes.
class OwnedPlane : public CI2Matrix {
public:
    OwnedPlane() = default;
    OwnedPlane(const OwnedPlane&) = delete;
    OwnedPlane& operator=(const OwnedPlane&) = delete;
    ~OwnedPlane() override { Clear(); }
};

class WorkPlanesEmptied {
public:
    explicit WorkPlanesEmptied(ZaleqInterpolationsInterface1& facade) : facade_(facade) {}
    WorkPlanesEmptied(const WorkPlanesEmptied&) = delete;
    WorkPlanesEmptied& operator=(const WorkPlanesEmptied&) = delete;
    ~WorkPlanesEmptied() { facade_.LeereArbeitsMatrizen(); }

private:
    ZaleqInterpolationsInterface1& facade_;
};

}  // namespace gravimund
