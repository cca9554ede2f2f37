#pragma once
// The anti-moire facade's implementation: the two sigma filters and the mask filter by value,
// sets 8001 and 10001 (two ints used of each), the largest grey value, an own time table that
// nothing writes and the monitor all three filters report to.
#include <memory>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/filters/MaskMoireFilter000.h"
#include "imaging/filters/SigmaMoireFilter000.h"
#include "imaging/filters/ZaleqAntiMoireInterface.h"

class GRAVIMUND_API ZaleqAntiMoireInterface1 : public ZaleqAntiMoireInterface {
public:
    explicit ZaleqAntiMoireInterface1(int maxGrey);
    ZaleqAntiMoireInterface1(const ZaleqAntiMoireInterface1&) = delete;
    ZaleqAntiMoireInterface1& operator=(const ZaleqAntiMoireInterface1&) = delete;
    ~ZaleqAntiMoireInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    int SetZeigerParameter(int id, void** values) override;
    int SetParameter(int id, int* ints, double* doubles) override;
    int GetZeigerParameter(int id, void** values) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int* intCount, int* doubleCount) override;
    int SigmaMoireFilter(int id, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn, CI2Matrix* redOut,
                         CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    int MaskMoireFilterRGB(int id, int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out) override;
    int MaskMoireFilter8(int id, CI1Matrix* mask, CI1Matrix* redIn, CI1Matrix* greenIn, CI1Matrix* blueIn,
                         CI1Matrix* redOut, CI1Matrix* greenOut, CI1Matrix* blueOut) override;
    int MaskMoireFilter16(int id, CI1Matrix* mask, CI2Matrix* redIn, CI2Matrix* greenIn, CI2Matrix* blueIn,
                          CI2Matrix* redOut, CI2Matrix* greenOut, CI2Matrix* blueOut) override;
    CTimeTable* GetZeitTabelle(int id) override;

    struct Set {
        int ints[20] = {};
        double doubles[20] = {};
    };

    SigmaMoireFilter003 sigma8004;
    SigmaMoireFilter004 sigma8005;
    MaskMoireFilter000 mask;
    Set satz8001;
    Set satz10001;
    int maxGrey = 0;
    AblaufUeberwachung monitor{0};
    std::unique_ptr<CTimeTable> timeTable;

private:
    // The shared frame: counter reset, the maximum from maxCount(), the run, the maximum reported;
    // an integer raised on the way is the result.
    template <class MaxCount, class Run>
    int Framed(MaxCount maxCount, Run run);
    SigmaMoireFilter000& Sigma(int id);
};
