/*
 * Finds single pixels that stand out from their surroundings in a 16-bit image and delivers them
 * as map points, a marks image or counts per pixel. One family compares the image with its
 * low-pass and tests the difference against eight pixels two steps away; the other thins a
 * contrast filter's response by its responding neighbours. A search takes its input, sets up
 * buffers in ParameterInitUndCheck, runs its steps and extracts, and WorkRelease then frees the
 * buffers. Steps overwrite the shared image work in place, so their order is fixed. Region
 * searches clip first and add the region's origin to map points.
 */
#include "imaging/defects/BlemishBlinkerSuche.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/algorithms/KastenFilter001.h"
#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildArithmetik.h"
#include "imaging/base/SchnelleMittelung.h"
#include "imaging/defects/BlinkerFilter.h"
#include "imaging/defects/BlinkerZeitEintrag.h"

namespace {

using gravimund::defects::ZeitEintragFormat;

bool Filled(const CI2Matrix* m) { return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0; }

// The exact size matters because callers index such an image with the row length of the marks, not
// with its own.
bool HasSize(const CI2Matrix* m, int rows, int columns)
{
    return m != nullptr && m->data != nullptr && m->rows == rows && m->cols == columns;
}

// Sets all n marks to 0, whatever the vector held before. A failed allocation leaves as the int 2
// instead of std::bad_alloc, so it travels the same way as the int 8 thrown for an output of the
// wrong size.
void Zeroed(std::vector<std::uint8_t>& bytes, std::size_t n)
{
    try {
        bytes.assign(n, 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

void Zero(CI2Matrix& m)
{
    if (m.data != nullptr)
        std::memset(m.data, 0, static_cast<std::size_t>(m.rows) * m.cols * sizeof(std::uint16_t));
}

// The part of the region inside the image: false when none is.
bool Clip(const CBereich* region, const CI2Matrix* image, CBereich& out)
{
    // Bounds are inclusive at both ends. For an image of 16 rows, a region of rows -3 .. 20
    // becomes 0 .. 15, while rows 16 .. 20 become 16 .. 15 and fail the last test. The result is
    // written in that failing case too, so it may be used only after true.
    if (region == nullptr || !Filled(image))
        return false;
    out.firstRow = std::max(region->firstRow, 0);
    out.firstCol = std::max(region->firstCol, 0);
    out.lastRow = std::min(region->lastRow, image->rows - 1);
    out.lastCol = std::min(region->lastCol, image->cols - 1);
    return out.firstRow <= out.lastRow && out.firstCol <= out.lastCol;
}

// Frees an object's work buffers on every way out of a search.
template <class Search>
struct WorkRelease {
    Search& search;
    // Runs on a normal return and while an int thrown by a step passes through. It has to be
    // declared before ParameterInitUndCheck is called, so that buffers already allocated are freed
    // when a later allocation fails.
    ~WorkRelease() { search.ParameterExit(); }
};

// Empties the map's points; the vector the extraction appends to, or null without a map.
PunktDefektVektor* EmptiedPoints(CBlemishPixel2* map)
{
    if (map == nullptr)
        return nullptr;
    // Setting the count to 0 drops the points of an earlier search, so what is extracted next
    // replaces them.
    map->points.count = 0;
    map->pointCount = 0;
    return &map->points;
}

// H + (O - L) / 2 clamped to 0 .. maxGrey, H = maxGrey / 2: 0, or -1 (untouched) for H below 1.
int AbsoluteDifference(const CI2Matrix& searched, CI2Matrix& work, int maxGrey)
{
    // On entry work holds the low-pass, on return the difference, so this can run once per
    // low-pass. Halving lets the full span of O - L fit around H: with maxGrey 4095, H is 2047,
    // and O = 1000 over L = 900 gives 2047 + 50 = 2097.
    const int h = maxGrey / 2;
    if (h < 1)
        return -1;
    const std::size_t n = static_cast<std::size_t>(work.rows) * work.cols;
    for (std::size_t i = 0; i < n; ++i)
        work.data[i] = static_cast<std::uint16_t>(std::clamp(h + (searched.data[i] - work.data[i]) / 2, 0, maxGrey));
    return 0;
}

// 1000 + (O - L') 1000 / (L' + offset), L' = L or 1 where L is 0, a denominator of 0 or below
// counting as 1, kept within 0 .. 10000: 0, or -1 (untouched) when maxGrey / 2 is below 1.
int RelativeDifference(const CI2Matrix& searched, CI2Matrix& work, int maxGrey, int offset)
{
    if (maxGrey / 2 < 1)
        return -1;
    const std::size_t n = static_cast<std::size_t>(work.rows) * work.cols;
    for (std::size_t i = 0; i < n; ++i) {
        // 64-bit arithmetic keeps the product with 1000 from overflowing. O = 120 over L = 100
        // gives 1200 with offset 0, but 1100 with offset 100: a positive offset damps the large
        // ratios that dark surroundings produce. The upper limit of 10000 fits the 16-bit pixel.
        const long long low = work.data[i] == 0 ? 1 : work.data[i];
        const long long denominator = std::max(low + offset, 1LL);
        const long long d = 1000 + (searched.data[i] - low) * 1000 / denominator;
        work.data[i] = static_cast<std::uint16_t>(std::clamp(d, 0LL, 10000LL));
    }
    return 0;
}

// The offsets are two pixels apart because in a mosaic with a 2 x 2 colour period those are the
// neighbours of the same colour. This reach is also why the marking keeps two rows and columns
// away from each edge.
constexpr int kSameColour[8][2] = {{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 2}, {2, -2}, {2, 0}, {2, 2}};
constexpr int kImmediate[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// Marks of rows 2 .. rows - 3 and columns 2 .. columns - 3 of the difference image d against base
// B: a bright candidate (D - B above upper) is agreed by neighbours up to B + upper / 10, a dark
// one (D - B below lower) by neighbours from B + lower / 10; in the relative forms a dark D of 0
// is agreed by all. The mark is 2 when all eight agree, else 1, or 1 + the agreeing count.
void Mark(const CI2Matrix& d, std::uint8_t* marks, int base, int upper, int lower, bool relative, bool counted)
{
    // A tenth of the threshold is the tolerance for neighbours. With base 1000, upper 200 and
    // lower -200, a pixel of 1300 is a bright candidate and neighbours up to 1020 agree; a pixel
    // of 700 is a dark one and neighbours from 980 agree.
    const int nPlus = base + upper / 10;
    const int nMinus = base + lower / 10;
    const std::ptrdiff_t w = d.cols;
    // An image with fewer than five rows or columns has no pixel in this range and gets no marks.
    for (int r = 2; r <= d.rows - 3; ++r)
        for (int c = 2; c <= d.cols - 3; ++c) {
            const std::uint16_t* p = d.data + r * w + c;
            const int v = *p;
            int agreeing = 0;
            if (v - base > upper) {
                for (const auto& o : kSameColour)
                    agreeing += p[o[0] * w + o[1]] <= nPlus;
            } else if (v - base < lower) {
                if (relative && v == 0)
                    agreeing = 8;
                else
                    for (const auto& o : kSameColour)
                        agreeing += p[o[0] * w + o[1]] >= nMinus;
            } else {
                continue;
            }
            // A candidate gets at least 1 even when no neighbour agrees, so 0 keeps meaning "no
            // candidate". With six agreeing neighbours the mark is 7 when counted and 1 otherwise.
            marks[r * w + c] = static_cast<std::uint8_t>(counted ? 1 + agreeing : agreeing == 8 ? 2 : 1);
        }
}

// The number of non-zero immediate neighbours.
template <class T>
int MarkedAround(const T* p, std::ptrdiff_t w)
{
    // Reads one pixel in each direction without a bounds test, so callers must stay off the
    // outermost rows and columns.
    int k = 0;
    for (const auto& o : kImmediate)
        k += p[o[0] * w + o[1]] != 0;
    return k;
}

// mark x 1000 inside the outer two rows and columns; the image must have the marks' size.
void MarksImage(const std::vector<std::uint8_t>& marks, int rows, int columns, CI2Matrix* out)
{
    if (!HasSize(out, rows, columns))
        throw 8;
    for (int r = 2; r <= rows - 3; ++r)
        for (int c = 2; c <= columns - 3; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * columns + c;
            // The factor makes the marks visible as grey values: 2 becomes 2000, and the highest
            // counted mark, 9, becomes 9000. The two outer rows and columns are not written and
            // keep what the image held.
            out->data[i] = static_cast<std::uint16_t>(marks[i] * 1000);
        }
}

// Appends (r + r0, c + c0) of every mark of rows 2 .. rows - 3 and columns 2 .. columns - 3 that
// accept(mark, marked immediate neighbours) takes.
template <class Accept>
void ExtractMarks(const std::vector<std::uint8_t>& marks, int rows, int columns, PunktDefektVektor& points, int r0,
                  int c0, Accept accept)
{
    for (int r = 2; r <= rows - 3; ++r)
        for (int c = 2; c <= columns - 3; ++c) {
            const std::uint8_t* p = marks.data() + static_cast<std::size_t>(r) * columns + c;
            if (*p != 0 && accept(*p, MarkedAround(p, columns)))
                points.AddPunktDefekt(r + r0, c + c0);
        }
}

// Weak marks of 1 around a pixel count as well, so two touching candidates reject each other even
// if only one of them has full agreement.
bool Isolated(int mark, int marked) { return mark == 2 && marked == 0; }

// hit(r, c) for every non-zero response of rows 2 .. rows - 3 and columns 2 .. columns - 5 with
// fewer than limit non-zero immediate neighbours.
template <class Hit>
void ExtractResponses(const CI2Matrix& response, int limit, Hit hit)
{
    const std::ptrdiff_t w = response.cols;
    for (int r = 2; r <= response.rows - 3; ++r)
        for (int c = 2; c <= response.cols - 5; ++c) {
            const std::uint16_t* p = response.data + r * w + c;
            // With limit 1 a response must stand alone, with limit 3 it may touch up to two
            // others, and with limit 0 or below nothing passes.
            if (*p != 0 && MarkedAround(p, w) < limit)
                hit(r, c);
        }
}

void Entry(CTimeTable& table, int step, const char* name, int rows, int columns)
{
    ZeitEintragFormat(table, step, "%s : %d %d %d %d ", name, rows, columns, 0, 0);
}

// What the difference steps read of a search: the searched image, the marks' size and the
// offset of the points.
struct Lage {
    const CI2Matrix* searched;
    int rows;
    int columns;
    int firstRow;
    int firstColumn;
};

// The whole-image search has its marks in image coordinates already, so its points need no offset.
Lage LageOf(const BlemishBlinkerSuche1& s) { return {s.image, s.rows, s.columns, 0, 0}; }

// Reads the region and its sizes, so it is valid only after Take and TakeSizes. The marks start at
// 0 for the region's first pixel, hence the offset back to image coordinates.
Lage LageOf(const BlemishBlinkerSuche001& s)
{
    return {s.searched, s.regionRows, s.regionColumns, s.region->firstRow, s.region->firstCol};
}

// Low-pass, difference and marking; nothing is marked when the low-pass refuses.
template <class Search>
void RunSteps(Search& s)
{
    // A non-zero return counts as a refusal. The marks are still all 0 from ParameterInitUndCheck,
    // so the extraction or marks image that follows finds nothing; clearing work keeps stale
    // values out of it.
    if (SchnelleGaussMittelungBM(s.GaussGroesse, LageOf(s).searched, &s.work) != 0) {
        Zero(s.work);
        return;
    }
    s.BildDifferenz();
    s.BlinkerMarkierung();
}

// The absolute marking around H = MaxGrauwert / 2: 1, or -1 (nothing marked) for H below 1.
template <class Search>
int AbsoluteMarking(Search& s)
{
    // H must be computed exactly as in AbsoluteDifference, because it is the value that stands for
    // "no difference" in work.
    const int h = s.MaxGrauwert / 2;
    if (h < 1)
        return -1;
    Mark(s.work, s.markMap.data(), h, s.ObereSchwelle, s.UntereSchwelle, false, false);
    return 1;
}

template <class Search>
int RelativeMarking(Search& s, bool counted)
{
    // The base 1000 is the value RelativeDifference gives where image and low-pass are equal. The
    // thresholds are therefore thousandths of the low-pass when no offset is used: 200 means a
    // fifth brighter.
    Mark(s.work, s.markMap.data(), 1000, s.ObereSchwelle, s.UntereSchwelle, true, counted);
    return 1;
}

template <class Search>
int MarksImageOf(Search& s, CI2Matrix* marks)
{
    const Lage l = LageOf(s);
    MarksImage(s.markMap, l.rows, l.columns, marks);
    return 0;
}

// The accepted marks into the map, when there is one.
template <class Search, class Accept>
int MarksIntoMap(Search& s, Accept accept)
{
    if (s.points == nullptr)
        return 0;
    const Lage l = LageOf(s);
    ExtractMarks(s.markMap, l.rows, l.columns, *s.points, l.firstRow, l.firstColumn, accept);
    // pointCount repeats the vector's own count and has to be brought up to date after the points
    // are appended.
    s.map->pointCount = s.points->count;
    return 0;
}

// The contrast responses with fewer than limit responding neighbours into the map.
template <class Search>
int ResponsesIntoMap(Search& s, int limit)
{
    if (s.points == nullptr)
        return 0;
    // The filter response is indexed within the region, so the region's origin is added to get
    // image coordinates.
    ExtractResponses(s.work, limit,
                     [&](int r, int c) { s.points->AddPunktDefekt(r + s.region->firstRow, c + s.region->firstCol); });
    s.map->pointCount = s.points->count;
    return 0;
}

}  // namespace

// ---- whole image

int BlemishBlinkerSuche1::Suchen(CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    // An unfilled image ends the search before the map is touched, so the map keeps its earlier
    // points.
    if (!Filled(newImage))
        return 0;
    image = newImage;
    map = newMap;
    WorkRelease<BlemishBlinkerSuche1> release{*this};
    ParameterInitUndCheck();
    Steps();
    BlemishExtraktion();
    return 0;
}

int BlemishBlinkerSuche1::Markieren(CI2Matrix* newImage, CI2Matrix* marks)
{
    if (!Filled(newImage))
        return 0;
    // Checked before anything is allocated or computed, so a wrong output size costs no work and
    // changes no state.
    if (!HasSize(marks, newImage->rows, newImage->cols))
        throw 8;
    image = newImage;
    // Without this a map from an earlier Suchen would be emptied by ParameterInitUndCheck,
    // although this call writes only an image.
    map = nullptr;
    WorkRelease<BlemishBlinkerSuche1> release{*this};
    ParameterInitUndCheck();
    Steps();
    BlinkerMarkierung(marks);
    return 0;
}

void BlemishBlinkerSuche1::Steps() { RunSteps(*this); }

// Needs image and map to be set. Besides sizing the buffers it empties the map, so it must run
// before the steps and once per search.
int BlemishBlinkerSuche1::ParameterInitUndCheck()
{
    rows = image->rows;
    columns = image->cols;
    twoRows = 2 * rows;
    twoColumns = 2 * columns;
    work.Allocate(rows, columns, true);
    Zeroed(markMap, static_cast<std::size_t>(rows) * columns);
    points = EmptiedPoints(map);
    return 0;
}

int BlemishBlinkerSuche1::ParameterExit()
{
    work.Clear();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(markMap);
    return 0;
}

int BlemishBlinkerSuche1::BildDifferenz() { return AbsoluteDifference(*image, work, MaxGrauwert); }

int BlemishBlinkerSuche1::BlinkerMarkierung() { return AbsoluteMarking(*this); }

int BlemishBlinkerSuche1::BlinkerMarkierung(CI2Matrix* marks) { return MarksImageOf(*this, marks); }

int BlemishBlinkerSuche1::BlemishExtraktion() { return MarksIntoMap(*this, Isolated); }

int BlemishBlinkerSuche2::BildDifferenz() { return RelativeDifference(*image, work, MaxGrauwert, 0); }

// Pairs with the relative difference above: both work around 1000, so one cannot be replaced by
// its absolute form without the other.
int BlemishBlinkerSuche2::BlinkerMarkierung() { return RelativeMarking(*this, false); }

// Differs from the plain relative form only in the denominator, and the result is still centred on
// 1000.
int BlemishBlinkerSuche3::BildDifferenz() { return RelativeDifference(*image, work, MaxGrauwert, NennerOffset); }

// ---- regions

bool gravimund::defects::BlinkerBereich::Take(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    // The region pointer refers to the object's own clipped copy, so the caller's region need not
    // outlive the call. On false the image, map and region pointers keep their earlier values.
    if (!Clip(newRegion, newImage, clipped))
        return false;
    region = &clipped;
    image = newImage;
    map = newMap;
    return true;
}

void gravimund::defects::BlinkerBereich::TakeSizes()
{
    imageRows = image->rows;
    imageColumns = image->cols;
    // Both bounds belong to the region, hence the + 1: rows 10 .. 19 are 10 rows.
    regionRows = region->lastRow - region->firstRow + 1;
    regionColumns = region->lastCol - region->firstCol + 1;
    twoRegionRows = 2 * regionRows;
    twoRegionColumns = 2 * regionColumns;
}

int BlemishBlinkerSuche001::Suchen(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    // Reset once here and not in Suchen1, which may run many times for one search.
    log.Reset();
    margin = 2 * GaussGroesse + 1;
    CBereich whole;
    if (!Clip(newRegion, newImage, whole))
        return 0;
    const int r0 = whole.firstRow, r1 = whole.lastRow;
    // The strip height follows from the width, so that a strip holds roughly stripBudget pixels.
    // The + 1 keeps it at 1 or more for very wide regions.
    const int S = stripBudget / (whole.lastCol - whole.firstCol + 1) + 1;
    // A region lower than one strip goes straight into the caller's map, which Suchen1 empties.
    // The strip paths below collect in a map of their own and append to the caller's.
    if (r1 - r0 + 1 < S)
        return Suchen1(&whole, newImage, newMap);
    CBlemishPixel2 strips(10000);
    // Strips that would not advance: the region in one piece, appended as strips are.
    if (S <= 2 * margin) {
        // From strip to strip the start advances by S - 2 x margin rows, so a height of 2 x margin
        // or less would make the loop run forever.
        const int sum = Suchen1(&whole, newImage, &strips);
        AddBlinkerPixel(r0, r1, &strips, newMap);
        return sum;
    }
    // Each strip hands over the rows up to its last row - margin (the region's last row for the
    // last strip), the next from the row after: every row belongs to exactly one strip.
    int sum = 0;
    int first = r0;
    int handedFrom = r0;
    for (;;) {
        CBereich strip = whole;
        strip.firstRow = first;
        // Example with S = 100, margin 11 and region rows 0 .. 149: the first strip covers 0 ..
        // 100 and hands over 0 .. 89, the second covers 78 .. 149 and hands over 90 .. 149.
        strip.lastRow = std::min(first + S, r1);
        sum += Suchen1(&strip, newImage, &strips);
        // Rows close to a strip's lower edge lack part of their surroundings, so they are left to
        // the next strip. Only the region's own last row ends the handing over without a margin.
        const int handedTo = strip.lastRow == r1 ? r1 : strip.lastRow - margin;
        AddBlinkerPixel(handedFrom, handedTo, &strips, newMap);
        if (strip.lastRow == r1)
            return sum;
        handedFrom = handedTo + 1;
        // Going back twice the margin gives the next strip's first handed row margin + 1 rows of
        // context above it.
        first = strip.lastRow - 2 * margin;
    }
}

int BlemishBlinkerSuche001::Suchen1(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    CTimeTable& table = *log.Table();
    Entry(table, 0, "Start Suche", regionRows, regionColumns);
    if (!Take(newRegion, newImage, newMap))
        return 0;
    WorkRelease<BlemishBlinkerSuche001> release{*this};
    ParameterInitUndCheck();
    Entry(table, 1, "Init", regionRows, regionColumns);
    // The steps of RunSteps are written out here so that each gets its log entry. After a refusal
    // the entries are still made, and the extraction runs over marks that are all 0.
    const bool lowPass = SchnelleGaussMittelungBM(GaussGroesse, searched, &work) == 0;
    if (!lowPass)
        Zero(work);
    Entry(table, 2, "Gauss Tiefpass", regionRows, regionColumns);
    if (lowPass)
        BildDifferenz();
    Entry(table, 3, "BildDifferenz", regionRows, regionColumns);
    if (lowPass)
        BlinkerMarkierung();
    Entry(table, 4, "BlinkerMarkierung", regionRows, regionColumns);
    BlemishExtraktion();
    Entry(table, 5, "BlemishExtraktion", regionRows, regionColumns);
    return 0;
}

int BlemishBlinkerSuche001::Markieren(CBereich* newRegion, CI2Matrix* newImage, CI2Matrix* marks)
{
    if (!Take(newRegion, newImage, nullptr))
        return 0;
    // The marks image must match the clipped region, not the requested one: columns -5 .. 10 need
    // an image of 11 columns.
    if (!HasSize(marks, clipped.lastRow - clipped.firstRow + 1, clipped.lastCol - clipped.firstCol + 1))
        throw 8;
    WorkRelease<BlemishBlinkerSuche001> release{*this};
    ParameterInitUndCheck();
    Steps();
    BlinkerMarkierung(marks);
    return 0;
}

void BlemishBlinkerSuche001::Steps() { RunSteps(*this); }

int BlemishBlinkerSuche001::ParameterInitUndCheck()
{
    TakeSizes();
    work.Allocate(regionRows, regionColumns, true);
    // The region is copied even when it covers the image, so the searched plane has the size of
    // work and of the marks and one index serves all three.
    regionCopy.Allocate(regionRows, regionColumns, false);
    Zeroed(markMap, static_cast<std::size_t>(regionRows) * regionColumns);
    BVA_CopyMatrix(region, image, &regionCopy);
    searched = &regionCopy;
    points = EmptiedPoints(map);
    return 0;
}

int BlemishBlinkerSuche001::ParameterExit()
{
    work.Clear();
    regionCopy.Clear();
    std::vector<std::uint8_t>().swap(markMap);
    // It pointed at the copy that has just been released.
    searched = nullptr;
    return 0;
}

int BlemishBlinkerSuche001::BildDifferenz() { return AbsoluteDifference(*searched, work, MaxGrauwert); }

int BlemishBlinkerSuche001::BlinkerMarkierung() { return AbsoluteMarking(*this); }

int BlemishBlinkerSuche001::BlinkerMarkierung(CI2Matrix* marks) { return MarksImageOf(*this, marks); }

int BlemishBlinkerSuche001::BlemishExtraktion() { return MarksIntoMap(*this, Isolated); }

// Copies the points whose image row lies in first .. last, both included, and keeps what the
// target already holds. Points are not compared with each other; freedom from duplicates rests on
// the caller passing row ranges that do not overlap.
int BlemishBlinkerSuche001::AddBlinkerPixel(int first, int last, CBlemishPixel2* from, CBlemishPixel2* to)
{
    if (from == nullptr || to == nullptr)
        return 0;
    for (const PunktDefekt& p : from->points.Valid())
        if (p.row >= first && p.row <= last)
            to->points.AddPunktDefekt(p.row, p.column);
    to->pointCount = to->points.count;
    return 0;
}

// The searches read fixed places of one shared int array, so a place must not be moved in only one
// of them. A null array changes nothing, and the return is 1 either way.
int BlemishBlinkerSuche001::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        GaussGroesse = ints[0];
        ObereSchwelle = ints[1];
        UntereSchwelle = ints[2];
    }
    return 1;
}

int BlemishBlinkerSuche001::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = GaussGroesse;
        ints[1] = ObereSchwelle;
        ints[2] = UntereSchwelle;
    }
    return 1;
}

