/*
 * Keeps the lists of a defect map and their public counts in step through merging, sorting,
 * emptying and copying. The merges of points, columns, rows and double columns go through sortable
 * copies that are united and written back, and each level's Sort and Reset handles its own list
 * and then calls the level below. Files and buffers go to shared routines that are told the level
 * by number, 0 to 2. Merging two complete level-2 maps takes another path: both are drawn into one
 * image, and the cluster search rebuilds the map from it.
 */
#include "imaging/defects/CBlemishPixel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishClusterSuche4.h"
#include "imaging/defects/BlemishMatrix.h"
#include "imaging/defects/DefektListeDatei.h"
#include "imaging/defects/DefektListePuffer.h"
#include "imaging/defects/DefektMengen.h"
#include "imaging/defects/DefektPosition.h"
#include "imaging/defects/DefektVektorenmS.h"

namespace {

constexpr int kAllocationFailed = 2;

using gravimund::defects::Combine;
using gravimund::defects::LineLength;
using gravimund::defects::SortByPosition;
using gravimund::defects::LoadText;
using gravimund::defects::ReadWords;
using gravimund::defects::SaveText;
using gravimund::defects::WriteWords;
using gravimund::defects::Menge;

// Holds a 64-bit line length at INT_MAX for the Create calls, which are given an int; Combine gets
// the full value.
int KeyLength(std::int64_t L) { return static_cast<int>(std::min<std::int64_t>(L, INT_MAX)); }

// Steps 1-4 of a list merge: both lists into sortable vectors, their union, written back.
template <class Sortable, class Plain>
int Merge(Plain& own, const Plain* given, int imageSize)
{
    // A null list merges nothing, but the callers store this value, so the map's public count is
    // still brought in line with the vector.
    if (given == nullptr)
        return own.count;
    const std::int64_t L = LineLength(imageSize, own, *given);
    Sortable mine(1);
    Sortable theirs(1);
    // Both lists are read into vectors of their own before Copy writes to own, so given may be the
    // same vector as own.
    mine.Create(own, KeyLength(L));
    theirs.Create(*given, KeyLength(L));
    Combine(mine, theirs, Menge::Sum, L);
    return mine.Copy(own);
}

// A source that reports to its own monitor makes the target report to the target's own; copying
// that pointer as it stands would leave the target pointing into the source, and dangling once the
// source is gone.
AblaufUeberwachung* MonitorOfCopy(const CBlemishPixel& source, const AblaufUeberwachung* sourceOwn,
                                  AblaufUeberwachung* targetOwn)
{
    return source.CurrentMonitor() == sourceOwn ? targetOwn : source.CurrentMonitor();
}

}  // namespace

CBlemishPixel::CBlemishPixel(int capacity) : capacity(capacity) {}

CBlemishPixel::CBlemishPixel(const CBlemishPixel& other)
    : rows(other.rows), columns(other.columns), pointCount(other.pointCount), columnCount(other.columnCount),
      rowCount(other.rowCount), capacity(other.capacity), points(other.points), columnDefects(other.columnDefects),
      rowDefects(other.rowDefects), fileName(other.fileName), folder(other.folder), ownMonitor_(other.ownMonitor_),
      monitor_(MonitorOfCopy(other, &other.ownMonitor_, &ownMonitor_)), countDivisor_(other.countDivisor_)
{
}

CBlemishPixel& CBlemishPixel::operator=(const CBlemishPixel& other)
{
    if (this == &other)
        return *this;
    rows = other.rows;
    columns = other.columns;
    pointCount = other.pointCount;
    columnCount = other.columnCount;
    rowCount = other.rowCount;
    capacity = other.capacity;
    points = other.points;
    columnDefects = other.columnDefects;
    rowDefects = other.rowDefects;
    fileName = other.fileName;
    folder = other.folder;
    ownMonitor_ = other.ownMonitor_;
    monitor_ = MonitorOfCopy(other, &other.ownMonitor_, &ownMonitor_);
    countDivisor_ = other.countDivisor_;
    return *this;
}

CBlemishPixel::~CBlemishPixel() = default;

