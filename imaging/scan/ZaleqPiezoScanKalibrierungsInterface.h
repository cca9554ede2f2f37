/*
 * Declares the abstract piezo-scan interface and its factory, so that callers need neither the
 * implementing class nor its measurement objects. A caller sets parameters, then measures shifts
 * between exposures, or sends exposures through an assembling call into the planes p1 to p4, which
 * are balanced and output afterwards. The mode argument selects a variant per call; where the
 * implementation looks at it, an unlisted value falls back to a default variant instead of being
 * refused.
 */
#pragma once
// The piezo-scan facade: measures the image shift between the exposures of a sensor-shift scan
// and corrects their piezo positions (sets 11001, 1999; modes 11002-11004), and assembles,
// balances and outputs the scan (set 15001; modes 15002-15006), with its parameter sets in
// parameter-record lists under the key {7, set, number}. Work operations return 0, 5 when the
// progress callback aborts, or the measurement's and kernels' codes. Made by the factory and
// deleted through the virtual destructor; one caller at a time.
#include "gravimund_export.h"

class CBereich;
class CBereich_Offset;
class CI2Matrix;
class CTimeTable;
class PiezoPxlPos;
class ProzessPrmListe;
class RGBRotPosition;
class RGBScanPosition;
class ZaleqInterpolationsInterface;

class GRAVIMUND_API ZaleqPiezoScanKalibrierungsInterface {
public:
    // Needed because declaring the copy constructor suppresses the implicit default constructor,
    // which derived classes call.
    ZaleqPiezoScanKalibrierungsInterface() = default;
    ZaleqPiezoScanKalibrierungsInterface(const ZaleqPiezoScanKalibrierungsInterface&) = delete;
    ZaleqPiezoScanKalibrierungsInterface& operator=(const ZaleqPiezoScanKalibrierungsInterface&) = delete;
    // Defined in the source file, and virtual so that deleting through this type also runs the
    // implementation's destructor.
    virtual ~ZaleqPiezoScanKalibrierungsInterface();

    virtual int GetVersion(int& major, int& minor, int& build) = 0;
    virtual int GetLastError() = 0;
    virtual int SetZeigerParameter(int id, void** values) = 0;
    virtual int SetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetZeigerParameter(int id, void** values) = 0;
    virtual int GetParameter(int id, int* ints, double* doubles) = 0;
    virtual int GetParameterLen(int id, int* ints, int* doubles) = 0;
    virtual int GetParameterName(int id, char* text) = 0;
    virtual int ExportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ExportAlleParameterSaetze(ProzessPrmListe* list, int number) = 0;
    virtual int ImportParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int ImportAlleParameterSaetze(ProzessPrmListe* list, int number) = 0;
    virtual int EntferneParameterSatz(int id, int number, ProzessPrmListe* list) = 0;
    virtual int GetParameterSatzNummern(int id, int capacity, int* count, int* numbers, ProzessPrmListe* list) = 0;
    // nx and ny also determine the total used for progress reports. Modes other than 11002 and
    // 11003 use the same measurement as 11004.
    virtual int KalibrierungsSchritt(int mode, CBereich_Offset* region, int nx, int ny, CI2Matrix* exposures,
                                     PiezoPxlPos* positions, PiezoPxlPos* measured, double* work) = 0;
    // Either output pointer may be null. Modes other than 11003 and 11004 use the measurement of
    // 11002, a different fallback from KalibrierungsSchritt.
    virtual int BildAbstandMessen(int mode, CBereich_Offset* region, CI2Matrix* first, CI2Matrix* second, double* dx,
                                  double* dy) = 0;
    virtual int AssembleSchritt3(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1,
                                 CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, int maxGrey, CI2Matrix* saturation) = 0;
    virtual int AssembleSchritt2(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1,
                                 CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4) = 0;
    // The variant with three planes: there is no p3, and the last plane is still called p4.
    virtual int AssembleSchrittRGB(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* exposure, CI2Matrix* p1,
                                   CI2Matrix* p2, CI2Matrix* p4) = 0;
    // Takes a RGBRotPosition instead of a RGBScanPosition, and the mode matters here: 15003 and
    // 15004 have kernels of their own, other values share a third.
    virtual int AssembleSchritt(int mode, int bayer, RGBRotPosition* pos, CI2Matrix* exposure, CI2Matrix* p1,
                                CI2Matrix* p2, CI2Matrix* p4) = 0;
    virtual int ScanAusgabeVorbereiten(int mode, int bayer, RGBScanPosition* pos, CI2Matrix* p1, CI2Matrix* p2,
                                       CI2Matrix* p3, CI2Matrix* p4) = 0;
    // The implementation gives its kernel maxGrey - 1 as upper limit, so pass the same maxGrey as
    // to ScanAbgleich, not a value already reduced.
    virtual int ScanStatistikAuswerten(int mode, RGBScanPosition* pos, CBereich* region, CI2Matrix* p1, CI2Matrix* p2,
                                       CI2Matrix* p3, CI2Matrix* p4, int low, int maxGrey, int count, double* m1,
                                       double* m2, double* m3, double* m4) = 0;
    // Works on the planes in place. The result is the sum of the codes of three stages, so a
    // nonzero value need not be the code of a single kernel; a null pos or p1 gives 1.
    virtual int ScanAbgleich(int mode, RGBScanPosition* pos, int black, int maxGrey, CI2Matrix* p1, CI2Matrix* p2,
                             CI2Matrix* p3, CI2Matrix* p4) = 0;
    // Does the same as ScanAusgabe in mode 15006: both use the two ints of set 15001 as shift and
    // filter.
    virtual int ScanAusgabeMitFilter(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2,
                                     CI2Matrix* p3, CI2Matrix* p4) = 0;
    virtual int ScanAusgabeMitFilter2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2,
                                      CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    virtual int ScanAusgabe(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                            CI2Matrix* p4) = 0;
    // In modes 15003 to 15005, g is filled first and then guides the red and blue interpolation,
    // while b serves as work space. The output planes must therefore differ from each other and
    // from the inputs.
    virtual int ScanAusgabe2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                             CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    // Ids 11002 to 11004 return the table of that measurement, other ids the facade's own. The
    // facade keeps ownership of each table.
    virtual CTimeTable* GetTimeTable(int id) = 0;
};

// A new facade over raw (borrowed, may be null), or null when it cannot be allocated.
GRAVIMUND_API ZaleqPiezoScanKalibrierungsInterface*
CreateZaleqPiezoScanKalibrierungsInterface(ZaleqInterpolationsInterface* raw);
