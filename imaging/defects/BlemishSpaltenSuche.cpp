/*
 * Finds faint column defects by running a cluster search on a column-averaged copy of the image.
 * Suchen drives the steps in a fixed order: set-up, averaging into the work image, internal search
 * into internalMap, extraction of the long runs, and merging into the caller's map. The steps hand
 * over their data through members (work, internalMap, N, R), so none of them can run before the
 * set-up. BlemishSpaltenSuche2 changes only the averaging step.
 */
#include "imaging/defects/BlemishSpaltenSuche.h"

#include <algorithm>

#include "imaging/base/SchnelleFilterBMmitAbbruch.h"
#include "imaging/defects/BlemishClusterSuche4.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/SucheHilfen.h"

namespace {

// Raised as an integer exception when the work image cannot be created.
constexpr int kAllocationFailed = 2;
constexpr int kChoiceSearch4 = 10;

// Drops the runs of limit rows or fewer (the last record fills the gap) and widens the others by
// n rows within 0 .. R - 1. Returns the count left.
template <class Vector>
int Extract(Vector& runs, int limit, int n, int R)
{
    // i stays where it is after a deletion, because another record now sits at that index. With
    // limit 3 and n = 10, rows 50-52 are dropped, while 50-53 become 40-63.
    for (int i = 0; i < runs.count;) {
        auto& run = runs[i];
        if (run.lastRow - run.firstRow + 1 <= limit) {
            runs.DelSpaltenDefekt(i);
            continue;
        }
        run.firstRow = std::max(run.firstRow - n, 0);
        run.lastRow = std::min(run.lastRow + n, R - 1);
        ++i;
    }
    return runs.count;
}

}  // namespace

BlemishSpaltenSuche1::BlemishSpaltenSuche1(AblaufUeberwachung* monitor)
    : internalMap(std::make_unique<CBlemishPixel2>(10000)), search4(std::make_unique<BlemishClusterSuche4>(monitor)),
      search5(std::make_unique<BlemishClusterSuche5>(monitor)),
      boxFilter(std::make_unique<SchnelleFilterBMmitAbbruch>(monitor)), monitor(monitor)
{}

// Defined here, where the classes behind the unique_ptr members are complete; the header only
// declares them.
BlemishSpaltenSuche1::~BlemishSpaltenSuche1()
{
    work.Clear();
}

// Any choice other than 10 selects the second search, so an unknown value is not an error.
BlemishClusterSuche4& BlemishSpaltenSuche1::InternalSearch() const
{
    return choice == kChoiceSearch4 ? *search4 : *search5;
}

int BlemishSpaltenSuche1::Suchen(CI2Matrix* image_, CBlemishPixel2* map_)
{
    if (!gravimund::defects::Searchable(image_, map_))
        return 0;
    image = image_;
    map = map_;
    log.Reset();
    // The work image goes however the run ends.
    struct WorkRelease {
        BlemishSpaltenSuche1& search;
        ~WorkRelease() { search.ParameterExit(); }
    } release{*this};
    ParameterInitUndCheck();
    log.Add("ParameterInitUndCheck", R, C, monitor);
    // The caller's map was already reset by the set-up, so a failed averaging leaves it without
    // defects.
    if (SpaltenMittelung() < 0)
        return 0;
    log.Add("SpaltenMittelung", R, C, monitor);
    BlemishClusterSuche4& search = InternalSearch();
    // Asked for the vertical direction only; its set-up gives all four directions L again.
    search.SetSpaltenKrlLen();
    search.Suchen(&work, internalMap.get());
    log.Append(search.log);
    ParameterExit();
    SpaltenExtraktion();
    log.Add("SpaltenExtraktion", R, C, monitor);
    // Takes the monitor back from the caller's map even if the merge throws, so the map does not
    // keep a pointer to it.
    struct MonitorRelease {
        CBlemishPixel2& target;
        ~MonitorRelease() { target.ResetAblaufUeberwachung(); }
    } lent{*map};
    if (monitor != nullptr)
        map->SetAblaufUeberwachung(monitor);
    map->rows = internalMap->rows;
    map->columns = internalMap->columns;
    map->AddCBlemishPixel2mitSpaKrl(internalMap.get());
    log.Add("AddCBlemishPixel2", R, C, monitor);
    return 0;
}

int BlemishSpaltenSuche1::SpaltenMittelung()
{
    return boxFilter->SchnelleKastenMittelungBMSpalte(N, image, &work);
}

int BlemishSpaltenSuche2::SpaltenMittelung()
{
    return boxFilter->SchnelleKastenMittelungOhneMinMaxBMSpalte(N, image, &work);
}

int BlemishSpaltenSuche1::SpaltenExtraktion()
{
    CBlemishPixel2& m = *internalMap;
    m.clusterDefects.Reset();
    m.points.count = 0;
    m.rowDefects.count = 0;
    m.pointCount = m.rowCount = m.clusterCount = 0;
    // Integer division: N = 10 drops runs of up to 3 rows, and N below 3 gives limit 0, which
    // keeps every run of at least one row.
    m.columnCount = Extract(m.columnDefects, N / 3, N, R);
    m.doubleColumnCount = Extract(m.doubleColumnDefects, N / 3, N, R);
    return 1;
}

int BlemishSpaltenSuche1::ParameterInitUndCheck()
{
    C = image->cols;
    R = image->rows;
    if (R > 0 && C > 0 && work.Create(R, C) != 0)
        throw kAllocationFailed;
    if (R <= 0 || C <= 0)
        work.Init(R, C, nullptr);
    // Keeps the window small against the image height: 48 rows allow at most 8, and 20 rows or
    // fewer give 1. The lower bound has to come last, since R / 4 - 4 can be zero or negative.
    N = std::min(N, R / 4 - 4);
    N = std::max(N, 1);
    // Both searches get the factors, whichever one is chosen.
    std::copy(std::begin(factors), std::end(factors), search4->factors);
    std::copy(std::begin(factors), std::end(factors), search5->factors);
    map->Reset();
    internalMap->Reset();
    return 1;
}

int BlemishSpaltenSuche1::ParameterExit()
{
    work.Clear();
    return 1;
}

// ints needs at least 5 entries and doubles at least 11; a null array leaves its settings
// unchanged. The factors arrive in percent, so 2 is stored as 0.02.
int BlemishSpaltenSuche1::SetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        N = ints[1];
        choice = ints[4];
    }
    if (doubles != nullptr)
        for (int k = 0; k < 4; ++k)
            factors[k] = doubles[7 + k] / 100.0;
    return 1;
}

int BlemishSpaltenSuche1::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        ints[1] = N;
        ints[4] = choice;
    }
    if (doubles != nullptr)
        for (int k = 0; k < 4; ++k)
            doubles[7 + k] = factors[k] * 100.0;
    return 1;
}

int BlemishSpaltenSuche1::GetMaxSendCount(int rows, int columns)
{
    // The last term is added whichever internal search is chosen.
    return boxFilter->GetMaxSendCount_SKM(N, rows, columns) + InternalSearch().GetMaxSendCount(rows, columns) +
           BlemishClusterSuche4(monitor).GetMaxSendCount(rows, columns);
}
