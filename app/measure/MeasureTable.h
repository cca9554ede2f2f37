#pragma once

#include "app/measure/MeasureWndIF.h"

#include <array>
#include <string>
#include <vector>

// The rows of the result list without its window: ten columns (number, kind, four pairs of
// parameter name and value), one row per form. Rows are found from a start index downwards,
// so the row the overlay expects is looked at first. A window shows the rows and reports the
// user's selections; the table itself reports nothing back.
class MeasureTable {
public:
    static constexpr int kColumns = 10;
    struct Row {
        std::array<std::string, kColumns> cells;
        Form* form = nullptr;
        int imageIndex = -1;
        bool selected = false;
    };

    // The header texts "ID", "Type", "Param. %d" and "Value %d" of the string table.
    static std::array<std::string, kColumns> HeaderTexts();

    void AddItem(int id, Form* form, const std::string& displayName, int imageIndex, bool selected);
    void DeleteAllItems() { rows_.clear(); }
    // Column pair k (1..4): the parameter name goes into column 2k.
    void SetItemText(int start, Form* form, int pair, const std::string& text);
    void SetItemValues(int start, Form* form, std::span<const float> values);
    void SetItemId(int id, Form* form);
    void SelectItem(int start, Form* form, bool selected);

    const std::vector<Row>& Rows() const { return rows_; }
    // The row of `form` searched from start - 1 down to 0; -1 when none.
    int FindRow(int start, const Form* form) const;

    // The table as the clipboard gets it: every cell, header cells too, followed by a tab, each
    // line ended by CR LF.
    static std::string ClipboardText(const std::vector<std::string>& header,
                                     const std::vector<std::vector<std::string>>& rows);
    std::string ClipboardText() const;

private:
    std::vector<Row> rows_;
};
