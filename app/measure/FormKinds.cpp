#include "app/measure/FormKinds.h"

#include "app/measure/Line.h"

#include <array>

namespace {

constexpr std::array kKinds{
    FormKind{Line::kTool, Line::kTypeName, &Line::CreateDrawn, &Line::CreateFromXml},
};

} // namespace

const FormKind* FormKindForTool(int tool)
{
    for (const FormKind& kind : kKinds)
        if (kind.tool == tool)
            return &kind;
    return nullptr;
}

const FormKind* FormKindForType(std::string_view typeName)
{
    for (const FormKind& kind : kKinds)
        if (typeName == kind.typeName)
            return &kind;
    return nullptr;
}
