// The served numbers of the G (checkerboard green) line.
#include "imaging/demosaic/BMFarbinterpolationG001.h"
#include "imaging/demosaic/BMFarbinterpolationG002.h"
#include "imaging/demosaic/BMFarbinterpolationG003.h"
#include "imaging/demosaic/BMFarbinterpolationG004.h"
#include "imaging/facade/ZaleqLineTable.h"

namespace gravimund {

namespace {

using Row = ZaleqLineRow<BMFarbinterpolationG000>;

constexpr Row kRows[] = {
    {1, MakeVariant<BMFarbinterpolationG001, BMFarbinterpolationG000>},
    {2, MakeVariant<BMFarbinterpolationG002, BMFarbinterpolationG000>},
    {3, MakeVariant<BMFarbinterpolationG003, BMFarbinterpolationG000>},
    {4, MakeVariant<BMFarbinterpolationG004, BMFarbinterpolationG000>},
};

}  // namespace

std::span<const Row> LineGRows()
{
    return kRows;
}

}  // namespace gravimund
