// Time tables, border widths, descriptions and progress counts by algorithm code.
#include <new>

#include "imaging/base/RandBereiche000.h"
#include "imaging/facade/ZaleqGuard.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"
#include "imaging/facade/ZaleqResults.h"

using namespace gravimund;

namespace {

// The border width of every code without an object that knows its own.
constexpr int kDefaultBorder = 60;

}  // namespace

CTimeTable* ZaleqInterpolationsInterface1::FilterTimeTable(int code)
{
    switch (code) {
    case 4003: return moireFilter002.GetZeitTabelle();
    case 4004: return moireFilter003.GetZeitTabelle();
    case 4006: return moireFilter005.GetZeitTabelle();
    case 4007: return moireFilter006.GetZeitTabelle();
    case 4008: return moireFilter007.GetZeitTabelle();
    case 8004: return sigmaMoireFilter003.GetZeitTabelle();
    case 8005: return sigmaMoireFilter004.GetZeitTabelle();
    case 9002: return farbGlaettung001.GetZeitTabelle();
    case 9003: return farbGlaettung002.GetZeitTabelle();
    default: return nullptr;
    }
}

CTimeTable* ZaleqInterpolationsInterface1::GetTimeTable(int code)
{
    switch (code) {
    case 10: return clusterSuche4->GetZeitTabelle();
    case 11: return clusterSuche5->GetZeitTabelle();
    case 252: return blinkerSuche001.GetZeitTabelle();
    case 253: return blinkerSuche002.GetZeitTabelle();
    case 254: return blinkerSuche003.GetZeitTabelle();
    case 256: return blinkerSuche005.GetZeitTabelle();
    case 257: return blinkerSucheA001.GetZeitTabelle();
    case 258: return blinkerSucheA002.GetZeitTabelle();
    case 259: return blinkerSucheB001.GetZeitTabelle();
    case 272: return spaltenSuche1->GetZeitTabelle();
    case 273: return spaltenSuche2->GetZeitTabelle();
    case 7002:
    case 7003: return nullptr;
    default: break;
    }
    if (IsLine000(code, false) || IsLineD(code) || IsLineG(code)) {
        CTimeTable* table = nullptr;
        OnQueriedObject(code, [&](auto& object) {
            table = object.timeTable;
            return 0;
        });
        return table;
    }
    CTimeTable* table = FilterTimeTable(code);
    return table != nullptr ? table : defaultTable.get();
}

CTimeTable* ZaleqInterpolationsInterface1::GetTimeTable2(int code)
{
    CTimeTable* table = FilterTimeTable(code);
    return table != nullptr ? table : stepTable.get();
}

CTimeTable* ZaleqInterpolationsInterface1::GetTimeTable3(int code)
{
    CTimeTable* table = FilterTimeTable(code);
    return table != nullptr ? table : collectingTable.get();
}

int ZaleqInterpolationsInterface1::AddTimeTable(CTimeTable* table)
{
    if (table == nullptr)
        return gravimund::kNotServed;
    table->AddTimeTable(*moireFilter006.GetZeitTabelle());
    return 0;
}

int ZaleqInterpolationsInterface1::GetMaxRand(int code)
{
    if (HighFrameBase* object = HighFrameObject(code))
        return object->GetMaxRand();
    int width = kDefaultBorder;
    const auto query = [&](auto& object) {
        width = object.GetMaxRand();
        return 0;
    };
    if (IsCallVariant(code))
        Guarded([&] { return OnCallVariant(code, query); });
    else if (IsLine(code))
        OnQueriedObject(code, query);
    return width;
}

