#include "app/shell/SplashScreen.h"

#include "app/shell/StandInRecord.h"

#include <string>

SplashScreen& SplashScreen::GetInstance()
{
    static SplashScreen splash;
    return splash;
}

bool SplashScreen::Show(int timeoutMs)
{
    RecordStandIn("SplashScreen::Show(" + std::to_string(timeoutMs) + ")");
    shown_ = timeoutMs != 0;
    return shown_;
}

void SplashScreen::Close()
{
    RecordStandIn("SplashScreen::Close");
    shown_ = false;
}
