#pragma once
// The run monitor: turns processed pixels into a progress count, reports the count through the
// client's callback and aborts the run when the callback answers non-zero, by throwing the abort
// code as an int. The fields are public: facades write the user data and the callback interval
// directly.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API AblaufUeberwachung {
public:
    using CountMsg = int (*)(int count, int maxCount);
    using CountMsgmC = int (*)(int count, int maxCount, intptr_t userData);

    explicit AblaufUeberwachung(int abortCode);
    virtual ~AblaufUeberwachung();

    // Remainder and count to 0. Returns 1.
    virtual int ResetCounter();
    // Adds processed pixels; each full send-count interval is one count step. Reports the count
    // when it lands on a multiple of the callback interval. Returns 1 or throws the abort code.
    virtual int UpdatePixelCounter(int pixels);
    // Rescales the remainder to the new interval, then stores it. Returns 1.
    virtual int SetSendCountIntervall(int pixelsPerStep);
    // Raises the count to the maximum and reports it. Returns 1 or throws the abort code.
    virtual int CompleteMonitoring();
    // Register a callback of kind 1, 2 or 3 (a null pointer switches reporting off). Return 0.
    virtual int SetCountMsg(CountMsg callback);
    virtual int SetCountMsgmC(CountMsgmC callback);
    virtual int SetCountMsgmCV(CountMsgmC callback);

    int abortCode;
    int pixelRemainder = 0;
    int sendCountInterval = 1000;
    int count = 0;
    int maxCount = 1000;
    int callbackInterval = 100;
    intptr_t userData2 = 0;
    intptr_t userData3 = 0;
    int callbackKind = 0;
    CountMsg countMsg = nullptr;
    CountMsgmC countMsgmC = nullptr;
    CountMsgmC countMsgmCV = nullptr;

private:
    void Report(int reportedCount);
};
