#pragma once
// The colour-space facade. Per pixel, inputs limited to max and h = max / 2:
//   RGBzuYCbCr: P2 = 0.2989 R + 0.5866 G + 0.1145 B, P1 = h + 0.5 R − 0.4183 G − 0.0816 B,
//               P3 = h − 0.1687 R − 0.3312 G + 0.5 B;
//   YCbCrzuRGB: P1 = Y + 1.4022 (Cr − h), P2 = Y − 0.7145 (Cr − h) − 0.3456 (Cb − h),
//               P3 = Y + 1.771 (Cb − h);
// each truncated and clamped to 0 … max. The products come from tables of max + 10 entries
// built for the call; when max + 10 > 65535 (or max < 0, or the planes do not match) nothing
// changes. Both return 0.
#include <memory>

#include "imaging/base/CTimeTable.h"
#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"

class GRAVIMUND_API ZaleqFarbraumtransformationsInterface1 : public ZaleqFarbraumtransformationsInterface {
public:
    ZaleqFarbraumtransformationsInterface1();
    ZaleqFarbraumtransformationsInterface1(const ZaleqFarbraumtransformationsInterface1& other);
    ~ZaleqFarbraumtransformationsInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    // No parameters: these do nothing (the lengths are 0).
    int SetParameter(int id, const int* ints, const double* doubles) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int& ints, int& doubles) override;
    // "ID_UNBEKANNT_PRM" for every id.
    int GetParameterName(int id, char* name) override;
    int SetParameterName(int id, const char* name) override;
    int ExportParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int ExportAlleParameterSaetze(ProzessPrmListe2* list, int key) override;
    int ImportParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int ImportAlleParameterSaetze(ProzessPrmListe2* list, int key) override;
    int EntferneParameterSatz(int id, int key, ProzessPrmListe2* list) override;
    int GetParameterSatzSchluessel(int id, int max, int& n, int* keys, ProzessPrmListe2* list) override;
    int RGBzuYCbCr(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) override;
    int YCbCrzuRGB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int ignored) override;
    CTimeTable* GetTimeTable() override;

private:
    std::unique_ptr<CTimeTable> timeTable_;
};