int CBlemishPixel::AddPunktDefektVektor(const PunktDefektVektor* given)
{
    return pointCount = Merge<PunktDefektVektormS>(points, given, columns);
}

int CBlemishPixel::AddSpaltenDefektVektor(const SpaltenDefektVektor* given)
{
    // The image size passed is the extent along the run: rows for the columns here, columns for
    // the row defects below.
    return columnCount = Merge<SpaltenDefektVektormS>(columnDefects, given, rows);
}

int CBlemishPixel::AddZeilenDefektVektor(const ZeilenDefektVektor* given)
{
    return rowCount = Merge<ZeilenDefektVektormS>(rowDefects, given, columns);
}

// Null adds nothing and still returns 1. The lists are merged through the virtual calls, each
// storing its own count.
int CBlemishPixel::AddCBlemishPixel(CBlemishPixel* other)
{
    if (other != nullptr) {
        AddPunktDefektVektor(&other->points);
        AddSpaltenDefektVektor(&other->columnDefects);
        AddZeilenDefektVektor(&other->rowDefects);
    }
    return 1;
}

int CBlemishPixel::Sort()
{
    SortByPosition(points, columns);
    SortByPosition(columnDefects, rows);
    SortByPosition(rowDefects, columns);
    // The counts are taken from the vectors again, so a count that a caller let drift is corrected
    // here as well.
    pointCount = points.count;
    columnCount = columnDefects.count;
    rowCount = rowDefects.count;
    return 1;
}

int CBlemishPixel::Save(std::string name, std::string path)
{
    return SaveText(*this, 0, std::move(name), std::move(path), std::time(nullptr));
}

int CBlemishPixel::Load(std::string name, std::string path) { return LoadText(*this, 0, std::move(name), std::move(path)); }

int CBlemishPixel::ReadFromBuffer(int words, unsigned short* buffer) { return ReadWords(*this, 0, words, buffer); }

int CBlemishPixel::WriteToBuffer(int words, unsigned short* buffer)
{
    // Only the low 32 bits of the time are passed on; as seconds since 1970 they last until 2106.
    return WriteWords(*this, 0, words, buffer, static_cast<std::uint32_t>(std::time(nullptr)));
}

int CBlemishPixel1::Save(std::string name, std::string path)
{
    return SaveText(*this, 1, std::move(name), std::move(path), std::time(nullptr));
}

int CBlemishPixel1::Load(std::string name, std::string path) { return LoadText(*this, 1, std::move(name), std::move(path)); }

int CBlemishPixel1::ReadFromBuffer(int words, unsigned short* buffer) { return ReadWords(*this, 1, words, buffer); }

int CBlemishPixel1::WriteToBuffer(int words, unsigned short* buffer)
{
    return WriteWords(*this, 1, words, buffer, static_cast<std::uint32_t>(std::time(nullptr)));
}

int CBlemishPixel2::Save(std::string name, std::string path)
{
    return SaveText(*this, 2, std::move(name), std::move(path), std::time(nullptr));
}

int CBlemishPixel2::Load(std::string name, std::string path) { return LoadText(*this, 2, std::move(name), std::move(path)); }

int CBlemishPixel2::ReadFromBuffer(int words, unsigned short* buffer) { return ReadWords(*this, 2, words, buffer); }

int CBlemishPixel2::WriteToBuffer(int words, unsigned short* buffer)
{
    return WriteWords(*this, 2, words, buffer, static_cast<std::uint32_t>(std::time(nullptr)));
}

int CBlemishPixel::Reset()
{
    pointCount = columnCount = rowCount = 0;
    // The vectors' counts must fall together with the map's: the next merge starts from the vector
    // and would bring the old defects back.
    points.count = columnDefects.count = rowDefects.count = 0;
    return 1;
}

int CBlemishPixel::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    monitor_ = monitor;
    return 1;
}

int CBlemishPixel::ResetAblaufUeberwachung()
{
    monitor_ = &ownMonitor_;
    return 1;
}

int CBlemishPixel::GetMaxSendCount_Add(int a, int b)
{
    // The product is formed in 64 bits: 50000 x 50000 pixels is 2.5e9, above INT_MAX, yet the
    // result with the divisor 10000 is 250000. Fewer than 10000 pixels give 0.
    return static_cast<int>(static_cast<std::int64_t>(a) * b / countDivisor_);
}

