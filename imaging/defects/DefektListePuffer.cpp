/*
 * Packs a defect map into 16-bit words and unpacks it again, behind a header of 16 words.
 * WriteWords tests that the record values fit their words, computes the length needed and only
 * then writes points, columns, double columns, rows and lastly each cluster's box followed at once
 * by its mask bits. ReadWords gets the counts from ReadHeader, reads in the same order and fills
 * lists of its own; the map changes only after the last word has been read. MaskWords gives both
 * directions the same mask lengths.
 */
#include "imaging/defects/DefektListePuffer.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <climits>
#include <span>
#include <vector>

#include "imaging/base/EndianConvertierung.h"
#include "imaging/defects/CBlemishPixel.h"
#include "imaging/defects/ClusterMaske.h"

namespace {

constexpr int kHeaderWords = 16;
constexpr int kCorrelationLength = 8;

bool Fits16(std::int64_t value) { return value >= 0 && value <= 0xFFFF; }

// Words for a mask of one bit per pixel, rounded up: 3 x 7 pixels are 21 bits and take (21 + 15) /
// 16 = 2 words. Rows follow each other without padding, so a word can hold the end of one row and
// the start of the next.
std::int64_t MaskWords(int height, int width)
{
    if (height <= 0 || width <= 0)
        return 0;
    return (static_cast<std::int64_t>(height) * width + 15) / 16;
}

// The low byte holds K and the high byte its complement to 255, which ReadHeader uses as a check:
// 8 gives 0xF708, whose bytes 8 and 247 add up to 255. A K above 255 is stored as 255 and passes
// the same check. K must not be negative, which Writable ensures.
unsigned short CorrelationWord(int K)
{
    return K <= 255 ? static_cast<unsigned short>(K | ((255 - K) << 8)) : 255;
}

// The lists of a map of some level, with the counts that say how many records count.
struct Lists {
    const CBlemishPixel& map;
    const CBlemishPixel1* map1;
    const CBlemishPixel2* map2;

