#pragma once

#include "app/shell/VykMsgTarget.h"

#include <string>
#include <vector>

// The owner of the shading reference dialog (the Tools page): its current lists of black (kind
// 0) and white (kind 1) reference file names, and the window that receives WM_NEW_DATA after a
// file was written or deleted and the dialog's closing message.
class ShadingOwnerIF {
public:
    virtual ~ShadingOwnerIF() = default;
    virtual const std::vector<std::string>& RefNames(int kind) const = 0;
    virtual VykMsgTarget ShadingOwnerWindow() const = 0;
};
