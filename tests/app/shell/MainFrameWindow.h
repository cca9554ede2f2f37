#pragma once

#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrame.h"

#include <memory>

// The real main frame over `cmdProc` in frame mode 1, made from its template (not shown yet);
// null when it cannot be made.
inline std::unique_ptr<VykFrame> MakeMainFrame(VykCmdProc& cmdProc)
{
    auto frame = std::make_unique<VykFrame>();
    frame->SetFrameMode(1);
    frame->SetCmdProc(&cmdProc);
    cmdProc.SetMainFrame(frame.get());
    if (!frame->LoadFrame(228))
        return nullptr;
    return frame;
}
