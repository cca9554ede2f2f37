#pragma once

#include "app/shell/VykMsgHub.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

// A window still to be built that receives application messages: it keeps what it received
// and answers 0, as every message handler does. Its window exists only after CreateWindow
// (a page of the property sheet is created when it is first shown).
class StandInReceiver : public VykMsgReceiver<QObject> {
public:
    struct Msg {
        unsigned msg;
        intptr_t wParam;
        intptr_t lParam;
    };

    explicit StandInReceiver(std::string name, bool windowExists = false);

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    void CreateWindow() { SetMsgWindow(true); }
    void DestroyWindow() { SetMsgWindow(false); }
    const std::string& Name() const { return name_; }

    std::vector<Msg> received;

private:
    std::string name_;
};