// A null count or text gets nothing written; the description needs both.
int ZaleqInterpolationsInterface1::GetInterpolationBeschreibung(int code, int line, int* count, char* text)
{
    if (code < 0)
        code = satz18001.ints[0];
    if (count != nullptr)
        *count = 0;
    if (count == nullptr || text == nullptr)
        return 0;
    if (HighFrameBase* object = HighFrameObject(code))
        return object->GetBeschreibung(line, *count, text);
    // The call variants have no description.
    if (!IsLine(code) || IsCallVariant(code))
        return 0;
    int result = 0;
    OnQueriedObject(code, [&](auto& object) {
        result = object.GetBeschreibung(line, *count, text);
        return 0;
    });
    return result;
}

int ZaleqInterpolationsInterface1::GetMaxSendCount(int code, CBereich_Offset* region, CI2Matrix* image)
{
    if (region == nullptr || image == nullptr)
        return 0;
    if (RGBMoireFilter006* filter = CountedFilter(code))
        return filter->GetMaxSendCount(region, image);
    int total = 0;
    const auto query = [&](auto& object) {
        total = object.GetMaxSendCount(region, image);
        return 0;
    };
    if (IsCallVariant(code))
        Guarded([&] { return OnCallVariant(code, query); });
    else if (IsLine(code))
        OnQueriedObject(code, query);
    return total;
}

// The right and lower border tiles count as much as the left and upper ones.
int ZaleqInterpolationsInterface1::GetMaxSendCountMitRand(int code, CBereich_Offset* region, CI2Matrix* image)
{
    const int core = GetMaxSendCount(code, region, image);
    const int width = GetMaxRand(code);
    if (width == 0 || region == nullptr || image == nullptr)
        return core;
    RandBereiche000 borders(*image, *region);
    borders.SetRand(width);
    const auto tileCount = [&](bool left) {
        CBereich_Offset source;
        CBereich target;
        if (left)
            borders.GetLinkenRandBereich(source, target);
        else
            borders.GetOberenRandBereich(source, target);
        const int rows = source.lastRow - source.firstRow + 1;
        const int cols = source.lastCol - source.firstCol + 1;
        CI2Matrix tile;
        tile.Init(rows, cols, nullptr);
        CBereich_Offset tileRegion;
        tileRegion.Init2(0, 0, cols - 1, rows - 1, source.bayerOffset);
        return GetMaxSendCount(code, &tileRegion, &tile);
    };
    const int left = tileCount(true);
    const int upper = tileCount(false);
    return core + 2 * left + 2 * upper;
}

RGBMoireFilter006* ZaleqInterpolationsInterface1::CountedFilter(int code)
{
    if (code == 4007)
        return &moireFilter006;
    if (code == 4008)
        return &moireFilter007;
    return nullptr;
}

int ZaleqInterpolationsInterface1::SetSendCounter(int code, int c1, int c2, int c3, int maximum)
{
    monitor.ResetCounter();
    monitor.maxCount = maximum;
    if (IsLine000(code, false)) {
        if (const int created = CreateLineObject(code); created != 0)
            return created;
        object000->pixelRemainder = c1;
        object000->startRemainder = c2;
        object000->messagesSent = c3;
        object000->totalMessages = maximum;
    }
    if (RGBMoireFilter006* filter = CountedFilter(code)) {
        filter->sendCounter1 = c1;
        filter->sendCounter2 = c2;
        filter->sendCounter3 = c3;
        filter->sendCounterMax = maximum;
    }
    return 0;
}

int ZaleqInterpolationsInterface1::GetSendCounter(int code, int* c1, int* c2, int* c3)
{
    if (IsLine000(code, false)) {
        if (const int created = CreateLineObject(code); created != 0)
            return created;
        if (c1 != nullptr)
            *c1 = object000->pixelRemainder;
        if (c2 != nullptr)
            *c2 = object000->startRemainder;
        if (c3 != nullptr)
            *c3 = object000->messagesSent;
    }
    if (RGBMoireFilter006* filter = CountedFilter(code)) {
        if (c1 != nullptr)
            *c1 = filter->sendCounter1;
        if (c2 != nullptr)
            *c2 = filter->sendCounter2;
        if (c3 != nullptr)
            *c3 = filter->sendCounter3;
    }
    return 0;
}
