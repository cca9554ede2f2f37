/*
 * Builds the implementation's helpers, releases them in a set order and answers the version
 * queries. The searches, sigma filters and colour smoothers wired here share one monitor, so an
 * abort has the same code in all of them.
 */
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

#include "imaging/facade/ZaleqResults.h"

ZaleqInterpolationsInterface1::ZaleqInterpolationsInterface1()
    : collectingTable(std::make_unique<CTimeTable>()),
      stepTable(std::make_unique<CTimeTable>()),
      defaultTable(std::make_unique<CTimeTable>())
{
    // Pointers to monitor are handed out in the body, once all members exist; it is declared after
    // the objects that receive it.
    monitor.abortCode = gravimund::kAborted;
    clusterSuche3 = std::make_unique<BlemishClusterSuche3>(&monitor);
    clusterSuche4 = std::make_unique<BlemishClusterSuche4>(&monitor);
    clusterSuche5 = std::make_unique<BlemishClusterSuche5>(&monitor);
    spaltenSuche1 = std::make_unique<BlemishSpaltenSuche1>(&monitor);
    spaltenSuche2 = std::make_unique<BlemishSpaltenSuche2>(&monitor);
    blinkerKernParameter = std::make_unique<BlinkerKernParameter>(14);
    sigmaMoireFilter003.SetAblaufUeberwachung(&monitor);
    sigmaMoireFilter004.SetAblaufUeberwachung(&monitor);
    farbGlaettung001.SetAblaufUeberwachung(&monitor);
    farbGlaettung002.SetAblaufUeberwachung(&monitor);
    FillParameterDefaults();
}

// The owned objects go first, then the planes' buffers, then the members in reverse order.
ZaleqInterpolationsInterface1::~ZaleqInterpolationsInterface1()
{
    // Resetting in the body matters for the searches: monitor, the last data member, would
    // otherwise be destroyed before the objects given its address.
    toneMapping.reset();
    object000.reset();
    objectD.reset();
    clusterSuche3.reset();
    clusterSuche4.reset();
    clusterSuche5.reset();
    spaltenSuche1.reset();
    spaltenSuche2.reset();
    blinkerKernParameter.reset();
    workPlane1.Clear();
    collectingTable.reset();
    stepTable.reset();
    defaultTable.reset();
    dynamikanpassung.reset();
    ClearArbeitsMatrizen();
}

int ZaleqInterpolationsInterface1::GetVersion(int& major, int& minor, int& build, int& revision)
{
    major = 2;
    minor = 70;
    build = 34;
    revision = 1;
    return 0;
}

int ZaleqInterpolationsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 2;
    minor = 70;
    build = 34;
    return 0;
}

int ZaleqInterpolationsInterface1::GetLastError()
{
    // No error state is kept; callers rely on each operation's own result.
    return 0;
}
