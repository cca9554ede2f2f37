#pragma once

#include "app/shell/VykMsgHandlerIF.h"

#include <QObject>
#include <QPointer>

// A receiver as the hub sees it: the object (null once it is destroyed), its handler and its
// window flag. Made on the GUI thread and then only read, so any thread may test and post.
class VykMsgTarget {
public:
    VykMsgTarget() = default;
    template <class Receiver>
    explicit VykMsgTarget(Receiver* receiver)
        : object_(receiver), handler_(receiver), window_(receiver ? receiver->MsgWindowFlag() : nullptr)
    {}
    // The receiver behind a plain object pointer (a target handed over as a user value); no
    // target when the object receives no application messages.
    static VykMsgTarget Of(QObject* object)
    {
        VykMsgTarget target;
        if (auto* handler = dynamic_cast<VykMsgHandlerIF*>(object)) {
            target.object_ = object;
            target.handler_ = handler;
            target.window_ = handler->MsgWindowFlag();
        }
        return target;
    }

    // The receiver object exists.
    bool Exists() const { return !object_.isNull(); }
    // The object exists and its window has not been destroyed.
    bool IsWindow() const { return Exists() && window_ && window_->load(std::memory_order_acquire); }

    QObject* Object() const { return object_.data(); }
    VykMsgHandlerIF* Handler() const { return Exists() ? handler_ : nullptr; }

private:
    QPointer<QObject> object_;
    VykMsgHandlerIF* handler_ = nullptr;
    std::shared_ptr<const std::atomic<bool>> window_;
};
