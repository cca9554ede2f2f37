/*
 * Passes the field's text through value_, which formats doubles and parses them back.
 */
#include "app/util/C42EditDbl.h"

void C42EditDbl::SetValue(double value)
{
    value_.value = value;
    setText(QString::fromStdString(value_.Format()));
}

double C42EditDbl::GetValue()
{
    return value_.GetValue(text().toStdString());
}