int BlemishBlinkerSuche002::BildDifferenz() { return RelativeDifference(*searched, work, MaxGrauwert, 0); }

int BlemishBlinkerSuche002::BlinkerMarkierung() { return RelativeMarking(*this, false); }

// Shares the low-pass size at 0 with the absolute form but has thresholds at 3 and 4, since these
// are thousandths and not grey values.
int BlemishBlinkerSuche002::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        GaussGroesse = ints[0];
        ObereSchwelle = ints[3];
        UntereSchwelle = ints[4];
    }
    return 1;
}

int BlemishBlinkerSuche002::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = GaussGroesse;
        ints[3] = ObereSchwelle;
        ints[4] = UntereSchwelle;
    }
    return 1;
}

int BlemishBlinkerSuche003::BildDifferenz() { return RelativeDifference(*searched, work, MaxGrauwert, NennerOffset); }

// Extends the relative form's set by place 5, so the array must reach at least that far.
int BlemishBlinkerSuche003::SetParameter(int* ints, double* doubles)
{
    BlemishBlinkerSuche002::SetParameter(ints, doubles);
    if (ints != nullptr)
        NennerOffset = ints[5];
    return 1;
}

int BlemishBlinkerSuche003::GetParameter(int* ints, double* doubles)
{
    BlemishBlinkerSuche002::GetParameter(ints, doubles);
    if (ints != nullptr)
        ints[5] = NennerOffset;
    return 1;
}

