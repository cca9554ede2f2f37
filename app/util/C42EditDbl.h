#pragma once

#include "app/util/NumericEditText.h"

#include <QLineEdit>

// An edit field for a double, shown with a precision that depends on its size; GetValue tells
// through `State` whether the typed text was a number in its shown form.
class C42EditDbl : public QLineEdit {
public:
    explicit C42EditDbl(QWidget* parent = nullptr) : QLineEdit(parent) {}

    void SetValue(double value);
    double GetValue();
    int State() const { return value_.state; }

private:
    EditDblValue value_;
};
