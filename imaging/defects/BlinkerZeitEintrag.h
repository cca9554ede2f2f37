#pragma once
// A numbered timing entry of the flickering-pixel searches, its text formatted from the given
// format (truncated to the table's name length).
#include <cstdio>

#include "imaging/base/CTimeTable.h"

namespace gravimund::defects {

template <class... Args>
void ZeitEintragFormat(CTimeTable& table, int step, const char* format, Args... args)
{
    char text[CTimeTable::kNameLength];
    std::snprintf(text, sizeof text, format, args...);
    table.AddEintrag(step, text);
}

}  // namespace gravimund::defects
