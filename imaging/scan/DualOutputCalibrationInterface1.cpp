/*
 * Translates between a client's plain arrays and the spline estimator. SetParameter writes only to
 * the cached sets; Init hands them to the estimator, so a change made after Init waits for the
 * next one. AddBild then feeds images, and SchaetzeSplinePrm or SchaetzeSplinePrm2 estimates and
 * converts the result into the firmware table. Pixel buffers are wrapped as matrix views on the
 * way, and the vector and extension calls go straight through.
 */
#include "imaging/scan/DualOutputCalibrationInterface1.h"

#include <algorithm>

#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/DualOutputSplineSchaetzung001.h"

namespace {

constexpr int kMessung = 1000;
constexpr int kSchaetzung = 2000;

// A view of a caller's pixels; false when there are none.
bool Wrap(CI2Matrix& view, int width, int height, unsigned short* pixels)
{
    if (pixels == nullptr || width < 1 || height < 1)
        return false;
    // Rows come before columns here, the reverse of the facade's width, height order.
    view.Init(height, width, pixels);
    return true;
}

}  // namespace

DualOutputCalibrationInterface1::DualOutputCalibrationInterface1(VektorMatrixAlgorithmenInterface* vm, int maxGrey,
                                                                 int cutCapacity)
    : estimator_(std::make_unique<DualOutputSplineSchaetzung001>(vm, maxGrey, cutCapacity))
{
    // Filling the cache from the estimator lets a client read a set, change one entry and write
    // the whole set back.
    UebernehmeParameter();
}

DualOutputCalibrationInterface1::~DualOutputCalibrationInterface1() = default;

// Fixes the layout of both sets, which UebertrageParameter must mirror. Set 1000 holds block
// width, minimum count, region type, then first column, first row, last column and last row. Set
// 2000 holds the calibration type, channel, base width and segment count, then three blocks of 16
// ints from 4, 20 and 36.
void DualOutputCalibrationInterface1::UebernehmeParameter()
{
    estimator_->GetKalibrierTyp(schaetzung_[0]);
    estimator_->GetMessbereichTyp(messung_[2]);
    estimator_->GetParameterMessung(&region_, messung_[0], messung_[1]);
    messung_[3] = region_.firstCol;
    messung_[4] = region_.firstRow;
    messung_[5] = region_.lastCol;
    messung_[6] = region_.lastRow;
    estimator_->GetParameterSchaetzung(schaetzung_[1], schaetzung_[2], schaetzung_[3], &schaetzung_[4],
                                       &schaetzung_[20], &schaetzung_[36]);
}

void DualOutputCalibrationInterface1::UebertrageParameter()
{
    // Until a client has set something the estimator keeps its own values. changed_ stays true
    // afterwards, so each later Init hands both sets over again.
    if (!changed_)
        return;
    estimator_->SetKalibrierTyp(schaetzung_[0]);
    estimator_->SetMessbereichTyp(messung_[2]);
    // region_ only carries the four limits across; messung_ is what GetParameter reads.
    region_.Init(messung_[3], messung_[4], messung_[5], messung_[6]);
    estimator_->SetParameterMessung(&region_, messung_[0], messung_[1]);
    estimator_->SetParameterSchaetzung(schaetzung_[1], schaetzung_[2], schaetzung_[3], &schaetzung_[4],
                                       &schaetzung_[20], &schaetzung_[36]);
}

int DualOutputCalibrationInterface1::GetVersion(int& major, int& minor, int& build, int& revision)
{
    major = 1;
    minor = 1;
    build = 4;
    revision = 1;
    return 0;
}

int DualOutputCalibrationInterface1::GetLastError()
{
    return 0;
}

int DualOutputCalibrationInterface1::SetParameter(int id, int* ints, double*)
{
    // A null array or an unknown id changes nothing and still returns 0. For a known id the array
    // must hold the full 7 or 52 ints, as the length is not passed.
    if (ints == nullptr)
        return 0;
    if (id == kMessung) {
        std::copy_n(ints, kMessungLen, messung_);
        changed_ = true;
    } else if (id == kSchaetzung) {
        std::copy_n(ints, kSchaetzungLen, schaetzung_);
        changed_ = true;
    }
    return 0;
}

int DualOutputCalibrationInterface1::GetParameter(int id, int* ints, double*)
{
    // Answers from the cache. Presets that the estimator picks for itself during Init do not show
    // up here.
    if (ints == nullptr)
        return 0;
    if (id == kMessung)
        std::copy_n(messung_, kMessungLen, ints);
    else if (id == kSchaetzung)
        std::copy_n(schaetzung_, kSchaetzungLen, ints);
    return 0;
}

int DualOutputCalibrationInterface1::GetParameterLen(int id, int* ints, int* doubles)
{
    // For an unknown id both outputs keep what the caller had in them.
    if (id != kMessung && id != kSchaetzung)
        return 0;
    if (ints != nullptr)
        *ints = id == kMessung ? kMessungLen : kSchaetzungLen;
    if (doubles != nullptr)
        *doubles = 0;
    return 0;
}

