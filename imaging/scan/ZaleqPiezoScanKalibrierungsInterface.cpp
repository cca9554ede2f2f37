#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

#include <cstring>
#include <new>

#include "imaging/base/CTimeTable.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"
#include "imaging/facade/StandInLog.h"

ZaleqPiezoScanKalibrierungsInterface::~ZaleqPiezoScanKalibrierungsInterface() = default;

namespace {

constexpr int kScanSatz = 15001;
constexpr int kSchluessel = 7;

class PiezoScanStandIn final : public ZaleqPiezoScanKalibrierungsInterface {
public:
    int GetVersion(int& major, int& minor, int& build) override
    {
        major = 1;
        minor = 16;
        build = 9;
        return 0;
    }
    int GetLastError() override { return 0; }
    int SetZeigerParameter(int id, void**) override { return Log("SetZeigerParameter", {id}); }
    int SetParameter(int id, int* ints, double*) override
    {
        if (id == kScanSatz && ints != nullptr) {
            scan_[0] = ints[0];
            scan_[1] = ints[1];
        } else if (id != kScanSatz) {
            Log("SetParameter", {id});
        }
        return 0;
    }
    int GetZeigerParameter(int id, void**) override { return Log("GetZeigerParameter", {id}); }
    int GetParameter(int id, int* ints, double*) override
    {
        if (id == kScanSatz && ints != nullptr) {
            ints[0] = scan_[0];
            ints[1] = scan_[1];
        } else if (id != kScanSatz) {
            Log("GetParameter", {id});
        }
        return 0;
    }
    int GetParameterLen(int id, int* ints, int* doubles) override
    {
        const bool scan = id == kScanSatz;
        if (ints != nullptr)
            *ints = scan ? 2 : 7;
        if (doubles != nullptr)
            *doubles = scan ? 0 : 4;
        return 0;
    }
    int GetParameterName(int id, char* text) override
    {
        if (text != nullptr)
            std::strcpy(text, id == kScanSatz ? "ID_SCAN_ASSEMBLE_PRM" : "ID_UNBEKANNT_PRM");
        return 0;
    }
    int ExportParameterSatz(int id, int number, ProzessPrmListe* list) override
    {
        if (id != kScanSatz)
            return Log("ExportParameterSatz", {id, number});
        if (list == nullptr)
            return 0;
        const int key[3] = {kSchluessel, id, number};
        ProzessPrm record;
        record.Init(3, key, 2, scan_, 0, nullptr, "ID_SCAN_ASSEMBLE_PRM");
        list->DeletePrmByKey(3, key);
        list->AddPrm(record);
        return 0;
    }
    int ExportAlleParameterSaetze(ProzessPrmListe* list, int number) override
    {
        return ExportParameterSatz(kScanSatz, number, list);
    }
    int ImportParameterSatz(int id, int number, ProzessPrmListe* list) override
    {
        if (id != kScanSatz)
            return Log("ImportParameterSatz", {id, number});
        const int key[3] = {kSchluessel, id, number};
        ProzessPrm record;
        if (list != nullptr && list->FindPrmByKey(3, key, record) == 0 && record.iPrmLen >= 2) {
            scan_[0] = record.iPrm[0];
            scan_[1] = record.iPrm[1];
        }
        return 0;
    }
    int ImportAlleParameterSaetze(ProzessPrmListe* list, int number) override
    {
        return ImportParameterSatz(kScanSatz, number, list);
    }
    int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) override
    {
        const int key[3] = {kSchluessel, id, number};
        if (list != nullptr)
            list->DeletePrmByKey(3, key);
        return 0;
    }
    int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe* list) override
    {
        int n = 0;
        ProzessPrm record;
        for (int i = 0; list != nullptr && numbers != nullptr && n < capacity && list->GetPrmAt(i, record) == 0; ++i)
            if (record.oPrmLen >= 3 && record.oPrm[0] == kSchluessel && record.oPrm[1] == id)
                numbers[n++] = record.oPrm[2];
        if (count != nullptr)
            *count = n;
        return 0;
    }
    int KalibrierungsSchritt(int mode, CBereich_Offset*, int nx, int ny, CI2Matrix*, PiezoPxlPos*, PiezoPxlPos*,
                             double*) override
    {
        return Log("KalibrierungsSchritt", {mode, nx, ny});
    }
    int BildAbstandMessen(int mode, CBereich_Offset*, CI2Matrix*, CI2Matrix*, double*, double*) override
    {
        return Log("BildAbstandMessen", {mode});
    }
    int AssembleSchritt3(int mode, int bayer, RGBScanPosition*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                         CI2Matrix*, int maxGrey, CI2Matrix*) override
    {
        return Log("AssembleSchritt3", {mode, bayer, maxGrey});
    }
    int AssembleSchritt2(int mode, int bayer, RGBScanPosition*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                         CI2Matrix*) override
    {
        return Log("AssembleSchritt2", {mode, bayer});
    }
    int AssembleSchrittRGB(int mode, int bayer, RGBScanPosition*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                           CI2Matrix*) override
    {
        return Log("AssembleSchrittRGB", {mode, bayer});
    }
    int AssembleSchritt(int mode, int bayer, RGBRotPosition*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override
    {
        return Log("AssembleSchritt", {mode, bayer});
    }
    int ScanAusgabeVorbereiten(int mode, int bayer, RGBScanPosition*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                               CI2Matrix*) override
    {
        return Log("ScanAusgabeVorbereiten", {mode, bayer});
    }
    int ScanStatistikAuswerten(int mode, RGBScanPosition*, CBereich*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                               int low, int maxGrey, int count, double*, double*, double*, double*) override
    {
        return Log("ScanStatistikAuswerten", {mode, low, maxGrey, count});
    }
    int ScanAbgleich(int mode, RGBScanPosition*, int black, int maxGrey, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                     CI2Matrix*) override
    {
        return Log("ScanAbgleich", {mode, black, maxGrey});
    }
    int ScanAusgabeMitFilter(int mode, CBereich*, int maxGrey, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override
    {
        return Log("ScanAusgabeMitFilter", {mode, maxGrey});
    }
    int ScanAusgabeMitFilter2(int mode, CBereich*, int maxGrey, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                              CI2Matrix*, CI2Matrix*, CI2Matrix*) override
    {
        return Log("ScanAusgabeMitFilter2", {mode, maxGrey});
    }
    int ScanAusgabe(int mode, CBereich*, int maxGrey, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override
    {
        return Log("ScanAusgabe", {mode, maxGrey});
    }
    int ScanAusgabe2(int mode, CBereich*, int maxGrey, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*,
                     CI2Matrix*, CI2Matrix*) override
    {
        return Log("ScanAusgabe2", {mode, maxGrey});
    }
    CTimeTable* GetTimeTable(int) override { return &zeitTabelle_; }

private:
    static int Log(const char* function, std::initializer_list<long long> values)
    {
        gravimund::StandInLog::Record(std::string("ZaleqPiezoScanKalibrierungsInterface1::") + function, values);
        return 0;
    }

    int scan_[2] = {1, 1};
    CTimeTable zeitTabelle_;
};

}  // namespace

ZaleqPiezoScanKalibrierungsInterface* CreateZaleqPiezoScanKalibrierungsInterface(ZaleqInterpolationsInterface*)
{
    return new (std::nothrow) PiezoScanStandIn();
}
