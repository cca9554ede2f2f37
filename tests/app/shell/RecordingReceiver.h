#pragma once

#include "app/shell/VykMsgHub.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <vector>

// A receiver that keeps every message it handles and answers a settable result.
class RecordingReceiver : public VykMsgReceiver<QObject> {
public:
    struct Msg {
        unsigned msg;
        intptr_t wParam;
        intptr_t lParam;
    };

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        received.push_back({msg, wParam, lParam});
        count.fetch_add(1);
        return answer;
    }

    std::vector<Msg> received;
    std::atomic<int> count{0};
    intptr_t answer = 0;
};
