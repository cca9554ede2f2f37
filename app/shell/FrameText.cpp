#include "app/shell/FrameText.h"

#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"

std::string FrameString(int id)
{
    std::string text;
    LoadRcString(id, nullptr, text);
    return text;
}

std::string SharedString(VykCmdProcIF* cmdProc, int id)
{
    std::string text;
    LoadRcString(id, cmdProc ? cmdProc->GetSharedResourceModule() : nullptr, text);
    return text;
}

void FrameLog(const std::string& text, int level, std::uint32_t detailBits)
{
    C42Log::GetInstance().Write(text, level, detailBits);
}
