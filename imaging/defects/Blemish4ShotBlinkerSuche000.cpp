/*
 * Searches a region of three colour planes for single-pixel defects that a filter marks both along
 * the rows and along the columns. The three public searches share one routine, which clips the
 * region, allocates the work images, filters each plane and its transposed copy, turns the column
 * marks back and then writes a mark image, a defect list or a direction image. Work images and
 * region sizes are members, so an object can run only one search at a time, and the helper steps
 * rely on what the shared routine has set up before them.
 */
#include "imaging/defects/Blemish4ShotBlinkerSuche000.h"

#include <algorithm>

#include "imaging/base/BereichsCopy.h"
#include "imaging/base/BildCopy.h"
#include "imaging/defects/BlinkerFilter.h"
#include "imaging/defects/BlinkerZeitEintrag.h"

namespace {

bool Filled(const CI2Matrix* m) { return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0; }

// Frees the work images on every way out of a search.
struct WorkRelease {
    Blemish4ShotBlinkerSuche000& search;
    ~WorkRelease() { search.ParameterExit(); }
};

}  // namespace

int Blemish4ShotBlinkerSuche000::Suchen(CBereich* newRegion, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                        CI2Matrix* marks)
{
    return Search(newRegion, r, g, b, Ende::Marks, marks, nullptr);
}

int Blemish4ShotBlinkerSuche000::Extraktion(CBereich* newRegion, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                            CBlemishPixel2* map)
{
    return Search(newRegion, r, g, b, Ende::Map, nullptr, map);
}

int Blemish4ShotBlinkerSuche000::SuchenRichtungsbild(CBereich* newRegion, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                     CI2Matrix* out)
{
    return Search(newRegion, r, g, b, Ende::Directions, out, nullptr);
}

// Unusable input and an empty region return 0, just as a finished search does, and leave the
// output as it was. Failures after that are thrown as integers.
int Blemish4ShotBlinkerSuche000::Search(CBereich* newRegion, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, Ende end,
                                        CI2Matrix* image, CBlemishPixel2* map)
{
    if (newRegion == nullptr || !Filled(r) || !Filled(g) || !Filled(b) || g->rows != r->rows || g->cols != r->cols ||
        b->rows != r->rows || b->cols != r->cols || (end == Ende::Map ? map == nullptr : image == nullptr))
        return 0;
    // The region inside the image; an empty one is not searched.
    clipped.firstRow = std::max(newRegion->firstRow, 0);
    clipped.firstCol = std::max(newRegion->firstCol, 0);
    // Last row and column are inclusive, hence the − 1 here and the + 1 wherever a size is formed.
    clipped.lastRow = std::min(newRegion->lastRow, r->rows - 1);
    clipped.lastCol = std::min(newRegion->lastCol, r->cols - 1);
    if (clipped.lastRow < clipped.firstRow || clipped.lastCol < clipped.firstCol)
        return 0;
    // The output must have the size of the clipped region, not of the one asked for: rows 90 to
    // 120 of an image with 100 rows need an output of 10 rows.
    if (end != Ende::Map && (image->rows != clipped.lastRow - clipped.firstRow + 1 ||
                             image->cols != clipped.lastCol - clipped.firstCol + 1 || image->data == nullptr))
        throw 8;
    log.Reset();
    if (end == Ende::Map)
        ZeitEintrag("Start", 0);
    else
        gravimund::defects::ZeitEintragFormat(*log.Table(), 0, "Start Suche : %d %d %d %d ", regionRows, regionColumns,
                                              0, 0);
    // The region and planes must be set before ParameterInitUndCheck, which derives its sizes from
    // them.
    region = &clipped;
    red = r;
    green = g;
    blue = b;
    // Stands before the allocations because any of them can throw after earlier ones have
    // succeeded.
    WorkRelease release{*this};
    ParameterInitUndCheck();
    struct Colour {
        CI2Matrix* plane;
        int mark;
        const char* labels[3];
    };
    // The two mark images are not cleared between colours; the distinct values 1, 4 and 16 tell
    // the colours apart in them.
    const Colour colours[3] = {{red, 1, {"Rot-Waagerecht", "Rot-Spiegel", "Rot-Senkrecht"}},
                               {green, 4, {"Gruen-Waagerechtrecht", "Gruen-Spiegel", "Gruen-Senkrecht"}},
                               {blue, 16, {"Blau-Waagerecht", "Blau-Spiegel", "Blau-Senkrecht"}}};
    int step = 1;
    for (const Colour& c : colours) {
        BereichUebernehmen(c.plane);
        BlinkerFilter4Shot(c.mark, Faktor, Shift, searched, &horizontalMarks);
        ZeitEintrag(c.labels[0], step++);
        // Filtering the transposed copy lets the same row filter cover the columns.
        BildSpiegelung(searched, &transposed);
        ZeitEintrag(c.labels[1], step++);
        BlinkerFilter4Shot(c.mark, Faktor, Shift, &transposed, &verticalMarks);
        ZeitEintrag(c.labels[2], step++);
    }
    // The transposed buffer, given the region's shape, receives the vertical marks turned back.
    transposed.rows = regionRows;
    transposed.cols = regionColumns;
    // Reuse works because both shapes hold the same number of samples: a 3 × 5 region and its 5 ×
    // 3 transpose have 15. It must follow the loop, which still needs the buffer for each colour.
    BildSpiegelung(&verticalMarks, &transposed);
    if (end == Ende::Map)
        BlemishExtraktion(map);
    else if (end == Ende::Marks)
        BlinkerMarkierung(image);
    else
        Richtungsbild(image);
    ZeitEintrag("Extraktion", 10);
    return 0;
}

