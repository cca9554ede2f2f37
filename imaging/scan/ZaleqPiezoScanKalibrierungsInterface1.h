#pragma once
// The piezo-scan facade over a raw-processing facade (borrowed, or its own when given none). It
// owns one measurement object per calibration mode (004 default and 11004, 005 for 11002, 006
// for 11003), all reporting into its one monitor (abort code 5). While a work operation runs it
// detaches the raw facade's own progress callback, so that progress comes only from here.
#include <cstdint>
#include <memory>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

class DistanceScanImage002;
class DistanceScanImage004;
class DistanceScanImage005;
class DistanceScanImage006;

class ZaleqPiezoScanKalibrierungsInterface1 : public ZaleqPiezoScanKalibrierungsInterface {
public:
    static constexpr int kSetSize = 20;

    explicit ZaleqPiezoScanKalibrierungsInterface1(ZaleqInterpolationsInterface* raw);
    ~ZaleqPiezoScanKalibrierungsInterface1() override;

    int GetVersion(int& major, int& minor, int& build) override;
    int GetLastError() override;
    int SetZeigerParameter(int id, void** values) override;
    int SetParameter(int id, int* ints, double* doubles) override;
    int GetZeigerParameter(int id, void** values) override;
    int GetParameter(int id, int* ints, double* doubles) override;
    int GetParameterLen(int id, int* ints, int* doubles) override;
    int GetParameterName(int id, char* text) override;
    int ExportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ExportAlleParameterSaetze(ProzessPrmListe* list, int number) override;
    int ImportParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int ImportAlleParameterSaetze(ProzessPrmListe* list, int number) override;
    int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) override;
    int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe* list) override;
    int KalibrierungsSchritt(int mode, CBereich_Offset* region, int nx, int ny, CI2Matrix* exposures,
                             PiezoPxlPos* positions, PiezoPxlPos* measured, double* work) override;
    int BildAbstandMessen(int mode, CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second, double* dx,
                          double* dy) override;
    int AssembleSchritt3(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                         CI2Matrix* p3, CI2Matrix* p4, int maxGrey, CI2Matrix* saturation) override;
    int AssembleSchritt2(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                         CI2Matrix* p3, CI2Matrix* p4) override;
    int AssembleSchrittRGB(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                           CI2Matrix* p4) override;
    int AssembleSchritt(int mode, int bayer, RGBRotPosition* pos, CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                        CI2Matrix* p4) override;
    int ScanAusgabeVorbereiten(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                               CI2Matrix* p4) override;
    int ScanStatistikAuswerten(int mode, RGBScanPosition* pos, CBereich* region, CI2Matrix* p1, CI2Matrix* p2,
                               CI2Matrix* p3, CI2Matrix* p4, int low, int maxGrey, int count, double* m1, double* m2,
                               double* m3, double* m4) override;
    int ScanAbgleich(int mode, RGBScanPosition* pos, int black, int maxGrey, CI2Matrix* p1, CI2Matrix* p2,
                     CI2Matrix* p3, CI2Matrix* p4) override;
    int ScanAusgabeMitFilter(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                             CI2Matrix* p4) override;
    int ScanAusgabeMitFilter2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                              CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int ScanAusgabe(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                    CI2Matrix* p4) override;
    int ScanAusgabe2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                     CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    CTimeTable* GetTimeTable(int id) override;

    // Saves the raw facade's pointer parameter 1002 and sets it to null. Returns 0.
    virtual int FortschrittAbkoppeln();
    // Sets the raw facade's pointer parameter 1002 back to the saved callback. Returns 0.
    virtual int FortschrittWiederherstellen();

private:
    struct Satz {
        int ints[kSetSize] = {};
        double doubles[kSetSize] = {};
    };

    // The frame of every work operation: detach the raw facade's callback, reset the monitor to
    // maxCount, run, count, turn a raised int into the result, restore the callback.
    template <class F> int Work(int maxCount, F&& run);
    DistanceScanImage002* Measurement(int mode, bool calibration) const;

    std::unique_ptr<DistanceScanImage004> a_;
    std::unique_ptr<DistanceScanImage005> b_;
    std::unique_ptr<DistanceScanImage006> c_;
    Satz satz11001_;
    Satz satz15001_;
    Satz satz1999_;
    std::unique_ptr<CTimeTable> timeTable_;
    AblaufUeberwachung monitor_;
    ZaleqInterpolationsInterface* raw_ = nullptr;
    std::unique_ptr<ZaleqInterpolationsInterface> ownRaw_;
    void* savedCallback_ = nullptr;
};
