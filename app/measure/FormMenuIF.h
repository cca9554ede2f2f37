#pragma once

#include <map>

// The items of a context menu as the forms, the overlay and the page gray and check them
// before it is shown.
class FormMenuIF {
public:
    virtual ~FormMenuIF() = default;
    virtual void EnableItem(int id, bool enabled) = 0;
    virtual void CheckItem(int id, bool checked) = 0;
};

// The states set so far; items never set are enabled and unchecked.
class FormMenuStates : public FormMenuIF {
public:
    void EnableItem(int id, bool enabled) override { enabled_[id] = enabled; }
    void CheckItem(int id, bool checked) override { checked_[id] = checked; }
    bool IsEnabled(int id) const { return !enabled_.contains(id) || enabled_.at(id); }
    bool IsChecked(int id) const { return checked_.contains(id) && checked_.at(id); }

private:
    std::map<int, bool> enabled_;
    std::map<int, bool> checked_;
};