int Blemish4ShotBlinkerSuche000::ParameterInitUndCheck()
{
    imageRows = red->rows;
    imageColumns = red->cols;
    regionRows = region->lastRow - region->firstRow + 1;
    regionColumns = region->lastCol - region->firstCol + 1;
    twoRegionRows = 2 * regionRows;
    twoRegionColumns = 2 * regionColumns;
    // Mark images start at 0, which Found reads as no mark. The transposed buffer and the region
    // copy need no clearing, being filled before they are read.
    horizontalMarks.Allocate(regionRows, regionColumns, true);
    verticalMarks.Allocate(regionColumns, regionRows, true);
    transposed.Allocate(regionColumns, regionRows, false);
    if (regionRows != imageRows || regionColumns != imageColumns)
        regionCopy.Allocate(regionRows, regionColumns, false);
    return 0;
}

int Blemish4ShotBlinkerSuche000::ParameterExit()
{
    horizontalMarks.Clear();
    verticalMarks.Clear();
    regionCopy.Clear();
    transposed.Clear();
    // It may point into the region copy just cleared or at a plane of the caller, so it must not
    // outlive the search.
    searched = nullptr;
    return 0;
}

int Blemish4ShotBlinkerSuche000::BereichUebernehmen(CI2Matrix* plane)
{
    // The region lies inside the image, so equal sizes mean it is the whole image, and the plane
    // can be read without a copy.
    if (regionRows == imageRows && regionColumns == imageColumns) {
        searched = plane;
    } else {
        BVA_CopyMatrix(region, plane, &regionCopy);
        searched = &regionCopy;
    }
    return 0;
}

bool Blemish4ShotBlinkerSuche000::Found(std::size_t i) const
{
    const int h = horizontalMarks.data[i];
    // Valid only once the transposed buffer holds the column marks turned back. Both directions
    // must agree on exactly one colour value: 4 and 4 count, while 1 and 4, or 5 and 5, do not.
    return h != 0 && h == transposed.data[i] && (h == 1 || h == 4 || h == 16);
}

int Blemish4ShotBlinkerSuche000::BlemishExtraktion(CBlemishPixel2* map)
{
    // Positions in the list count from the corner of the clipped region: with a region starting at
    // row 90, image row 95 is entered as 5.
    map->rows = regionRows;
    map->columns = regionColumns;
    map->points.count = 0;
    for (int r = 0; r < regionRows; ++r)
        for (int c = 0; c < regionColumns; ++c)
            if (Found(static_cast<std::size_t>(r) * regionColumns + c))
                map->points.AddPunktDefekt(r, c);
    map->pointCount = map->points.count;
    return 0;
}

int Blemish4ShotBlinkerSuche000::BlinkerMarkierung(CI2Matrix* marks)
{
    const std::size_t n = static_cast<std::size_t>(regionRows) * regionColumns;
    for (std::size_t i = 0; i < n; ++i)
        if (Found(i))
            marks->data[i] = static_cast<std::uint16_t>(marks->data[i] + Gewicht);
    return 0;
}

int Blemish4ShotBlinkerSuche000::Richtungsbild(CI2Matrix* out)
{
    const std::size_t n = static_cast<std::size_t>(regionRows) * regionColumns;
    // Doubling the column mark keeps the directions apart, as the colour values lie two bits from
    // each other: for the value 4, rows only give 4, columns only 8 and both 12.
    for (std::size_t i = 0; i < n; ++i)
        out->data[i] = static_cast<std::uint16_t>(2 * transposed.data[i] + horizontalMarks.data[i]);
    return 0;
}

int Blemish4ShotBlinkerSuche000::SetParameter(int* record, double*)
{
    // A null record leaves the parameters unchanged, and the result is 1 either way. A record
    // given here needs at least 21 entries.
    if (record != nullptr) {
        Faktor = record[18];
        Shift = record[19];
        Gewicht = record[20];
    }
    return 1;
}

int Blemish4ShotBlinkerSuche000::GetParameter(int* record, double*)
{
    if (record != nullptr) {
        // Uses the same positions as SetParameter, so a record written here can be read back; the
        // other entries stay untouched.
        record[18] = Faktor;
        record[19] = Shift;
        record[20] = Gewicht;
    }
    return 1;
}

int Blemish4ShotBlinkerSuche000::ZeitEintrag(const char* label, int step)
{
    gravimund::defects::ZeitEintragFormat(*log.Table(), step, "%s : %d %d %d %d ", label, regionRows, regionColumns, 0,
                                          0);
    return 0;
}
