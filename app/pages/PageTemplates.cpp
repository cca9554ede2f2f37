#include "app/pages/PageTemplates.h"

namespace {

// Every page's template has the same size and font; the sheet takes its font from the first.
constexpr const char* kFace = "Sans Serif";
constexpr int kPointSize = 8;

const PageTemplate kTemplates[] = {
    {104, "Settings", 175, 260, kFace, kPointSize},   {103, "Exposure", 175, 260, kFace, kPointSize},
    {105, "Color", 175, 260, kFace, kPointSize},      {0, "", 0, 0, kFace, kPointSize},
    {106, "Tools", 175, 260, kFace, kPointSize},      {110, "Fluorescence", 175, 260, kFace, kPointSize},
    {108, "Measure", 175, 260, kFace, kPointSize},    {109, "Timelapse", 175, 260, kFace, kPointSize},
    {112, "Deptaris", 175, 260, kFace, kPointSize},   {111, "Text Stamp", 175, 260, kFace, kPointSize},
};

} // namespace

const PageTemplate* PageTemplateOf(int pageId)
{
    if (pageId < 0 || pageId > 9 || pageId == 3)
        return nullptr;
    return &kTemplates[pageId];
}

