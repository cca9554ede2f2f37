/*
 * Keeps the result list as text cells and builds its header and clipboard texts without touching a
 * window. Rows are appended and later addressed by form: the setters hand their start index to
 * FindRow and do nothing when it answers -1. Columns 0 and 1 hold id and name; pair k has its
 * parameter name in column 2k and its value in 2k + 1.
 */
#include "app/measure/MeasureTable.h"

#include "app/measure/CLocaleFormat.h"
#include "app/util/StringLookup.h"

#include <algorithm>

namespace {

constexpr int kIdString = 430;
constexpr int kTypeString = 431;
constexpr int kParamString = 432;
constexpr int kValueString = 433;

// Fills the "%d" of a header text.
std::string WithNumber(const std::string& format, int number)
{
    // Only the first "%d" is replaced, so "Param. %d" with 2 gives "Param. 2"; a text without one
    // comes back unchanged.
    const std::size_t at = format.find("%d");
    return at == std::string::npos ? format : format.substr(0, at) + FormatC("%d", number) + format.substr(at + 2);
}

} // namespace

std::array<std::string, MeasureTable::kColumns> MeasureTable::HeaderTexts()
{
    std::array<std::string, kColumns> header;
    header[0] = LoadAppString(kIdString);
    header[1] = LoadAppString(kTypeString);
    for (int k = 1; k <= 4; ++k) {
        header[static_cast<std::size_t>(2 * k)] = WithNumber(LoadAppString(kParamString), k);
        header[static_cast<std::size_t>(2 * k + 1)] = WithNumber(LoadAppString(kValueString), k);
    }
    return header;
}

// The start is exclusive and capped at the row count: with 5 rows, start 3 looks at indexes 2, 1
// and 0. A start of 0 or less finds nothing.
int MeasureTable::FindRow(int start, const Form* form) const
{
    for (int i = std::min(start, static_cast<int>(rows_.size())) - 1; i >= 0; --i)
        if (rows_[static_cast<std::size_t>(i)].form == form)
            return i;
    return -1;
}

void MeasureTable::AddItem(int id, Form* form, const std::string& displayName, int imageIndex, bool selected)
{
    Row row;
    row.cells[0] = FormatC("%d", id);
    row.cells[1] = displayName;
    row.form = form;
    row.imageIndex = imageIndex;
    row.selected = selected;
    rows_.push_back(std::move(row));
}

void MeasureTable::SetItemText(int start, Form* form, int pair, const std::string& text)
{
    const int row = FindRow(start, form);
    if (row >= 0 && pair >= 1 && pair <= 4)
        rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(2 * pair)] = text;
}

void MeasureTable::SetItemValues(int start, Form* form, std::span<const float> values)
{
    const int row = FindRow(start, form);
    if (row < 0)
        return;
    // Value i goes into column 3 + 2i, so the first four fill columns 3, 5, 7 and 9; a fifth would
    // need column 11 and is dropped.
    for (std::size_t i = 0; i < values.size() && 3 + 2 * i < kColumns; ++i)
        rows_[static_cast<std::size_t>(row)].cells[3 + 2 * i] = FormatC("%G", static_cast<double>(values[i]));
}

// The new id is also the search start, so the row is found only at an index below it.
void MeasureTable::SetItemId(int id, Form* form)
{
    const int row = FindRow(id, form);
    if (row >= 0)
        rows_[static_cast<std::size_t>(row)].cells[0] = FormatC("%d", id);
}

void MeasureTable::SelectItem(int start, Form* form, bool selected)
{
    const int row = FindRow(start, form);
    if (row >= 0)
        rows_[static_cast<std::size_t>(row)].selected = selected;
}

std::string MeasureTable::ClipboardText(const std::vector<std::string>& header,
                                        const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const std::string& cell : header)
        text += cell + '\t';
    text += "\r\n";
    for (const std::vector<std::string>& row : rows) {
        // The header sets the column count: shorter rows are padded with empty cells, longer ones
        // are cut.
        for (std::size_t column = 0; column < header.size(); ++column)
            text += (column < row.size() ? row[column] : std::string()) + '\t';
        text += "\r\n";
    }
    return text;
}

std::string MeasureTable::ClipboardText() const
{
    const std::array<std::string, kColumns> header = HeaderTexts();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(rows_.size());
    for (const Row& row : rows_)
        rows.emplace_back(row.cells.begin(), row.cells.end());
    return ClipboardText({header.begin(), header.end()}, rows);
}
