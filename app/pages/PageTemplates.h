#pragma once

// A page's dialog template, built in code: its number, caption, size in dialog units and font.
struct PageTemplate {
    int id;
    const char* caption;
    int width;
    int height;
    const char* face;
    int pointSize;
};

// The template of a page id (0 Settings, 1 Exposure, 2 Color, 4 Tools, 5 Fluorescence,
// 6 Measure, 7 Timelapse, 8 focus stacking, 9 Text Stamp); null for any other id.
const PageTemplate* PageTemplateOf(int pageId);