// Keeps the number of agreeing neighbours in the mark, which BlemishExtraktion below depends on.
int BlemishBlinkerSuche005::BlinkerMarkierung() { return RelativeMarking(*this, true); }

int BlemishBlinkerSuche005::BlemishExtraktion()
{
    return MarksIntoMap(*this, [this](int mark, int marked) {
        // The mark is 1 + agreeing, so 9 - mark is the number of the eight that disagree. Mark 7
        // means two disagree; with one marked immediate neighbour the pixel passes if
        // MaxFehlNachbarn is at least 2, MaxNachbarMarken at least 1 and MaxFehlSumme at least 3.
        const int disagreeing = 9 - mark;
        return disagreeing <= MaxFehlNachbarn && marked <= MaxNachbarMarken && marked + disagreeing <= MaxFehlSumme;
    });
}

int BlemishBlinkerSuche005::SetParameter(int* ints, double* doubles)
{
    BlemishBlinkerSuche003::SetParameter(ints, doubles);
    if (ints != nullptr) {
        MaxFehlSumme = ints[6];
        MaxNachbarMarken = ints[7];
        MaxFehlNachbarn = ints[8];
    }
    return 1;
}

int BlemishBlinkerSuche005::GetParameter(int* ints, double* doubles)
{
    BlemishBlinkerSuche003::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[6] = MaxFehlSumme;
        ints[7] = MaxNachbarMarken;
        ints[8] = MaxFehlNachbarn;
    }
    return 1;
}

