/*
 * Writes a defect map to a tab-separated text file and reads it back; the level decides which
 * kinds of list take part. SaveText checks the counts against the lists, collects the whole text
 * in memory and hands it over in one go. LoadText takes the first line without "Log" as the
 * header, then lets one SectionReader pass over points, columns, rows, clusters and double columns
 * in that fixed order. The SectionReader holds one line read ahead, which each section inspects
 * and leaves for the next if it is not its own. The counts announced in the header are compared at
 * the end.
 */
#include "imaging/defects/DefektListeDatei.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "imaging/defects/CBlemishPixel.h"
#include "platform/files/ReplaceFile.h"

namespace {

// fgets with this buffer: a longer line comes in pieces of one less, each counting as a line.
constexpr std::size_t kLinePiece = 8191;
// A cluster box larger than this many pixels is refused when the header gives no image size.
constexpr std::int64_t kLargestUnsizedBox = std::int64_t{1} << 24;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The decimal integer at the start of text after blanks; false (value untouched) without one or
// outside 32 bits.
bool ReadInteger(std::string_view text, int& value)
{
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    // from_chars takes a minus but no plus, so a plus is skipped here, and only in front of a
    // digit: "+5" gives 5, while "+-5" stays unreadable instead of becoming -5.
    if (at + 1 < text.size() && text[at] == '+' && text[at + 1] >= '0' && text[at + 1] <= '9')
        ++at;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), parsed);
    if (error != std::errc())
        return false;
    value = parsed;
    return true;
}

int IntegerOr0(std::string_view text)
{
    int value = 0;
    ReadInteger(text, value);
    return value;
}

bool PlainName(const std::string& name)
{
    // The length 3 makes the zero byte part of the searched set; without it the view would end at
    // that byte, and a name with an embedded zero would pass only to be cut short by fopen.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                              std::string::npos;
}

// The folder, '/', the name; a back-slash in the folder counts as '/'. False for a name that is
// no plain name or a path the system cannot hold.
bool BuildPath(const std::string& folder, const std::string& name, std::string& path)
{
    if (!PlainName(name) || folder.find('\0') != std::string::npos)
        return false;
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    // Trailing slashes go so that one slash separates folder and name: "lists//" gives
    // "lists/name", and "/" shrinks to nothing and gives "/name".
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    path = dir + '/' + name;
    // The extra 1 leaves room for the "~" that SaveText appends for its second file name, both in
    // the path (along with the closing zero byte) and in the name itself.
    return path.size() + 1 < PATH_MAX && name.size() + 1 <= NAME_MAX;
}

