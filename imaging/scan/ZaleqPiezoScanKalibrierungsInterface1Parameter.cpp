// The piezo-scan facade's parameter sets, progress parameters and parameter-record lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/MonitorPointerParameters.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/scan/DistanceScanImage004.h"
#include "imaging/scan/DistanceScanImage006.h"
#include "imaging/scan/ParameterSatzListe.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface1.h"

namespace {

constexpr int kFacadeKey = 7;
constexpr int kKalibSatz = 11001;
constexpr int kScanSatz = 15001;
constexpr int kGeneralSatz = 1999;

int Modulus(int value)
{
    return value < 1 ? 1 : value;
}

} // namespace

int ZaleqPiezoScanKalibrierungsInterface1::SetZeigerParameter(int id, void** values)
{
    if (values != nullptr)
        gravimund::SetMonitorPointers(monitor_, id, values);
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetZeigerParameter(int id, void** values)
{
    if (values != nullptr)
        gravimund::GetMonitorPointers(monitor_, id, values);
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::SetParameter(int id, int* ints, double* doubles)
{
    if (ints == nullptr)
        return 0;
    switch (id) {
    case 1002: {
        // The callback travels as one address value in ints 0 and 1, the modulus in int 2.
        intptr_t callback = 0;
        std::memcpy(&callback, ints, sizeof callback);
        monitor_.SetCountMsg(reinterpret_cast<AblaufUeberwachung::CountMsg>(callback));
        monitor_.callbackInterval = Modulus(ints[2]);
        break;
    }
    case 1003:
        monitor_.callbackInterval = Modulus(ints[0]);
        break;
    case 1005:
        monitor_.userData2 = ints[0];
        break;
    case kGeneralSatz:
        satz1999_.ints[0] = ints[0];
        if (ints[0] > 0)
            for (DistanceScanImage002* m :
                 {static_cast<DistanceScanImage002*>(a_.get()), static_cast<DistanceScanImage002*>(b_.get()),
                  static_cast<DistanceScanImage002*>(c_.get())})
                m->maxGrey = ints[0];
        break;
    case kKalibSatz:
        if (doubles == nullptr)
            break;
        std::copy_n(ints, DistanceScanImage002::kIntCount, satz11001_.ints);
        std::copy_n(doubles, DistanceScanImage002::kDoubleCount, satz11001_.doubles);
        a_->SetParameter(satz11001_.ints, satz11001_.doubles);
        b_->SetParameter(satz11001_.ints, satz11001_.doubles);
        c_->SetParameter(satz11001_.ints, satz11001_.doubles);
        break;
    case kScanSatz:
        std::copy_n(ints, 2, satz15001_.ints);
        break;
    default:
        break;
    }
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetParameter(int id, int* ints, double* doubles)
{
    if (ints == nullptr)
        return 0;
    switch (id) {
    case 1002: {
        const auto callback = reinterpret_cast<intptr_t>(monitor_.countMsg);
        std::memcpy(ints, &callback, sizeof callback);
        ints[2] = monitor_.callbackInterval;
        break;
    }
    case 1003:
        ints[0] = monitor_.callbackInterval;
        break;
    case 1005:
        ints[0] = static_cast<int>(monitor_.userData2);
        break;
    case kGeneralSatz:
        ints[0] = satz1999_.ints[0];
        break;
    case kKalibSatz:
        std::copy_n(satz11001_.ints, DistanceScanImage002::kIntCount, ints);
        if (doubles != nullptr)
            std::copy_n(satz11001_.doubles, DistanceScanImage002::kDoubleCount, doubles);
        break;
    case kScanSatz:
        std::copy_n(satz15001_.ints, 2, ints);
        break;
    default:
        break;
    }
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    const int n = id == kGeneralSatz ? 2 : id == kScanSatz ? 2 : DistanceScanImage002::kIntCount;
    const int d = id == kGeneralSatz ? 3 : id == kScanSatz ? 0 : DistanceScanImage002::kDoubleCount;
    if (ints != nullptr)
        *ints = n;
    if (doubles != nullptr)
        *doubles = d;
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetParameterName(int id, char* text)
{
    if (text != nullptr)
        std::strcpy(text, id == kKalibSatz  ? "ID_PIEZO_SCAN_KALIB_PRM"
                          : id == kScanSatz ? "ID_SCAN_ASSEMBLE_PRM"
                                            : "ID_UNBEKANNT_PRM");
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::ExportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    int n = 0;
    int d = 0;
    GetParameterLen(id, &n, &d);
    std::vector<int> ints(kSetSize, 0);
    std::vector<double> doubles(kSetSize, 0.0);
    GetParameter(id, ints.data(), doubles.data());
    char name[64] = {};
    GetParameterName(id, name);
    gravimund::scan::SatzExportieren(list, kFacadeKey, id, number, n, ints.data(), d, doubles.data(), name);
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::ExportAlleParameterSaetze(ProzessPrmListe* list, int number)
{
    ExportParameterSatz(kKalibSatz, number, list);
    return ExportParameterSatz(kScanSatz, number, list);
}

int ZaleqPiezoScanKalibrierungsInterface1::ImportParameterSatz(int id, int number, ProzessPrmListe* list)
{
    int n = 0;
    int d = 0;
    GetParameterLen(id, &n, &d);
    ProzessPrm record;
    if (!gravimund::scan::SatzFinden(list, kFacadeKey, id, number, n, d, record))
        return 0;
    std::vector<int> ints(record.iPrm, record.iPrm + record.iPrmLen);
    std::vector<double> doubles(record.dPrm, record.dPrm + record.dPrmLen);
    ints.resize(std::max<size_t>(ints.size(), 1));
    doubles.resize(std::max<size_t>(doubles.size(), 1));
    return SetParameter(id, ints.data(), doubles.data());
}

int ZaleqPiezoScanKalibrierungsInterface1::ImportAlleParameterSaetze(ProzessPrmListe* list, int number)
{
    ImportParameterSatz(kKalibSatz, number, list);
    return ImportParameterSatz(kScanSatz, number, list);
}

int ZaleqPiezoScanKalibrierungsInterface1::EntferneParameterSatz(int id, int number, ProzessPrmListe* list)
{
    gravimund::scan::SatzEntfernen(list, kFacadeKey, id, number);
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetParameterSatzNummern(int id, int capacity, int* count, int* numbers,
                                                                   ProzessPrmListe* list)
{
    gravimund::scan::SatzNummern(list, kFacadeKey, id, capacity, count, numbers);
    return 0;
}
