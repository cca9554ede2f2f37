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
