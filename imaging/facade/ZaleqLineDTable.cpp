// The served numbers of the D (colour-tone) line.
#include "imaging/demosaic/BMFarbinterpolationD004.h"
#include "imaging/demosaic/BMFarbinterpolationD008.h"
#include "imaging/demosaic/BMFarbinterpolationD012.h"
#include "imaging/demosaic/BMFarbinterpolationD013.h"
#include "imaging/demosaic/BMFarbinterpolationD015.h"
#include "imaging/demosaic/BMFarbinterpolationD016.h"
#include "imaging/demosaic/BMFarbinterpolationD017.h"
#include "imaging/demosaic/BMFarbinterpolationD018.h"
#include "imaging/demosaic/BMFarbinterpolationD019.h"
#include "imaging/demosaic/BMFarbinterpolationD030.h"
#include "imaging/demosaic/BMFarbinterpolationD031.h"
#include "imaging/demosaic/BMFarbinterpolationD032.h"
#include "imaging/facade/ZaleqLineTable.h"

namespace gravimund {

namespace {

using Row = ZaleqLineRow<BMFarbinterpolationD000>;

constexpr Row kRows[] = {
    {4, MakeVariant<BMFarbinterpolationD004, BMFarbinterpolationD000>},
    {8, MakeVariant<BMFarbinterpolationD008, BMFarbinterpolationD000>},
    {12, MakeVariant<BMFarbinterpolationD012, BMFarbinterpolationD000>},
    {13, MakeVariant<BMFarbinterpolationD013, BMFarbinterpolationD000>},
    {15, MakeVariant<BMFarbinterpolationD015, BMFarbinterpolationD000>},
    {16, MakeVariant<BMFarbinterpolationD016, BMFarbinterpolationD000>},
    {17, MakeVariant<BMFarbinterpolationD017, BMFarbinterpolationD000>},
    {18, MakeVariant<BMFarbinterpolationD018, BMFarbinterpolationD000>},
    {19, MakeVariant<BMFarbinterpolationD019, BMFarbinterpolationD000>},
    {30, MakeVariant<BMFarbinterpolationD030, BMFarbinterpolationD000>},
    {31, MakeVariant<BMFarbinterpolationD031, BMFarbinterpolationD000>},
    {32, MakeVariant<BMFarbinterpolationD032, BMFarbinterpolationD000>},
};

}  // namespace

std::span<const Row> LineDRows()
{
    return kRows;
}

}  // namespace gravimund
