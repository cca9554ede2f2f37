/*
 * Stores each message in arrival order and answers 0; the base class is told whether a window
 * exists.
 */
#include "app/shell/StandInReceiver.h"

StandInReceiver::StandInReceiver(std::string name, bool windowExists) : name_(std::move(name))
{
    SetMsgWindow(windowExists);
}

intptr_t StandInReceiver::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    received.push_back({msg, wParam, lParam});
    return 0;
}
