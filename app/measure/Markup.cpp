/*
 * Gives annotations number 0 and their category, and looks the unit name up in the manager when
 * asked.
 */
#include "app/measure/Markup.h"

#include "app/measure/FormManager.h"

namespace {

constexpr int kNoNumber = 0;

} // namespace

Markup::Markup(FormManager& manager, int category)
    : FormEx(&manager, &manager.ParamInfo(), kNoNumber), manager_(manager)
{
    category_ = category;
}

std::string Markup::GetUnitName()
{
    return UnitNameOf(manager_.ParamInfo());
}
