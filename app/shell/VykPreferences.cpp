#include "app/shell/VykPreferences.h"

#include "app/shell/StandInRecord.h"

bool VykPreferences::Save(const std::string& path)
{
    RecordStandIn("VykPreferences::Save(" + path + ")");
    return true;
}

bool VykPreferences::Load(const std::string& path)
{
    RecordStandIn("VykPreferences::Load(" + path + ")");
    return true;
}
