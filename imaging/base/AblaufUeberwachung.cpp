/*
 * Converts pixel counts into progress steps and passes the progress to one registered callback.
 * UpdatePixelCounter carries the pixels that do not fill a step over to the next call, and
 * CompleteMonitoring closes the gap to the maximum. Both go through Report, where a non-zero
 * answer becomes an exception that unwinds the running work.
 */
#include "imaging/base/AblaufUeberwachung.h"

namespace {

// No caller sets an interval below 1; one that does gets 1 instead of a division by zero.
int UsableInterval(int interval)
{
    return interval > 0 ? interval : 1;
}

}  // namespace

AblaufUeberwachung::AblaufUeberwachung(int code) : abortCode(code) {}

AblaufUeberwachung::~AblaufUeberwachung() = default;

int AblaufUeberwachung::ResetCounter()
{
    pixelRemainder = 0;
    count = 0;
    return 1;
}

int AblaufUeberwachung::UpdatePixelCounter(int pixels)
{
    const int interval = UsableInterval(sendCountInterval);
    // Formed in 64 bits so that a huge update cannot overflow; results that fit are unchanged.
    const int64_t pixelsSoFar = static_cast<int64_t>(pixelRemainder) + pixels;
    // With interval 1000, remainder 700 and 1500 new pixels, 2200 gives 2 steps and leaves 200.
    const int64_t steps = pixelsSoFar / interval;
    pixelRemainder = static_cast<int>(pixelsSoFar % interval);
    const int64_t newCount = count + steps;
    count = newCount > maxCount ? maxCount : static_cast<int>(newCount);
    // Without a new step the count has not moved, so small updates do not repeat a report.
    if (callbackKind == 0 || steps == 0)
        return 1;
    // Only the count reached is tested: a jump from 98 to 101 passes 100 without a report when the
    // callback interval is 100.
    if (count % UsableInterval(callbackInterval) != 0)
        return 1;
    Report(count);
    return 1;
}

int AblaufUeberwachung::SetSendCountIntervall(int pixelsPerStep)
{
    // The old interval is needed here, so it is overwritten only afterwards. A remainder of 500
    // out of 1000 becomes 100 out of 200.
    pixelRemainder = static_cast<int>(static_cast<int64_t>(pixelRemainder) * pixelsPerStep /
                                      UsableInterval(sendCountInterval));
    sendCountInterval = pixelsPerStep;
    return 1;
}

int AblaufUeberwachung::CompleteMonitoring()
{
    int difference = 0;
    if (count < maxCount) {
        difference = maxCount - count;
        count = maxCount;
    }
    // A count already at the maximum is not reported again.
    if (callbackKind == 0 || difference == 0)
        return 1;
    if (maxCount % UsableInterval(callbackInterval) != 0)
        return 1;
    Report(maxCount);
    return 1;
}

int AblaufUeberwachung::SetCountMsg(CountMsg callback)
{
    countMsg = callback;
    // One kind is active at a time: the latest registration wins, and a null pointer switches
    // reporting off even if another kind was active.
    callbackKind = callback ? 1 : 0;
    return 0;
}

int AblaufUeberwachung::SetCountMsgmC(CountMsgmC callback)
{
    countMsgmC = callback;
    callbackKind = callback ? 2 : 0;
    return 0;
}

int AblaufUeberwachung::SetCountMsgmCV(CountMsgmC callback)
{
    countMsgmCV = callback;
    callbackKind = callback ? 3 : 0;
    return 0;
}

void AblaufUeberwachung::Report(int reportedCount)
{
    int answer = 0;
    switch (callbackKind) {
    case 1:
        answer = countMsg ? countMsg(reportedCount, maxCount) : 0;
        break;
    case 2:
        answer = countMsgmC ? countMsgmC(reportedCount, maxCount, userData2) : 0;
        break;
    case 3:
        answer = countMsgmCV ? countMsgmCV(reportedCount, maxCount, userData3) : 0;
        break;
    default:
        break;
    }
    // Count and remainder are stored before the callback runs, so they keep their new values when
    // this throws.
    if (answer != 0)
        throw abortCode;
}
