#pragma once

#include "app/shell/CmdProcRecords.h"

#include <string>

class QPainter;
class VykImg;
class VykPreferences;

// The ten text stamps held by the command processor. Stand-in until the real property-page code is built:
// it keeps the values and records the calls that need the preference record or drawing.
class TextStampSet {
public:
    void StoreToPreferences(VykPreferences& preferences);
    void LoadFromPreferences(const VykPreferences& preferences);
    void Draw(QPainter* painter);
    int BurnIntoImage(VykImg* image, int bitsPerChannel);
    // The stamp font; without one "Arial" of 24 points at `dpi` dots per inch.
    VykLogFont GetLogFont(int dpi) const;

    std::string texts[10];
    bool on[10] = {};
    int positions[10] = {};
    unsigned color = 0;
    int shown = 0;
    int burnAnswer = 0;
    bool hasFont = false;
    VykLogFont font;
};
