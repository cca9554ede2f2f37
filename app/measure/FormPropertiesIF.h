#pragma once

#include "app/measure/DrawingStyleIF.h"

// What the property dialogs change on a form or on a whole selection, after the style.
class FormPropertiesIF : public DrawingStyleIF {
public:
    virtual int GetLiveParam() = 0;
    virtual void SetLiveParam(int param) = 0;
    virtual int GetId() = 0;
    virtual int GetDialogId() = 0;
    // The extra interface with that id, or none.
    virtual void* QueryInterface(int id) = 0;
};
