#pragma once

#include "app/measure/CPropertyMeasure.h"
#include "app/pages/PropertyPages.h"
#include "app/shell/StandInReceiver.h"

// The control panel's property sheet ("Image Control") with one object of each page.
// Stand-in until the real property-page code is built.
class CPropertyFunc : public StandInReceiver {
public:
    CPropertyFunc() : StandInReceiver("CPropertyFunc", true) {}

    CPropertyCapture capturePage;
    CPropertyExposure exposurePage;
    CPropertyExtras toolsPage;
    CPropertyColor colorPage;
    CPropertyFluorescence fluorescencePage;
    CPropertyMeasure measurePage;
    CPropertyTimeLapse timeLapsePage;
    CPropertyDeptaris focusStackPage;
    CPropertyTextStamp textStampPage;
};