// ---- contrast searches

namespace {

// The searched image: the image itself when the region covers it, else the region copied out.
template <class Search>
void TakeSearched(Search& s)
{
    // Equal sizes are proof enough that the region starts at 0, 0, because it has been clipped to
    // the image. The copy is then saved, and the filter reads the caller's image directly.
    if (s.regionRows == s.imageRows && s.regionColumns == s.imageColumns) {
        s.searched = s.image;
    } else {
        s.regionCopy.Allocate(s.regionRows, s.regionColumns, false);
        BVA_CopyMatrix(s.region, s.image, &s.regionCopy);
        s.searched = &s.regionCopy;
    }
}

}  // namespace

// The frame shared by the contrast searches, which differ in the filter passed in and in their
// extraction.
template <class Filter>
int BlemishBlinkerSucheA001::Run(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap, Filter filter)
{
    log.Reset();
    CTimeTable& table = *log.Table();
    Entry(table, 0, "Start Suche", regionRows, regionColumns);
    if (!Take(newRegion, newImage, newMap))
        return 0;
    WorkRelease<BlemishBlinkerSucheA001> release{*this};
    ParameterInitUndCheck();
    Entry(table, 1, "Init", regionRows, regionColumns);
    // Called only now because the filter reads searched and work, which ParameterInitUndCheck has
    // just set; the lambdas capture the object, not those values.
    filter();
    Entry(table, 2, "Kontrast Filter", regionRows, regionColumns);
    BlemishExtraktion();
    Entry(table, 3, "BlemishExtraktion", regionRows, regionColumns);
    return 0;
}

