#pragma once

#include "app/shell/StandInReceiver.h"

// The gallery pane of the image frame (target 3 of the hub). Stand-in until the real gallery code is built.
class CPicGalleryView : public StandInReceiver {
public:
    CPicGalleryView() : StandInReceiver("CPicGalleryView", true) {}
};