    int Clusters() const { return map1 ? map1->clusterCount : 0; }
    int DoubleColumns() const { return map2 ? map2->doubleColumnCount : 0; }
};

template <class Vector>
bool CountFits(int count, const Vector& list)
{
    return Fits16(count) && list.Holds(count);
}

// Everything the buffer holds must fit its 16-bit words, or the buffer would not match the
// records; a count beyond its list would write records that are not there.
bool Writable(const Lists& l)
{
    const CBlemishPixel& m = l.map;
    // The counts come first because the loops below index and cut the lists by them.
    if (!CountFits(m.pointCount, m.points) || !CountFits(m.columnCount, m.columnDefects) ||
        !CountFits(m.rowCount, m.rowDefects) || !Fits16(m.rows) || !Fits16(m.columns))
        return false;
    if (l.map1 && !CountFits(l.map1->clusterCount, l.map1->clusterDefects))
        return false;
    if (l.map2 && (!CountFits(l.map2->doubleColumnCount, l.map2->doubleColumnDefects) ||
                   l.map2->correlationLength < 0))
        return false;
    const auto runs = [](const auto& list, int count, auto fields) {
        for (int i = 0; i < count; ++i) {
            for (int v : fields(list.Valid()[static_cast<std::size_t>(i)]))
                if (!Fits16(v))
                    return false;
        }
        return true;
    };
    using Three = std::array<int, 3>;
    if (!runs(m.points, m.pointCount, [](const PunktDefekt& p) { return Three{p.row, p.column, 0}; }) ||
        !runs(m.columnDefects, m.columnCount,
              [](const SpaltenDefekt& r) { return Three{r.column, r.firstRow, r.lastRow}; }) ||
        !runs(m.rowDefects, m.rowCount, [](const ZeilenDefekt& r) { return Three{r.row, r.firstColumn, r.lastColumn}; }))
        return false;
    if (l.map2 && !runs(l.map2->doubleColumnDefects, l.map2->doubleColumnCount,
                        [](const DoppelSpaltenDefekt& r) { return Three{r.column, r.firstRow, r.lastRow}; }))
        return false;
    if (l.map1) {
        for (const ClusterDefekt& c : l.map1->clusterDefects.Valid().first(static_cast<std::size_t>(l.Clusters()))) {
            if (!Fits16(c.firstRow) || !Fits16(c.firstColumn) || !Fits16(c.height) || !Fits16(c.width))
                return false;
        }
    }
    return true;
}

std::int64_t TotalMaskWords(const Lists& l)
{
    std::int64_t words = 0;
    if (l.map1) {
        for (const ClusterDefekt& c : l.map1->clusterDefects.Valid().first(static_cast<std::size_t>(l.Clusters())))
            words += MaskWords(c.height, c.width);
    }
    return words;
}

// The header, the records and the mask words.
std::int64_t NeededWords(int points, int columns, int rows, int doubleColumns, int clusters, std::int64_t maskWords)
{
    // Two words per point, three per run record, four per cluster box. With 2 points, 1 column and
    // one 3 x 7 cluster that is 16 + 4 + 3 + 4 + 2 = 29. The sum is kept in 64 bits so that large
    // masks do not overflow it; WriteWords then limits it to an int.
    return kHeaderWords + 2 * std::int64_t{points} + 3 * (std::int64_t{columns} + rows + doubleColumns) +
           4 * std::int64_t{clusters} + maskWords;
}

class WordWriter {
public:
    explicit WordWriter(unsigned short* words) : words_(words) {}
    void Put(int value) { words_[at_++] = static_cast<unsigned short>(value & 0xFFFF); }
    void Mask(const ClusterDefekt& c)
    {
        // For 21 pixels the second word takes the last 5 and its upper bits stay 0. A box without
        // a mask still writes its words, all 0, because the reader works out their number from the
        // box size alone.
        const std::int64_t bytes = MaskWords(c.height, c.width) == 0 ? 0 : std::int64_t{c.height} * c.width;
        for (std::int64_t k = 0; k < bytes; k += 16) {
            const int n = static_cast<int>(std::min<std::int64_t>(16, bytes - k));
            unsigned short word = 0;
            if (c.mask)
                ConvertNcharTo1short(word, c.mask.get() + k, n);
            words_[at_++] = word;
        }
    }

private:
    unsigned short* words_;
    std::size_t at_ = kHeaderWords;
};

// Reads words from a span, refusing to read beyond it.
class WordReader {
public:
    explicit WordReader(std::span<const unsigned short> words) : words_(words) {}
    // at_ starts at 16 and ReadWords refuses shorter buffers, so the subtraction cannot wrap
    // around. Take and TakeSpan do not check for themselves: Has must have been asked for the same
    // words first.
    bool Has(std::int64_t n) const { return n >= 0 && static_cast<std::int64_t>(words_.size() - at_) >= n; }
    int Take() { return words_[at_++]; }
    std::span<const unsigned short> TakeSpan(std::size_t n)
    {
        const auto part = words_.subspan(at_, n);
        at_ += n;
        return part;
    }

private:
    std::span<const unsigned short> words_;
    std::size_t at_ = kHeaderWords;
};

struct Counts {
    int points = 0, columns = 0, rows = 0, clusters = 0, doubleColumns = 0;
    int imageRows = 0, imageColumns = 0, correlationLength = kCorrelationLength;
};

// The header of a buffer as a reader of the given level takes it; false for a version or level
// it does not accept.
bool ReadHeader(std::span<const unsigned short> w, int reader, const CBlemishPixel& map, Counts& c)
{
    const int version = w[0];
    const int level = w[1];
    // A reader takes its own level and those below it, the reader for level 2 also level 3.
    if (version > 1 || (reader == 0 && level != 0) || (reader == 1 && level > 1) || level > 3)
        return false;
    if (reader == 2 && version == 0) {
        // The header's counts are not used here: the map's present counts say how the buffer is
        // divided, so the map must already match it. They may be negative, which ReadWords tests
        // afterwards.
        const auto& m2 = static_cast<const CBlemishPixel2&>(map);
        c = {m2.pointCount, m2.columnCount, m2.rowCount, m2.clusterCount, m2.doubleColumnCount, m2.rows, m2.columns,
             kCorrelationLength};
        return true;
    }
    c.points = w[4];
    c.columns = w[5];
    if (level == 0) {
        c.rows = w[6];
        c.imageRows = w[7];
        c.imageColumns = w[8];
    } else if (level == 1) {
        c.rows = w[6];
        c.clusters = w[7];
        c.imageRows = w[9];
        c.imageColumns = w[10];
    } else {
        // From level 2 on, double columns come ahead of rows, in the header as among the records.
        // The word passed over between clusters and image rows is the mask total, which the boxes
        // give anyway.
        c.doubleColumns = w[6];
        c.rows = w[7];
        c.clusters = w[8];
        c.imageRows = w[10];
        c.imageColumns = w[11];
        const int low = w[12] & 0xFF, high = w[12] >> 8;
        // At level 2 the low byte counts only if both bytes add up to 255: 0xF50A gives 10, while
        // a word of 0 leaves the default 8.
        if (level == 3 || low + high == 255)
            c.correlationLength = low;
    }
    return true;
}

}  // namespace

