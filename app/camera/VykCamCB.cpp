// The callback that needs no window system: the connect callback's box goes through the
// prompt seam, which the shell points at the GUI thread.
#include "app/camera/VykCamCB.h"

#include "app/util/UserPrompt.h"

#include <cstdio>

int32_t VykCamCB::callback_open(int32_t value1, intptr_t value2, int32_t)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%ld\t%p", long(value1), reinterpret_cast<void*>(value2));
    ShowPrompt({text, PromptButtons::Ok, PromptIcon::None, false});
    return 0;
}
