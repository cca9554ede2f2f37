#include "app/measure/FormManager.h"

#include "app/shell/StandInRecord.h"

#include <string>

int FormManager::RenderToBitmap(FormManager* manager, VykImg*, int bitsPerChannel, bool option)
{
    RecordStandIn("FormManager::RenderToBitmap(" + std::to_string(bitsPerChannel) + "," + (option ? "1" : "0") + ")");
    return manager ? manager->renderAnswer : 0;
}