int BlemishBlinkerSucheA001::Suchen(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    return Run(newRegion, newImage, newMap, [this] { BlinkerFilter3BM(Swl, Offset, searched, &work); });
}

int BlemishBlinkerSucheA001::ParameterInitUndCheck()
{
    TakeSizes();
    work.Allocate(regionRows, regionColumns, true);
    TakeSearched(*this);
    points = EmptiedPoints(map);
    return 0;
}

int BlemishBlinkerSucheA001::ParameterExit()
{
    work.Clear();
    regionCopy.Clear();
    // May have pointed at the caller's image or at the released copy; neither is to be used after
    // the search.
    searched = nullptr;
    return 0;
}

// Limit 1 takes only responses with no responding immediate neighbour.
int BlemishBlinkerSucheA001::BlemishExtraktion() { return ResponsesIntoMap(*this, 1); }

int BlemishBlinkerSucheA001::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        Offset = ints[9];
        Swl = ints[10];
    }
    return 1;
}

int BlemishBlinkerSucheA001::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[9] = Offset;
        ints[10] = Swl;
    }
    return 1;
}

int BlemishBlinkerSucheA002::Suchen(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    return Run(newRegion, newImage, newMap,
               [this] { BlinkerFilter4BM(Swl, Offset, NachbarR2, searched, &work); });
}

