#pragma once

#include "app/shell/StandInReceiver.h"

// The gallery pane of the image frame (target 3 of the hub). Stand-in until the gallery issue.
class CPicGalleryView : public StandInReceiver {
public:
    CPicGalleryView() : StandInReceiver("CPicGalleryView", true) {}
};
