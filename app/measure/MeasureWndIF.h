#pragma once

#include <span>
#include <string>

class Form;

// Told by the result list when it is shown or hidden and when the user selects a row.
class MeasureWndOutIF {
public:
    virtual ~MeasureWndOutIF() = default;
    virtual void OnShowList(bool visible) = 0;
    virtual void OnItemSelected(bool selected, Form* form) = 0;
};

// The result list: one row per form, keyed by id and form.
class MeasureWndIF {
public:
    virtual ~MeasureWndIF() = default;
    virtual void Show(bool visible) = 0;
    virtual bool IsVisible() = 0;
    virtual void AddItem(int id, Form* form, const std::string& displayName, int imageIndex, bool selected) = 0;
    virtual void DeleteAllItems() = 0;
    virtual void SetItemText(int id, Form* form, int column, const std::string& text) = 0;
    virtual void SetItemValues(int id, Form* form, std::span<const float> values) = 0;
    virtual void SetItemId(int id, Form* form) = 0;
    virtual void SelectItem(int id, Form* form, bool selected) = 0;
    virtual void SetOutIF(MeasureWndOutIF* out) = 0;
};