// Here the permitted crowding is a parameter: a pixel passes with up to NachbarGrenze - 1
// responding neighbours.
int BlemishBlinkerSucheA002::BlemishExtraktion() { return ResponsesIntoMap(*this, NachbarGrenze); }

int BlemishBlinkerSucheA002::SetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        NachbarGrenze = ints[11];
        NachbarR2 = ints[12];
    }
    // The base form reads places 9 and 10, so both contrast searches share Offset and Swl.
    return BlemishBlinkerSucheA001::SetParameter(ints, doubles);
}

int BlemishBlinkerSucheA002::GetParameter(int* ints, double* doubles)
{
    BlemishBlinkerSucheA001::GetParameter(ints, doubles);
    if (ints != nullptr) {
        ints[11] = NachbarGrenze;
        ints[12] = NachbarR2;
    }
    return 1;
}

// ---- crowd-filtered search

int BlemishBlinkerSucheB001::Suchen(CBereich* newRegion, CI2Matrix* newImage, CI2Matrix* counts)
{
    // Run takes a null counts image as the request for a map, so a missing one must be stopped
    // here or the search would end without any output.
    if (counts == nullptr)
        throw 8;
    return Run(newRegion, newImage, counts, nullptr);
}

int BlemishBlinkerSucheB001::Suchen(CBereich* newRegion, CI2Matrix* newImage, CBlemishPixel2* newMap)
{
    return Run(newRegion, newImage, nullptr, newMap);
}

