// The served numbers of the 000 line.
#include "imaging/demosaic/BMFarbinterpolation014.h"
#include "imaging/demosaic/BMFarbinterpolation017.h"
#include "imaging/demosaic/BMFarbinterpolation026.h"
#include "imaging/demosaic/BMFarbinterpolation031.h"
#include "imaging/demosaic/BMFarbinterpolation033.h"
#include "imaging/demosaic/BMFarbinterpolation034.h"
#include "imaging/demosaic/BMFarbinterpolation035.h"
#include "imaging/demosaic/BMFarbinterpolation036.h"
#include "imaging/demosaic/BMFarbinterpolation037.h"
#include "imaging/demosaic/BMFarbinterpolation040.h"
#include "imaging/demosaic/BMFarbinterpolation041.h"
#include "imaging/demosaic/BMFarbinterpolation042.h"
#include "imaging/demosaic/BMFarbinterpolation043.h"
#include "imaging/facade/ZaleqLineTable.h"

namespace gravimund {

namespace {

using Row = ZaleqLineRow<BMFarbinterpolation000>;

constexpr Row kRows[] = {
    {14, MakeVariant<BMFarbinterpolation014, BMFarbinterpolation000>},
    {17, MakeVariant<BMFarbinterpolation017, BMFarbinterpolation000>},
    {26, MakeVariant<BMFarbinterpolation026, BMFarbinterpolation000>},
    {31, MakeVariant<BMFarbinterpolation031, BMFarbinterpolation000>},
    {33, MakeVariant<BMFarbinterpolation033, BMFarbinterpolation000>},
    {34, MakeVariant<BMFarbinterpolation034, BMFarbinterpolation000>},
    {35, MakeVariant<BMFarbinterpolation035, BMFarbinterpolation000>},
    {36, MakeVariant<BMFarbinterpolation036, BMFarbinterpolation000>},
    {37, MakeVariant<BMFarbinterpolation037, BMFarbinterpolation000>},
    {40, MakeVariant<BMFarbinterpolation040, BMFarbinterpolation000>},
    {41, MakeVariant<BMFarbinterpolation041, BMFarbinterpolation000>},
    {42, MakeVariant<BMFarbinterpolation042, BMFarbinterpolation000>},
    {43, MakeVariant<BMFarbinterpolation043, BMFarbinterpolation000>},
};

}  // namespace

std::span<const Row> Line000Rows()
{
    return kRows;
}

}  // namespace gravimund
