#include "app/shell/VykMsgHandlerIF.h"

VykMsgHandlerIF::VykMsgHandlerIF() : window_(std::make_shared<std::atomic<bool>>(true)) {}

VykMsgHandlerIF::~VykMsgHandlerIF()
{
    SetMsgWindow(false);
}