int BlemishBlinkerSucheB001::Run(CBereich* newRegion, CI2Matrix* newImage, CI2Matrix* counts, CBlemishPixel2* newMap)
{
    log.Reset();
    CTimeTable& table = *log.Table();
    Entry(table, 0, "Start Suche", regionRows, regionColumns);
    if (!Take(newRegion, newImage, newMap))
        return 0;
    WorkRelease<BlemishBlinkerSucheB001> release{*this};
    ParameterInitUndCheck(counts);
    // Taken after ParameterInitUndCheck, which is where the region's sizes are set for this
    // search.
    const int R = regionRows, C = regionColumns;
    Entry(table, 1, "Init", R, C);
    BlinkerFilter4BM(Swl, Offset, NachbarR2, searched, &work);
    ZeitEintragFormat(table, 2, "Kontrast Filter <Swl %d> <Offset %d> <NachbarR2 %d> : %d %d %d %d ", Swl, Offset,
                      NachbarR2, R, C, 0, 0);
    Digitalisierung(1, 0, 1, &work);
    Entry(table, 3, "Digitalisierung", R, C);
    KastenFilter001 boxFilter;
    // Reads the digitised responses from work and puts its result into box, since the responses
    // themselves are needed again for the product.
    boxFilter.KastenMittelung(AreaKante2, &work, &box);
    ZeitEintragFormat(table, 4, "KastenFilter <AreaKante2 %d> : %d %d %d %d ", AreaKante2, R, C, 0, 0);
    Segmentierung0(1, Area, 0, 1, 0, &box);
    ZeitEintragFormat(table, 5, "Segmentierung0 <Area %d> : %d %d %d %d ", Area, R, C, 0, 0);
    // The extraction reads work and not box, so it is through this product that the area test with
    // Area reaches the result.
    BildProdukt(&box, &work);
    Entry(table, 6, "BildProdukt", R, C);
    if (counts != nullptr)
        BlemishExtraktion(counts);
    else
        BlemishExtraktion();
    ZeitEintragFormat(table, 7, "BlemishExtraktion <NachbarR2 %d> : %d %d %d %d ", NachbarR2, R, C, 0, 0);
    return 0;
}