int DualOutputCalibrationInterface1::GetAktSplineDefLen(int* table)
{
    // Takes the length from a given table and needs no estimator object; the overload without
    // arguments computes it from the estimator's present parameters instead and gives 0 when those
    // are not valid.
    return DualOutputSplineSchaetzung001::GetAktSplineDefLen(table);
}

int DualOutputCalibrationInterface1::GetAktSplineDefLen()
{
    return estimator_->GetAktSplineDefLen();
}

int DualOutputCalibrationInterface1::Init(int width, int count, int* columns)
{
    // The sets must arrive first: the estimator's Init reads the two types to choose its presets
    // and then places the strips from the region. For region type 0 and calibration types 0 to 2
    // those presets replace the values handed over here.
    UebertrageParameter();
    return estimator_->Init(width, count, columns);
}

int DualOutputCalibrationInterface1::Init()
{
    UebertrageParameter();
    return estimator_->Init();
}

int DualOutputCalibrationInterface1::AddBild(int phase, int width, int height, unsigned short* pixels)
{
    CI2Matrix image;
    // Missing pixels or a size below 1 give 1 before the estimator is asked.
    if (!Wrap(image, width, height, pixels))
        return 1;
    return estimator_->AddBild(phase, &image);
}

// Shared frame of both estimations: run fills header and values and returns 0 on success. They are
// local, so the caller's table is first touched by the conversion, after the estimate has
// succeeded.
template <class Run>
int DualOutputCalibrationInterface1::Schaetzen(int* table, Run run)
{
    if (table == nullptr)
        return 1;
    int header[4] = {};
    double values[DualOutputSplineSchaetzung001::kMaxValues] = {};
    const int result = run(header, values);
    if (result != 0)
        return result;
    // The estimator fills the header from entry 1 on, so entry 0 reaches the conversion as the 0
    // set above.
    return DualOutputSplineSchaetzung001::ConvertSchaetzWerteInFirmwareFormat(header, values, table);
}

int DualOutputCalibrationInterface1::SchaetzeSplinePrm(int offset, int* table)
{
    return Schaetzen(table, [&](int* header, double* values) {
        return estimator_->SchaetzeSplinePrm(offset, header, values);
    });
}

int DualOutputCalibrationInterface1::SchaetzeSplinePrm2(int offset, int* table)
{
    return Schaetzen(table, [&](int* header, double* values) {
        return estimator_->SchaetzeSplinePrm2(offset, header, values);
    });
}

int DualOutputCalibrationInterface1::SetDiffVektoren(int n, int* x, int* d0, int* d1, int* d2, int* d3)
{
    // These vectors replace the image statistics as the source of the next estimations until Init
    // is called again. They belong before SetAnzVektoren, because a new length zeroes the counts.
    return estimator_->SetDiffVektoren(n, x, d0, d1, d2, d3);
}

int DualOutputCalibrationInterface1::GetDiffVektoren(int& n, int* x, int* d0, int* d1, int* d2, int* d3)
{
    return estimator_->GetDiffVektoren(n, x, d0, d1, d2, d3);
}

int DualOutputCalibrationInterface1::SetAnzVektoren(int n, int* c0, int* c1, int* c2, int* c3)
{
    // Counts are taken only if n equals the present vector length; otherwise the call returns 0
    // and changes nothing.
    return estimator_->SetAnzVektoren(n, c0, c1, c2, c3);
}

int DualOutputCalibrationInterface1::GetAnzVektoren(int& n, int* c0, int* c1, int* c2, int* c3)
{
    return estimator_->GetAnzVektoren(n, c0, c1, c2, c3);
}

int DualOutputCalibrationInterface1::SetDiffBild(int index, int width, int height, unsigned short* pixels)
{
    CI2Matrix image;
    if (!Wrap(image, width, height, pixels))
        return 1;
    return estimator_->SetDiffBild(index, &image);
}

int DualOutputCalibrationInterface1::GetDiffBild(int index, int width, int height, unsigned short* pixels)
{
    CI2Matrix image;
    // The view lies over the caller's buffer, so the estimator writes its result directly into it.
    if (!Wrap(image, width, height, pixels))
        return 1;
    return estimator_->GetDiffBild(index, &image);
}

int DualOutputCalibrationInterface1::BerechneErweiterungsVektorenLen(int offset, int segment, int& length)
{
    // The result is 0 in either case; a segment that cannot be extended shows as length 0.
    return estimator_->BerechneErweiterungsVektorenLen(offset, segment, length);
}

int DualOutputCalibrationInterface1::BerechneErweiterungsVektorenLen2(int offset, int segment, int& length)
{
    return estimator_->BerechneErweiterungsVektorenLen2(offset, segment, length);
}

int DualOutputCalibrationInterface1::BerechneErweiterungsVektoren(int offset, int segment, int capacity, int* flags,
                                                                  int* values)
{
    // Ask for the length first, with the same offset and segment, to size flags and values.
    // Segment -1 addresses the base spline here, but not in the second variant.
    return estimator_->BerechneErweiterungsVektoren(offset, segment, capacity, flags, values);
}

int DualOutputCalibrationInterface1::BerechneErweiterungsVektoren2(int offset, int segment, int capacity,
                                                                   int* flags, int* values)
{
    return estimator_->BerechneErweiterungsVektoren2(offset, segment, capacity, flags, values);
}
