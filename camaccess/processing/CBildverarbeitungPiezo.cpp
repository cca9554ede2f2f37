/*
 * Connects the piezo scan calibration to the raw facade in two ways: one hands a prepared shot
 * record to a calibration step, the other measures the shift between two images and stores it in
 * the caller's record. Both describe their region through the same helper, which turns exclusive
 * right and bottom edges into the form that Init2 takes. The calibration objects live for one call
 * and are given the facade as a bare pointer, so ownership stays with the class.
 */
#include "camaccess/processing/CBildverarbeitung.h"
#include "camaccess/processing/PiezoShiftRecord.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/scan/CCSC_Piezo.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

#include <memory>

namespace vyk::lumbrix {

namespace {

constexpr int kShiftMode = 11004;

// The step's region: width and height one below the span, with the mask's Bayer offset.
CBereich_Offset stepRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::int32_t bayerOffset)
{
    // Left 10 and right 110 span 100 columns and give a width of 99; a single column gives 0.
    CBereich_Offset region;
    region.Init2(left, top, right - left - 1, bottom - top - 1, bayerOffset);
    return region;
}

// The end is exclusive and the range must not be empty: with length 100, 0 to 100 passes and 100
// to 100 fails.
bool inside(std::int32_t first, std::int32_t end, std::int32_t length) { return 0 <= first && first < end && end <= length; }

}  // namespace

std::int32_t CBildverarbeitung::PiezoCalibrationStep(CalibrationShotParams& record)
{
    auto hold = Hold();
    // Runs first, so whatever it writes into the record is in place when the fields are passed on
    // below.
    record.ComputeChannelMeans();
    CCSC_Piezo piezo(m_pRawFacade.get());
    if (record.progress) {
        // The two user values change places here: user2 goes in front of user1.
        piezo.SetProgressFunction_mC(record.progress, static_cast<int>(record.user2),
                                     static_cast<unsigned long>(record.user1));
    }
    // The sample limits have no place in the step's block; the record keeps them.
    CBereich_Offset region = stepRegion(record.left, record.top, record.right, record.bottom, record.bayerOffset);
    // Only the value 1 swaps. It exchanges a with b and c with d, while e to h keep their places.
    const bool swap = record.swap == 1;
    return piezo.CalibrationStep(&region, record.columns, record.rows, record.width, record.height, record.shots,
                                 swap ? record.b : record.a, swap ? record.a : record.b, record.e, record.f,
                                 swap ? record.d : record.c, swap ? record.c : record.d, record.g, record.h);
}

// The pointer must refer to a PiezoShiftRecord, since the cast cannot check it. A bad record, a
// missing facade and a failed measurement all return 1.
std::int32_t CBildverarbeitung::PiezoCalibrate(void* data)
{
    auto* record = static_cast<PiezoShiftRecord*>(data);
    // Nothing is read from an image before the region is known to lie inside both.
    if (!record || !record->first || !record->second || record->width <= 0 || record->height <= 0 ||
        !inside(record->left, record->right, record->width) || !inside(record->top, record->bottom, record->height)) {
        return 1;
    }
    auto hold = Hold();
    std::unique_ptr<ZaleqPiezoScanKalibrierungsInterface> facade(
        CreateZaleqPiezoScanKalibrierungsInterface(m_pRawFacade.get()));
    if (!facade) {
        return 1;
    }
    CI2Matrix first;
    CI2Matrix second;
    // Both images share the record's one size, with rows given before columns.
    first.Init(record->height, record->width, record->first);
    second.Init(record->height, record->width, record->second);
    CBereich_Offset region =
        stepRegion(record->left, record->top, record->right, record->bottom, BayerOffsetCode(record->colourMask));
    return facade->BildAbstandMessen(kShiftMode, &region, &first, &second, &record->shiftX, &record->shiftY) == 0 ? 0
                                                                                                                 : 1;
}

}  // namespace vyk::lumbrix