int BlemishBlinkerSucheB001::ParameterInitUndCheck(CI2Matrix* output)
{
    TakeSizes();
    // Tested before the allocations, so a counts image of the wrong size is refused before any
    // filtering.
    if (output != nullptr && !HasSize(output, regionRows, regionColumns))
        throw 8;
    work.Allocate(regionRows, regionColumns, true);
    box.Allocate(regionRows, regionColumns, true);
    TakeSearched(*this);
    // Cleared first so that a search into a counts image cannot go on using the points of an
    // earlier map.
    points = nullptr;
    if (output == nullptr && map != nullptr) {
        map->rows = regionRows;
        map->columns = regionColumns;
        points = EmptiedPoints(map);
    }
    return 0;
}

int BlemishBlinkerSucheB001::ParameterExit()
{
    work.Clear();
    regionCopy.Clear();
    box.Clear();
    searched = nullptr;
    return 0;
}

int BlemishBlinkerSucheB001::BlemishExtraktion(CI2Matrix* counts)
{
    // The index below uses the region's row length, which is right only for an image of exactly
    // this size.
    if (!HasSize(counts, regionRows, regionColumns))
        throw 8;
    ExtractResponses(work, NachbarGrenze, [&](int r, int c) {
        // Counts are relative to the region, without its origin, and are not cleared here, so
        // repeated calls over several frames add up. The cast keeps 16 bits: after 65535 comes 0.
        std::uint16_t& n = counts->data[static_cast<std::size_t>(r) * regionColumns + c];
        n = static_cast<std::uint16_t>(n + 1);
    });
    return 0;
}

int BlemishBlinkerSucheB001::BlemishExtraktion() { return ResponsesIntoMap(*this, NachbarGrenze); }

// Reads all six places itself, 9 to 14; places 9 to 12 mean the same as in the two contrast
// searches above.
int BlemishBlinkerSucheB001::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        Offset = ints[9];
        Swl = ints[10];
        NachbarGrenze = ints[11];
        NachbarR2 = ints[12];
        Area = ints[13];
        AreaKante2 = ints[14];
    }
    return 1;
}

int BlemishBlinkerSucheB001::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[9] = Offset;
        ints[10] = Swl;
        ints[11] = NachbarGrenze;
        ints[12] = NachbarR2;
        ints[13] = Area;
        ints[14] = AreaKante2;
    }
    return 1;
}