int CBlemishPixel1::Sort()
{
    // Largest box first, by height times width in 64 bits; the mask plays no part, and boxes of
    // equal area end up in no fixed order.
    std::sort(clusterDefects.Valid().begin(), clusterDefects.Valid().end(),
              [](const ClusterDefekt& x, const ClusterDefekt& y) {
                  return static_cast<std::int64_t>(x.height) * x.width > static_cast<std::int64_t>(y.height) * y.width;
              });
    clusterCount = clusterDefects.count;
    return CBlemishPixel::Sort();
}

int CBlemishPixel1::Reset()
{
    clusterCount = 0;
    clusterDefects.Reset();
    return CBlemishPixel::Reset();
}

int CBlemishPixel1::AddClusterDefektVektor(const ClusterDefektVektor* given)
{
    if (given == nullptr)
        return clusterCount;
    ClusterDefektVektormS mine(1);
    ClusterDefektVektormS theirs(1);
    mine.Create(clusterDefects);
    theirs.Create(*given);
    mine.Sum(theirs);
    return clusterCount = mine.Copy(clusterDefects);
}

int CBlemishPixel1::AddCBlemishPixel1(CBlemishPixel1* other)
{
    if (other != nullptr)
        AddClusterDefektVektor(&other->clusterDefects);
    return AddCBlemishPixel(other);
}

int CBlemishPixel2::Sort()
{
    SortByPosition(doubleColumnDefects, rows);
    doubleColumnCount = doubleColumnDefects.count;
    return CBlemishPixel1::Sort();
}

int CBlemishPixel2::Reset()
{
    doubleColumnCount = 0;
    doubleColumnDefects.count = 0;
    return CBlemishPixel1::Reset();
}

int CBlemishPixel2::GetMaxSendCount_Add(int a, int b)
{
    // A merge of level-2 maps runs this search, so the count is asked of it and not worked out
    // from the divisor.
    return BlemishClusterSuche4(CurrentMonitor()).GetMaxSendCount(a, b);
}

int CBlemishPixel2::AddDoppelSpaltenDefektVektor(const DoppelSpaltenDefektVektor* given)
{
    return doubleColumnCount =
               Merge<DoppelSpaltenDefektVektormS>(doubleColumnDefects, given, rows);
}

int CBlemishPixel2::AddCBlemishPixel2(CBlemishPixel2* other)
{
    return Redraw(other, false);
}

int CBlemishPixel2::AddCBlemishPixel2mitSpaKrl(CBlemishPixel2* other)
{
    return Redraw(other, true);
}

// Both maps are drawn before the search rebuilds this one, so that a map merges with itself.
int CBlemishPixel2::Redraw(CBlemishPixel2* other, bool joinColumns)
{
    if (other == nullptr || other->rows != rows || other->columns != columns)
        return -1;
    // The destructor clears the image on every way out, including the throw below and exceptions
    // from the search.
    struct Marks {
        CI2Matrix image;
        ~Marks() { image.Clear(); }
    } drawn;
    CI2Matrix& marks = drawn.image;
    const std::size_t pixels =
        static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(columns, 0));
    if (pixels > 0) {
        if (marks.Create(rows, columns) != 0)
            throw kAllocationFailed;
        // The drawing calls leave pixels without a defect as they are, so the background has to be
        // 0 beforehand.
        std::fill_n(marks.data, pixels, uint16_t{0});
    } else {
        marks.Init(rows, columns, nullptr);
    }
    // Every defect pixel marked 1; unmarked mask bytes leave the image as it is.
    ErzeugeBlemishMatrix(this, &marks, 1, 1, 1, 1, -1);
    ErzeugeBlemishMatrix(other, &marks, 1, 1, 1, 1, -1);
    // Joining comes after both drawings, so a gap between a run of this map and a run of the other
    // can be closed too.
    if (joinColumns)
        KorreliereBlemishSpalten(&marks, correlationLength);
    BlemishClusterSuche4(CurrentMonitor()).Erzeugen(&marks, this);
    return 1;
}