int ConvertNcharTo1short(unsigned short& word, const unsigned char* bytes, int n)
{
    if (n < 1 || n > 16 || bytes == nullptr)
        return -1;
    // Byte i sets bit i, whatever its non-zero value: 1, 0, 5 become binary 101. word is written
    // only once the arguments are accepted.
    unsigned short packed = 0;
    for (int i = 0; i < n; ++i) {
        if (bytes[i] != 0)
            packed = static_cast<unsigned short>(packed | (1U << i));
    }
    word = packed;
    return n;
}

int Convert1shortToNchar(unsigned short word, unsigned char* bytes, int n)
{
    if (n < 1 || n > 16 || bytes == nullptr)
        return -1;
    for (int i = 0; i < n; ++i)
        bytes[i] = (word >> i) & 1U;
    return n;
}

namespace gravimund::defects {

int WriteWords(const CBlemishPixel& map, int level, int length, unsigned short* buffer, std::uint32_t now)
{
    const Lists l{map, level >= 1 ? static_cast<const CBlemishPixel1*>(&map) : nullptr,
                  level >= 2 ? static_cast<const CBlemishPixel2*>(&map) : nullptr};
    if (!Writable(l))
        return -1;
    const std::int64_t maskWords = TotalMaskWords(l);
    const std::int64_t needed =
        NeededWords(map.pointCount, map.columnCount, map.rowCount, l.DoubleColumns(), l.Clusters(), maskWords);
    if (needed > INT_MAX)
        return -1;
    // A short buffer is answered with the negative length needed before buffer is looked at, so a
    // call with length 0 and a null buffer asks for the size. The header alone takes 16 words, so
    // this result cannot be mistaken for -1.
    if (length < needed)
        return static_cast<int>(-needed);
    if (buffer == nullptr)
        return -1;

    buffer[0] = 1;
    buffer[1] = static_cast<unsigned short>(level);
    buffer[2] = static_cast<unsigned short>(now & 0xFFFF);
    buffer[3] = static_cast<unsigned short>(now >> 16);
    // Each value keeps its low 16 bits. Only the mask total can exceed them, and the reader does
    // not rely on it.
    const auto header = [&](std::initializer_list<std::int64_t> values) {
        int at = 4;
        for (std::int64_t v : values)
            buffer[at++] = static_cast<unsigned short>(v & 0xFFFF);
    };
    if (level == 0)
        header({map.pointCount, map.columnCount, map.rowCount, map.rows, map.columns});
    else if (level == 1)
        header({map.pointCount, map.columnCount, map.rowCount, l.Clusters(), maskWords, map.rows, map.columns});
    else
        header({map.pointCount, map.columnCount, l.DoubleColumns(), map.rowCount, l.Clusters(), maskWords, map.rows,
                map.columns, CorrelationWord(l.map2->correlationLength)});

    WordWriter out(buffer);
    for (const PunktDefekt& p : map.points.Valid().first(static_cast<std::size_t>(map.pointCount))) {
        out.Put(p.column);
        out.Put(p.row);
    }
    const auto runs = [&](const auto& list, int count) {
        for (const auto& r : list.Valid().first(static_cast<std::size_t>(count))) {
            // Chosen at compile time by whether the record has a member row; both branches write
            // the line's index first and then its two ends.
            if constexpr (requires { r.row; }) {
                out.Put(r.row);
                out.Put(r.firstColumn);
                out.Put(r.lastColumn);
            } else {
                out.Put(r.column);
                out.Put(r.firstRow);
                out.Put(r.lastRow);
            }
        }
    };
    runs(map.columnDefects, map.columnCount);
    if (l.map2)
        runs(l.map2->doubleColumnDefects, l.DoubleColumns());
    runs(map.rowDefects, map.rowCount);
    if (l.map1) {
        for (const ClusterDefekt& c : l.map1->clusterDefects.Valid().first(static_cast<std::size_t>(l.Clusters()))) {
            out.Put(c.firstColumn);
            out.Put(c.firstRow);
            out.Put(c.width);
            out.Put(c.height);
            out.Mask(c);
        }
    }
    return static_cast<int>(needed);
}

int ReadWords(CBlemishPixel& map, int level, int length, const unsigned short* buffer)
{
    if (buffer == nullptr || length < kHeaderWords)
        return -1;
    std::span<const unsigned short> words(buffer, static_cast<std::size_t>(length));
    // A buffer of the other byte order is read through a swapped copy: the caller's words may be
    // camera data that others read at the same time.
    std::vector<unsigned short> swapped;
    // Version 1 in the other byte order reads as 256. swapped must live to the end of the function
    // because words then points into it. Levels 0 and 1 do not swap and refuse such a buffer by
    // its version.
    if (level == 2 && words[0] >= 256) {
        swapped.assign(words.begin(), words.end());
        EndianConvertierungShortVektor(length, swapped.data());
        words = swapped;
    }
    Counts c;
    if (!ReadHeader(words, level, map, c))
        return -1;
    if (c.points < 0 || c.columns < 0 || c.rows < 0 || c.clusters < 0 || c.doubleColumns < 0)
        return -1;
    WordReader in(words);
    // Covers the fixed parts only, with four words per cluster and no masks, so the loops up to
    // the rows can take words unchecked. A mask's length is known only once its box is read, so
    // the cluster loop asks again.
    if (!in.Has(NeededWords(c.points, c.columns, c.rows, c.doubleColumns, c.clusters, 0) - kHeaderWords))
        return -1;

    PunktDefektVektor points(map.points.capacity);
    SpaltenDefektVektor columns(map.columnDefects.capacity);
    ZeilenDefektVektor rows(map.rowDefects.capacity);
    DoppelSpaltenDefektVektor doubleColumns(level == 2 ? static_cast<CBlemishPixel2&>(map).doubleColumnDefects.capacity
                                                       : 1);
    ClusterDefektVektor clusters(level >= 1 ? static_cast<CBlemishPixel1&>(map).clusterDefects.capacity : 1);
    for (int i = 0; i < c.points; ++i) {
        // The column is taken in a statement of its own because the order in which a call's
        // arguments are evaluated is not fixed; two Take calls in one argument list could swap row
        // and column.
        const int column = in.Take();
        points.AddPunktDefekt(in.Take(), column);
    }
    const auto runs = [&](auto& list, int count) {
        for (int i = 0; i < count; ++i) {
            const int a = in.Take(), b = in.Take();
            if constexpr (requires { list.AddZeilenDefekt(0, 0, 0); })
                list.AddZeilenDefekt(a, b, in.Take());
            else
                list.AddSpaltenDefekt(a, b, in.Take());
        }
    };
    runs(columns, c.columns);
    runs(doubleColumns, c.doubleColumns);
    runs(rows, c.rows);
    for (int i = 0; i < c.clusters; ++i) {
        if (!in.Has(4))
            return -1;
        ClusterDefekt cluster;
        cluster.firstColumn = in.Take();
        cluster.firstRow = in.Take();
        cluster.width = in.Take();
        cluster.height = in.Take();
        const std::int64_t maskWords = MaskWords(cluster.height, cluster.width);
        if (!in.Has(maskWords))
            return -1;
        cluster.mask = NewMask(cluster.height, cluster.width, 0);
        const std::int64_t bytes = maskWords == 0 ? 0 : std::int64_t{cluster.height} * cluster.width;
        std::int64_t k = 0;
        for (unsigned short word : in.TakeSpan(static_cast<std::size_t>(maskWords))) {
            // The last word may cover fewer than 16 pixels; the minimum keeps the unpacking within
            // the mask.
            Convert1shortToNchar(word, cluster.mask.get() + k, static_cast<int>(std::min<std::int64_t>(16, bytes - k)));
            k += 16;
        }
        clusters.Append(std::move(cluster));
    }

    // Nothing above has touched the map, so each -1 leaves it as it was. The counts are taken from
    // the lists after the move, so that they agree with what the map now holds.
    map.rows = c.imageRows;
    map.columns = c.imageColumns;
    map.points = std::move(points);
    map.columnDefects = std::move(columns);
    map.rowDefects = std::move(rows);
    map.pointCount = map.points.count;
    map.columnCount = map.columnDefects.count;
    map.rowCount = map.rowDefects.count;
    if (level >= 1) {
        auto& m1 = static_cast<CBlemishPixel1&>(map);
        m1.clusterDefects = std::move(clusters);
        m1.clusterCount = m1.clusterDefects.count;
    }
    if (level == 2) {
        auto& m2 = static_cast<CBlemishPixel2&>(map);
        m2.doubleColumnDefects = std::move(doubleColumns);
        m2.doubleColumnCount = m2.doubleColumnDefects.count;
        m2.correlationLength = c.correlationLength;
    }
    return 0;
}

}  // namespace gravimund::defects
