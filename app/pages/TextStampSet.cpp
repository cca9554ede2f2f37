#include "app/pages/TextStampSet.h"

#include "app/shell/StandInRecord.h"

#include <string>

void TextStampSet::StoreToPreferences(VykPreferences&)
{
    RecordStandIn("TextStampSet::StoreToPreferences");
}

void TextStampSet::LoadFromPreferences(const VykPreferences&)
{
    RecordStandIn("TextStampSet::LoadFromPreferences");
}

void TextStampSet::Draw(QPainter*)
{
    RecordStandIn("TextStampSet::Draw");
}

int TextStampSet::BurnIntoImage(VykImg*, int bitsPerChannel)
{
    RecordStandIn("TextStampSet::BurnIntoImage(" + std::to_string(bitsPerChannel) + ")");
    return burnAnswer;
}

VykLogFont TextStampSet::GetLogFont(int dpi) const
{
    if (hasFont)
        return font;
    VykLogFont arial;
    arial.faceName = "Arial";
    // -MulDiv(24, dpi, 72): rounded to the nearest.
    arial.height = -static_cast<int>((24LL * dpi + 36) / 72);
    return arial;
}
