#pragma once

// The items of a context menu as the forms and the overlay gray and check them before it is
// shown.
class FormMenuIF {
public:
    virtual ~FormMenuIF() = default;
    virtual void EnableItem(int id, bool enabled) = 0;
    virtual void CheckItem(int id, bool checked) = 0;
};
