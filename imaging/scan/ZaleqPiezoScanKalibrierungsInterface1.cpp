/*
 * Runs the piezo-scan operations by choosing a measurement object or a free kernel function for
 * the given mode. Each measuring, assembling, balancing and output call goes through Work, which
 * takes the progress callback off the raw facade, prepares the shared monitor, turns int
 * exceptions and failed allocations into return codes and puts the callback back. The three
 * measurement objects share one raw facade and one monitor, and the saved callback has a single
 * slot, so work calls must neither nest nor overlap. Set 15001 supplies shift and filter to the
 * output methods.
 */
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface1.h"

#include <algorithm>
#include <new>

#include "imaging/base/BildArithmetik.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/GeometryRecords.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/scan/DistanceScanImage004.h"
#include "imaging/scan/DistanceScanImage006.h"
#include "imaging/scan/ScanAbgleich.h"
#include "imaging/scan/ScanAusgabe.h"
#include "imaging/scan/ScanGruen.h"
#include "imaging/scan/ScanInterpolation.h"
#include "imaging/scan/ScanRandSpiegeln.h"
#include "imaging/scan/ScanZusammensetzen.h"

namespace {

// Handed to the monitor in the constructor. An int thrown during work becomes the return value of
// the call through the handler in Work.
constexpr int kAbortCode = 5;
constexpr int kProgressCallback = 1002;

} // namespace

ZaleqPiezoScanKalibrierungsInterface1::ZaleqPiezoScanKalibrierungsInterface1(ZaleqInterpolationsInterface* raw)
    : monitor_(kAbortCode), raw_(raw)
{
    // raw_ points to the facade in use in either case, while ownRaw_ is filled only when the
    // facade was made here and has to be deleted here.
    if (raw_ == nullptr) {
        ownRaw_.reset(CreateZaleqInterpolationsInterface(16383));
        raw_ = ownRaw_.get();
    }
    // Must follow the fallback above, because each measurement object receives raw_ when it is
    // built.
    a_ = std::make_unique<DistanceScanImage004>(raw_);
    b_ = std::make_unique<DistanceScanImage005>(raw_);
    c_ = std::make_unique<DistanceScanImage006>(raw_);
    timeTable_ = std::make_unique<CTimeTable>();
    // The casts give the list a single element type, the common base. Sharing the monitor means
    // that Work can prepare it without knowing which measurement will run.
    for (DistanceScanImage002* m :
         {static_cast<DistanceScanImage002*>(a_.get()), static_cast<DistanceScanImage002*>(b_.get()),
          static_cast<DistanceScanImage002*>(c_.get())})
        m->SetAblaufUeberwachung(&monitor_);
    // Set 11001 starts with the values c_ was built with, not with constants kept here.
    c_->GetParameter(satz11001_.ints, satz11001_.doubles);
    // ints[0] is the shift and ints[1] the filter that the output methods read.
    satz15001_.ints[0] = 1;
    satz15001_.ints[1] = 1;
    satz1999_.ints[0] = a_->maxGrey;
}

ZaleqPiezoScanKalibrierungsInterface1::~ZaleqPiezoScanKalibrierungsInterface1()
{
    ownRaw_.reset();
    a_.reset();
    b_.reset();
    c_.reset();
    timeTable_.reset();
}

int ZaleqPiezoScanKalibrierungsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 16;
    build = 9;
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::GetLastError()
{
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::FortschrittAbkoppeln()
{
    void* pointers[2] = {nullptr, nullptr};
    raw_->GetZeigerParameter(kProgressCallback, pointers);
    // There is one slot for the saved callback. A second detach before the restore would save the
    // null just written and lose the caller's callback, so the two methods must be called in
    // pairs, as Work does.
    savedCallback_ = pointers[0];
    void* none[2] = {nullptr, nullptr};
    // With the callback cleared, the raw facade has none to call while a work operation runs.
    raw_->SetZeigerParameter(kProgressCallback, none);
    return 0;
}

int ZaleqPiezoScanKalibrierungsInterface1::FortschrittWiederherstellen()
{
    void* pointers[2] = {savedCallback_, nullptr};
    raw_->SetZeigerParameter(kProgressCallback, pointers);
    return 0;
}

// Runs one operation between detaching and restoring the callback. maxCount is the total the
// monitor counts towards, and run must return the int code that becomes the result.
template <class F> int ZaleqPiezoScanKalibrierungsInterface1::Work(int maxCount, F&& run)
{
    FortschrittAbkoppeln();
    int result = 0;
    try {
        // The counter is shared, so it still holds the count of the previous operation until it is
        // reset here.
        monitor_.ResetCounter();
        monitor_.maxCount = maxCount;
        result = run();
        // Brings the counter to its total once run has returned normally. It stands inside the
        // try, so an int thrown by this last update also becomes the result.
        monitor_.UpdatePixelCounter(maxCount);
    } catch (int code) {
        result = code;
    } catch (const std::bad_alloc&) {
        result = 2;
    }
    // Reached after a normal return as well as after both handlers, so an aborted operation gives
    // the callback back too.
    FortschrittWiederherstellen();
    return result;
}

DistanceScanImage002* ZaleqPiezoScanKalibrierungsInterface1::Measurement(int mode, bool calibration) const
{
    switch (mode) {
    case 11002:
        return b_.get();
    case 11003:
        return c_.get();
    case 11004:
        return a_.get();
    default:
        // The fallback depends on the caller: a calibration step takes a_, a single shift
        // measurement takes b_. The cast is needed because the two pointers have different class
        // types, and the conditional needs a common one.
        return calibration ? static_cast<DistanceScanImage002*>(a_.get()) : b_.get();
    }
}

int ZaleqPiezoScanKalibrierungsInterface1::KalibrierungsSchritt(int mode, CBereich_Offset* region, int nx, int ny,
                                                                CI2Matrix* exposures, PiezoPxlPos* positions,
                                                                PiezoPxlPos* measured, double* work)
{
    DistanceScanImage002* m = Measurement(mode, true);
    // The total is computed from the chosen measurement before Work starts, so it is ready when
    // the monitor is set up.
    return Work(m->GetMaxSendCount(nx, ny), [&] {
        // b_ and c_ share this path through DistanceScanImage005, which relies on c_'s class
        // deriving from it. a_ is of another class and is called directly below.
        if (m == b_.get() || m == c_.get())
            return static_cast<DistanceScanImage005*>(m)->PositionsKorrektur(region, nx, ny, exposures, positions,
                                                                             measured, work);
        return a_->PositionsKorrektur(region, nx, ny, exposures, positions, measured, work);
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::BildAbstandMessen(int mode, CBereich_Offset* region, CI2Matrix* first,
                                                             CI2Matrix* second, double* dx, double* dy)
{
    DistanceScanImage002* m = Measurement(mode, false);
    return Work(m->GetMaxSendCount(0, 0), [&] {
        // The measurement writes into locals so that the caller may pass null for either output.
        // Both values are copied out even with a nonzero result, but not when the measurement
        // throws.
        double x = 0.0;
        double y = 0.0;
        const int result = m == a_.get()
                               ? a_->DistanceMeasure(region, first, second, x, y)
                               : static_cast<DistanceScanImage005*>(m)->DistanceMeasure(region, first, second, x, y);
        if (dx != nullptr)
            *dx = x;
        if (dy != nullptr)
            *dy = y;
        return result;
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::AssembleSchritt3(int, int bayer, RGBScanPosition* pos, CI2Matrix* exposure,
                                                            CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4,
                                                            int maxGrey, CI2Matrix* saturation)
{
    // A total of 0 is used for the plane kernels throughout, as they are not given the monitor.
    // Work still supplies the exception handling and the callback exchange for them.
    return Work(
        0, [&] { return ScanZusammensetzen4Saettigung(bayer, pos, exposure, p1, p2, p3, p4, maxGrey, saturation); });
}

int ZaleqPiezoScanKalibrierungsInterface1::AssembleSchritt2(int, int bayer, RGBScanPosition* pos, CI2Matrix* exposure,
                                                            CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    return Work(0, [&] { return ScanZusammensetzen4(bayer, pos, exposure, p1, p2, p3, p4); });
}

int ZaleqPiezoScanKalibrierungsInterface1::AssembleSchrittRGB(int, int bayer, RGBScanPosition* pos, CI2Matrix* exposure,
                                                              CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p4)
{
    return Work(0, [&] { return ScanZusammensetzen3(bayer, pos, exposure, p1, p2, p4); });
}

int ZaleqPiezoScanKalibrierungsInterface1::AssembleSchritt(int mode, int bayer, RGBRotPosition* pos,
                                                           CI2Matrix* exposure, CI2Matrix* p1, CI2Matrix* p2,
                                                           CI2Matrix* p4)
{
    return Work(0, [&] {
        // An unlisted mode is not an error but selects the general rotation kernel.
        switch (mode) {
        case 15003:
            return ScanZusammensetzenRotH(bayer, pos, exposure, p1, p2, p4);
        case 15004:
            return ScanZusammensetzenRotV(bayer, pos, exposure, p1, p2, p4);
        default:
            return ScanZusammensetzenRot(bayer, pos, exposure, p1, p2, p4);
        }
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAusgabeVorbereiten(int mode, int bayer, RGBScanPosition* pos,
                                                                  CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                                  CI2Matrix* p4)
{
    return Work(0, [&] {
        // Only 15002 selects the first kernel; each other mode gets the Halb variant.
        return mode == 15002 ? ScanRandSpiegeln(bayer, pos, p1, p2, p3, p4)
                             : ScanRandSpiegelnHalb(bayer, pos, p1, p2, p3, p4);
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanStatistikAuswerten(int, RGBScanPosition* pos, CBereich* region,
                                                                  CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                                  CI2Matrix* p4, int low, int maxGrey, int count,
                                                                  double* m1, double* m2, double* m3, double* m4)
{
    // The upper limit goes in one below maxGrey, so 4095 becomes 4094. ScanAbgleich passes the
    // same limit to the same kernel.
    return Work(0, [&] { return ScanStatistik(pos, region, p1, p2, p3, p4, low, maxGrey - 1, count, m1, m2, m3, m4); });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAbgleich(int, RGBScanPosition* pos, int black, int maxGrey,
                                                        CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    return Work(0, [&] {
        // These two pointers are dereferenced in this method itself; the other planes are only
        // passed on.
        if (pos == nullptr || p1 == nullptr)
            return 1;
        // A period beyond the sub-position limit is refused by each kernel.
        const int64_t product = static_cast<int64_t>(pos->values[2]) * pos->values[3];
        // values[2] = 3 and values[3] = 4 give a count of 12. A negative product becomes 0, and
        // one above the limit becomes kMaxSubPositions + 1, which fits in an int and still shows
        // that the limit was exceeded.
        const int count = static_cast<int>(std::clamp<int64_t>(product, 0, gravimund::scan::kMaxSubPositions + 1));
        // One row per plane, p1 to p4, and one column per sub-position. The rows start at zero, so
        // an entry that a stage leaves unwritten has a defined value for the next.
        double means[4][gravimund::scan::kMaxSubPositions] = {};
        double factors[4][gravimund::scan::kMaxSubPositions] = {};
        CBereich whole;
        // The corners are inclusive, so a plane of 100 columns and 80 rows gives 0, 0, 99, 79. The
        // size of p1 stands for all four planes.
        whole.Init(0, 0, p1->cols - 1, p1->rows - 1);
        // First of three dependent stages: the means measured here give the factors, which are
        // then applied to the planes. The lower limit is twice the black value, so black 64 gives
        // 128.
        int result = ScanStatistik(pos, &whole, p1, p2, p3, p4, 2 * black, maxGrey - 1, count, means[0], means[1],
                                   means[2], means[3]);
        // The codes are added and later stages run even after a nonzero one. If all three refused
        // with 1, the caller would get 3.
        result += ScanAbgleichFaktoren(count, black, means[0], means[1], means[2], means[3], factors[0], factors[1],
                                       factors[2], factors[3]);
        result += ScanAbgleichAnwenden(pos, black, maxGrey, count, factors[0], factors[1], factors[2], factors[3], p1,
                                       p2, p3, p4);
        return result;
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAusgabeMitFilter(int, CBereich* region, int maxGrey, CI2Matrix* p1,
                                                                CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    return Work(0, [&] {
        return ScanAusgabeGefiltert(region, maxGrey, satz15001_.ints[0], satz15001_.ints[1], p1, p2, p3, p4);
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAusgabeMitFilter2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1,
                                                                 CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4,
                                                                 CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    // Modes 15005 and 15006 use the shift, and only 15006 uses the filter; the other modes ignore
    // set 15001.
    const int shift = satz15001_.ints[0];
    const int filter = satz15001_.ints[1];
    return Work(0, [&] {
        switch (mode) {
        case 15003:
            return ScanAusgabeKrmGlt(region, maxGrey, p1, p2, p3, p4, r, g, b);
        case 15004:
            return ScanAusgabeKrmGltGewichtet(region, maxGrey, p1, p2, p3, p4, r, g, b);
        case 15005:
            return ScanAusgabeKrmGltSchwelle(region, maxGrey, shift, p1, p2, p3, p4, r, g, b);
        case 15006:
            return ScanAusgabeKrmGltSchwelle2(region, maxGrey, shift, filter, p1, p2, p3, p4, r, g, b);
        default:
            return ScanAusgabeEinfachGefiltert(region, p1, p2, p3, p4, r, g, b);
        }
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAusgabe(int mode, CBereich* region, int maxGrey, CI2Matrix* p1,
                                                       CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4)
{
    const int shift = satz15001_.ints[0];
    return Work(0, [&] {
        switch (mode) {
        case 15005:
            // The step on p2 and p3 has to come first, because p2 is the guide for interpolating
            // p1 and p4 afterwards. The returned code is that of the p4 step.
            ScanGruenKruemmung(region, p2, p3);
            ScanInterpolationSchwelleDirekt(region, maxGrey, shift, p1, p2);
            return ScanInterpolationSchwelleDirekt(region, maxGrey, shift, p4, p2);
        case 15006:
            return ScanAusgabeGefiltert(region, maxGrey, shift, satz15001_.ints[1], p1, p2, p3, p4);
        default:
            // Other modes involve p2 and p3 only; p1 and p4 are not passed to any kernel.
            BildSummeShift(1, p3, p2);
            return 0;
        }
    });
}

int ZaleqPiezoScanKalibrierungsInterface1::ScanAusgabe2(int mode, CBereich* region, int maxGrey, CI2Matrix* p1,
                                                        CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r,
                                                        CI2Matrix* g, CI2Matrix* b)
{
    const int shift = satz15001_.ints[0];
    // Fusion into G with B as work plane, then red and blue interpolated against G.
    const auto fused = [&](auto interpolate) {
        // Has to finish before the interpolations: g is their guide, and b is free for p4's result
        // only once the fusion no longer needs it.
        ScanGruenFusion(region, p2, p3, g, b);
        interpolate(p1, r);
        // The code handed back is that of the p4 step.
        return interpolate(p4, b);
    };
    return Work(0, [&] {
        switch (mode) {
        case 15003:
            // The lambdas bring kernels with different argument lists to one shape, source plane
            // and target plane, so the fusion sequence is written once.
            return fused([&](CI2Matrix* c, CI2Matrix* out) { return ScanInterpolationHV(region, maxGrey, c, g, out); });
        case 15004:
            return fused(
                [&](CI2Matrix* c, CI2Matrix* out) { return ScanInterpolationHVGewichtet(region, maxGrey, c, g, out); });
        case 15005:
            return fused([&](CI2Matrix* c, CI2Matrix* out) {
                return ScanInterpolationSchwelle(region, maxGrey, shift, c, g, out);
            });
        default:
            return ScanAusgabeEinfach(region, p1, p2, p3, p4, r, g, b);
        }
    });
}

CTimeTable* ZaleqPiezoScanKalibrierungsInterface1::GetTimeTable(int id)
{
    // The ids are the measurement modes, but an unlisted id yields the facade's own table, not
    // that of a fallback measurement. The pointers are valid as long as this object lives.
    switch (id) {
    case 11002:
        return b_->timeTable.get();
    case 11003:
        return c_->timeTable.get();
    case 11004:
        return a_->timeTable.get();
    default:
        return timeTable_.get();
    }
}
