#include "imaging/algorithms/CKrmGltFilterVarianten.h"

#include <algorithm>

#include "imaging/algorithms/CKrmGltKerne.h"

using namespace gravimund::krmglt;

namespace {

// The two-level blend of a variant's measure and average.
struct ZweiStufenKern {
    int operator()(const Nachbarn& n) const { return ZweiStufen(n.x, Messe(n, withDifference, offset, form)); }
    bool withDifference;
    int offset;
    Mittel form;
};

}  // namespace

CKrmGltFilter001::~CKrmGltFilter001() = default;

int CKrmGltFilter001::Kernfilterung()
{
    const int bits = std::clamp(shift, 0, 31);
    ForBlock([bits](const Nachbarn& n) {
        const Richtungen d = Messe(n, false, 0, Mittel::Basis);
        return std::max(d.kD1, d.kD2) < (std::max(d.kH, d.kV) >> bits) ? Axial(d) : n.x;
    });
    return 0;
}

CKrmGltFilter002::~CKrmGltFilter002() = default;

int CKrmGltFilter002::Kernfilterung()
{
    ForBlock(ZweiStufenKern{false, 0, Mittel::Basis});
    return 0;
}

CKrmGltFilter003::~CKrmGltFilter003() = default;

int CKrmGltFilter003::Kernfilterung()
{
    ForBlock(ZweiStufenKern{true, 0, Mittel::Basis});
    return 0;
}

CKrmGltFilter004::~CKrmGltFilter004() = default;

int CKrmGltFilter004::Kernfilterung()
{
    ForBlock(ZweiStufenKern{false, 0, Mittel::Breit});
    return 0;
}

CKrmGltFilter005::~CKrmGltFilter005() = default;

int CKrmGltFilter005::Kernfilterung()
{
    ForBlock(ZweiStufenKern{true, 0, Mittel::Breit});
    return 0;
}

CKrmGltFilter006::CKrmGltFilter006(int newOffset) : offset(newOffset) {}

CKrmGltFilter006::~CKrmGltFilter006() = default;

int CKrmGltFilter006::Kernfilterung()
{
    ForBlock(ZweiStufenKern{false, std::max(offset, 1), Mittel::Basis});
    return 0;
}

CKrmGltFilter007::~CKrmGltFilter007() = default;

int CKrmGltFilter007::Kernfilterung()
{
    ForBlock(ZweiStufenKern{false, 0, Mittel::Paar});
    return 0;
}

CKrmGltFilter008::CKrmGltFilter008(int newOffset) : offset(newOffset) {}

CKrmGltFilter008::~CKrmGltFilter008() = default;

int CKrmGltFilter008::Kernfilterung()
{
    ForBlock(ZweiStufenKern{false, std::max(offset, 1), Mittel::Paar});
    return 0;
}