class TextLines {
public:
    void Log() { bytes_ += "Log  \r\n"; }
    void Text(std::string_view text) { bytes_ += text; }
    void Number(int value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        bytes_.append(digits, end);
    }
    // marker, then " \t value" for each value, then the tail and the line end.
    void Record(std::string_view marker, std::initializer_list<int> values, std::string_view tail)
    {
        bytes_ += marker;
        for (int value : values) {
            bytes_ += " \t ";
            Number(value);
        }
        bytes_ += tail;
        bytes_ += "\r\n";
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// One box line, then one line per run of set mask pixels, in image coordinates with both ends
// included. With firstRow 4, firstColumn 10 and a first mask row of 0 1 1 0 1, the runs are 4, 11,
// 12 and 4, 14, 14. A cluster without a mask gets its box line only.
void WriteCluster(TextLines& out, const ClusterDefekt& c)
{
    out.Record("CDB", {c.firstColumn, c.firstRow, c.width, c.height}, "  ");
    if (c.mask) {
        for (int r = 0; r < c.height; ++r) {
            const unsigned char* row = c.mask.get() + static_cast<std::size_t>(r) * static_cast<std::size_t>(c.width);
            for (int first = 0; first < c.width;) {
                if (row[first] == 0) {
                    ++first;
                    continue;
                }
                int last = first;
                while (last + 1 < c.width && row[last + 1] != 0)
                    ++last;
                out.Record("CDZ", {c.firstRow + r, c.firstColumn + first, c.firstColumn + last}, "   ");
                first = last + 1;
            }
        }
    }
    out.Log();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    // The next line without its line end; false at the end of the file.
    bool Next(std::string& line)
    {
        line.clear();
        int c = 0;
        // The size is tested before getc, so a full piece does not swallow the first character of
        // the next one.
        while (line.size() < kLinePiece && (c = std::getc(file_)) != EOF) {
            line.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        if (line.empty())
            return false;
        if (line.back() == '\n') {
            line.pop_back();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
        }
        return true;
    }

private:
    std::FILE* file_;
};

bool Contains(const std::string& line, std::string_view marker) { return line.find(marker) != std::string::npos; }
// The word counts anywhere in a line, so the header line must not contain it, or LoadText would
// skip past the counts.
bool IsLog(const std::string& line) { return Contains(line, "Log"); }

// The integers behind the tabs of a record line, 0 where none can be read.
template <std::size_t N>
std::array<int, N> Fields(const std::string& line)
{
    std::array<int, N> fields{};
    const char* text = line.data();
    int length = static_cast<int>(line.size());
    // Each call moves text behind one tab: "SD \t 5 \t 0 \t 9" gives 5, 0 and 9, the marker being
    // what lies in front of the first tab.
    for (int& field : fields)
        GetNextInteger(text, length, "\t", field);
    return fields;
}

// What the header line says, with the values that stay when a label is missing. sized is cleared
// only by LabelledHeader, when one of the two image sizes has no label, and LoadText then returns
// -2.
struct Header {
    int points = 0, columns = 0, rows = 0, clusters = 0, doubleColumns = 0;
    int imageRows = 0, imageColumns = 0, correlationLength = 8;
    bool sized = true;
};

// Levels 0 and 1 take the integers behind the first colons by position.
Header PositionalHeader(const std::string& line, int level)
{
    std::vector<int> values;
    for (std::size_t at = line.find(':'); at != std::string::npos && values.size() < 6; at = line.find(':', at + 1))
        values.push_back(IntegerOr0(std::string_view(line).substr(at + 1)));
    values.resize(6, 0);
    Header h;
    h.points = values[0];
    h.columns = values[1];
    h.rows = values[2];
    // The fourth number is the image's row count at level 0 but the cluster count at level 1, so
    // the level asked for must be the one the file was written with.
    if (level == 0) {
        h.imageRows = values[3];
        h.imageColumns = values[4];
    } else {
        h.clusters = values[3];
        h.imageRows = values[4];
        h.imageColumns = values[5];
    }
    return h;
}

// Level 2 looks for its labels in order, each search starting behind the label found last.
Header LabelledHeader(const std::string& line)
{
    Header h;
    // The position moves only when a label is found, so a missing one keeps its default and does
    // not hinder the next. The order matters because "DoppelSpaltendefekte :" contains
    // "Spaltendefekte :", which is therefore looked for first.
    std::size_t from = 0;
    const auto take = [&](std::string_view label, int& value) {
        const std::size_t at = line.find(label, from);
        if (at == std::string::npos)
            return false;
        from = at + label.size();
        value = IntegerOr0(std::string_view(line).substr(from));
        return true;
    };
    take("Punktdefekte :", h.points);
    take("Spaltendefekte :", h.columns);
    take("Zeilendefekte :", h.rows);
    take("Clusterdefekte :", h.clusters);
    take("DoppelSpaltendefekte :", h.doubleColumns);
    // Both searches run before their results are combined; joined with && in one expression, a
    // missing row count would leave the column count unread.
    const bool rows = take("Zeilenanzahl :", h.imageRows);
    const bool columns = take("Spaltenanzahl :", h.imageColumns);
    take("Korrelationslaenge :", h.correlationLength);
    h.sized = rows && columns;
    return h;
}

// A box the reader takes: no negative size, within the image (or of bounded area when the
// header gave no size), so that a hostile file cannot drive a huge mask.
bool AcceptableBox(int height, int width, int imageRows, int imageColumns)
{
    if (height < 0 || width < 0)
        return false;
    if (imageRows > 0 && imageColumns > 0)
        return height <= imageRows && width <= imageColumns;
    // The product is formed in 64 bits, as two large ints would overflow before the comparison. A
    // box of 4096 x 4096 just passes, one column more does not.
    return static_cast<std::int64_t>(height) * width <= kLargestUnsizedBox;
}

// Turns a run in image coordinates into mask bytes, clipped to the box so that a run reaching
// beyond it does not write outside the mask. With firstColumn 10 and width 4 the run 8 to 11
// becomes 0 to 1; a run that misses the box or has its ends reversed sets nothing. The differences
// are taken in 64 bits because row, first and last can be any int.
void MarkRun(ClusterDefekt& c, int row, int first, int last)
{
    const std::int64_t r = static_cast<std::int64_t>(row) - c.firstRow;
    if (!c.mask || r < 0 || r >= c.height)
        return;
    const std::int64_t from = std::max<std::int64_t>(0, static_cast<std::int64_t>(first) - c.firstColumn);
    const std::int64_t to = std::min<std::int64_t>(c.width - 1, static_cast<std::int64_t>(last) - c.firstColumn);
    for (std::int64_t col = from; col <= to; ++col)
        c.mask[static_cast<std::size_t>(r * c.width + col)] = 1;
}

// Walks through the records with one line of lookahead: line_ holds the line not yet handled, and
// more_ tells whether there is one. Reader and line belong to LoadText and must outlive this
// object.
class SectionReader {
public:
    SectionReader(LineReader& in, std::string& line, bool more) : in_(in), line_(line), more_(more) {}

    // Skips log lines in front of the next section.
    void SkipLogs()
    {
        while (more_ && IsLog(line_))
            more_ = in_.Next(line_);
    }
    // Calls read for every line of the section, then skips the log lines behind it.
    template <class Read>
    void Section(std::string_view marker, Read read)
    {
        // A line without the marker ends the section and stays in line_ for the next, so an empty
        // section needs no special case. A line that no later section takes is never passed, and
        // the lists behind it stay empty.
        while (more_ && Contains(line_, marker)) {
            read(line_);
            more_ = in_.Next(line_);
        }
        SkipLogs();
    }
    bool At(std::string_view marker) const { return more_ && Contains(line_, marker); }
    const std::string& Line() const { return line_; }
    void Advance() { more_ = in_.Next(line_); }

private:
    LineReader& in_;
    std::string& line_;
    bool more_;
};

// Each box line, the run lines right behind it, then log lines.
void ReadClusters(SectionReader& sections, CBlemishPixel1& map)
{
    map.clusterDefects.Reset();
    while (sections.At("CDB")) {
        const auto [column, row, width, height] = Fields<4>(sections.Line());
        // A refused box is left out but its run lines are still consumed below, as otherwise they
        // would block everything behind them. LoadText then returns -3 if the header counted that
        // box.
        const bool kept = AcceptableBox(height, width, map.rows, map.columns);
        if (kept)
            map.clusterDefects.AddClusterDefekt(row, column, height, width, nullptr, 0);
        sections.Advance();
        while (sections.At("CDZ")) {
            const auto [r, first, last] = Fields<3>(sections.Line());
            // The runs belong to the box added last; without the test, those of a refused box
            // would mark the cluster before it.
            if (kept)
                MarkRun(map.clusterDefects[map.clusterDefects.count - 1], r, first, last);
            sections.Advance();
        }
        sections.SkipLogs();
    }
}

}  // namespace

int GetNextInteger(const char*& line, int& length, const char*, int& value)
{
    if (line == nullptr || length <= 0)
        return 1;
    const std::string_view text(line, static_cast<std::size_t>(length));
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        // Nothing is consumed without a tab, so a further call reads the same number again.
        ReadInteger(text, value);
        return 1;
    }
    ReadInteger(text.substr(tab + 1), value);
    line += tab + 1;
    length -= static_cast<int>(tab + 1);
    return 1;
}

namespace gravimund::defects {

std::string UtcTimeText(std::time_t time)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    // gmtime_r fails when the year does not fit an int; the text then shows the start of 1970
    // instead of reading an unset time.
    if (gmtime_r(&time, &t) == nullptr) {
        const std::time_t epoch = 0;
        gmtime_r(&epoch, &t);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    return text;
}

int SaveText(CBlemishPixel& map, int level, std::string fileName, std::string folder, std::time_t now)
{
    // The names are stored before anything is checked, so they stay in the map even when the call
    // returns -1.
    map.fileName = std::move(fileName);
    map.folder = std::move(folder);
    std::string path;
    if (!BuildPath(map.folder, map.fileName, path))
        return -1;
    auto* map1 = level >= 1 ? static_cast<CBlemishPixel1*>(&map) : nullptr;
    auto* map2 = level >= 2 ? static_cast<CBlemishPixel2*>(&map) : nullptr;
    // Counts set by hand beyond their lists would write records that are not there.
    if (!map.points.Holds(map.pointCount) || !map.columnDefects.Holds(map.columnCount) ||
        !map.rowDefects.Holds(map.rowCount) || (map1 && !map1->clusterDefects.Holds(map1->clusterCount)) ||
        (map2 && !map2->doubleColumnDefects.Holds(map2->doubleColumnCount)))
        return -1;

    TextLines out;
    out.Log();
    out.Text("Log \t Erzeugungszeit (GM) : ");
    out.Text(UtcTimeText(now));
    out.Text("\r\n");
    out.Log();
    out.Text("Anzahl ");
    const auto item = [&](std::string_view label, int value) {
        out.Text("\t ");
        out.Text(label);
        out.Text(" : ");
        out.Number(value);
    };
    // LoadText reads these numbers by position at levels 0 and 1 and by label and order at level
    // 2, so an item cannot be moved or renamed here alone.
    item("Punktdefekte", map.pointCount);
    item("Spaltendefekte", map.columnCount);
    item("Zeilendefekte", map.rowCount);
    if (map1)
        item("Clusterdefekte", map1->clusterCount);
    if (map2)
        item("DoppelSpaltendefekte", map2->doubleColumnCount);
    item("Zeilenanzahl", map.rows);
    item("Spaltenanzahl", map.columns);
    if (map2)
        item("Korrelationslaenge", map2->correlationLength);
    out.Text(" \r\n");
    out.Log();
    for (int i = 0; i < map.pointCount; ++i)
        out.Record("PD", {map.points[i].column, map.points[i].row}, " ");
    out.Log();
    for (int i = 0; i < map.columnCount; ++i) {
        const SpaltenDefekt& r = map.columnDefects[i];
        out.Record("SD", {r.column, r.firstRow, r.lastRow}, "  ");
    }
    out.Log();
    for (int i = 0; i < map.rowCount; ++i) {
        const ZeilenDefekt& r = map.rowDefects[i];
        out.Record("ZD", {r.row, r.firstColumn, r.lastColumn}, "  ");
    }
    out.Log();
    if (map1) {
        for (int i = 0; i < map1->clusterCount; ++i)
            WriteCluster(out, map1->clusterDefects[i]);
        out.Log();
    }
    if (map2) {
        for (int i = 0; i < map2->doubleColumnCount; ++i) {
            const DoppelSpaltenDefekt& r = map2->doubleColumnDefects[i];
            out.Record("DS", {r.column, r.firstRow, r.lastRow}, "  ");
        }
        out.Log();
    }
    return vyk::platform::replaceFile(path, path + "~", out.Bytes()) ? 0 : -1;
}

int LoadText(CBlemishPixel& map, int level, std::string fileName, std::string folder)
{
    map.fileName = std::move(fileName);
    map.folder = std::move(folder);
    std::string path;
    if (!BuildPath(map.folder, map.fileName, path))
        return -1;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return -1;
    auto* map1 = level >= 1 ? static_cast<CBlemishPixel1*>(&map) : nullptr;
    auto* map2 = level >= 2 ? static_cast<CBlemishPixel2*>(&map) : nullptr;
    // Level 0 instead clears its three lists by setting their counts to 0 ahead of each section.
    // This comes after the file is open, so a file that cannot be opened leaves the lists as they
    // were.
    if (map1)
        map.Reset();

    LineReader in(file.get());
    std::string line;
    do {
        if (!in.Next(line))
            return -2;
    } while (IsLog(line));
    const Header header = map2 ? LabelledHeader(line) : PositionalHeader(line, level);
    if (!header.sized)
        return -2;
    map.rows = header.imageRows;
    map.columns = header.imageColumns;
    if (map2)
        map2->correlationLength = header.correlationLength;

    SectionReader sections(in, line, in.Next(line));
    sections.SkipLogs();
    map.points.count = 0;
    sections.Section("PD", [&](const std::string& l) {
        const auto [column, row] = Fields<2>(l);
        map.points.AddPunktDefekt(row, column);
    });
    map.columnDefects.count = 0;
    sections.Section("SD", [&](const std::string& l) {
        const auto [column, first, last] = Fields<3>(l);
        map.columnDefects.AddSpaltenDefekt(column, first, last);
    });
    map.rowDefects.count = 0;
    sections.Section("ZD", [&](const std::string& l) {
        const auto [row, first, last] = Fields<3>(l);
        map.rowDefects.AddZeilenDefekt(row, first, last);
    });
    if (map1)
        ReadClusters(sections, *map1);
    if (map2) {
        map2->doubleColumnDefects.count = 0;
        sections.Section("DS", [&](const std::string& l) {
            const auto [column, first, last] = Fields<3>(l);
            map2->doubleColumnDefects.AddSpaltenDefekt(column, first, last);
        });
    }

    bool agreed = true;
    // The map's count becomes the number of records really read whether or not the header agrees,
    // so after -3 the map still holds what could be read, with counts that match its lists.
    const auto check = [&](int announced, int& count, int read) {
        agreed = agreed && announced == read;
        count = read;
    };
    check(header.points, map.pointCount, map.points.count);
    check(header.columns, map.columnCount, map.columnDefects.count);
    check(header.rows, map.rowCount, map.rowDefects.count);
    if (map1)
        check(header.clusters, map1->clusterCount, map1->clusterDefects.count);
    if (map2)
        check(header.doubleColumns, map2->doubleColumnCount, map2->doubleColumnDefects.count);
    return agreed ? 0 : -3;
}

}  // namespace gravimund::defects
