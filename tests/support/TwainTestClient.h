#pragma once

#include "app/dialogs/VykTwnCtrl.h"
#include "platform/twain/GlobalMemory.h"
#include "platform/twain/ManagerStandIn.h"

#include <cstring>
#include <string>
#include <vector>

// A client application of the data source, in process: it opens the manager stand-in, opens
// the source through it and sends its triplets there. The source's entry module is played by
// `SourceEntry`, which hands each triplet to the source under test, as the module outside the
// system would. One client at a time.
class TwainTestClient {
public:
    using TW_UINT16 = vyk::platform::twain::TW_UINT16;
    using TW_UINT32 = vyk::platform::twain::TW_UINT32;
    using TW_IDENTITY = vyk::platform::twain::TW_IDENTITY;
    using TW_CAPABILITY = vyk::platform::twain::TW_CAPABILITY;
    using TW_HANDLE = vyk::platform::twain::TW_HANDLE;

    explicit TwainTestClient(VykTwnCtrl& source, TW_UINT16 protocolMajor = 2, TW_UINT16 protocolMinor = 3)
    {
        namespace tw = vyk::platform::twain;
        current_ = this;
        source_ = &source;
        app.ProtocolMajor = protocolMajor;
        app.ProtocolMinor = protocolMinor;
        app.SupportedGroups = tw::DG_CONTROL | tw::DG_IMAGE;
        std::strcpy(app.ProductName, "Test client");
        Attach();
    }
    ~TwainTestClient()
    {
        current_ = nullptr;
        vyk::platform::twain::ManagerSetSource(nullptr);
    }
    TwainTestClient(const TwainTestClient&) = delete;
    TwainTestClient& operator=(const TwainTestClient&) = delete;

    // Makes the manager hand its triplets for the source to the source under test.
    void Attach() { vyk::platform::twain::ManagerSetSource(&SourceEntry); }

    // The manager gives the client its Id and takes its notification entry.
    bool OpenManager()
    {
        namespace tw = vyk::platform::twain;
        if (tw::ManagerEntry(&app, nullptr, tw::DG_CONTROL, tw::DAT_PARENT, tw::MSG_OPENDSM, nullptr) != tw::TWRC_SUCCESS)
            return false;
        tw::TW_CALLBACK callback{reinterpret_cast<void*>(&Notified), 0, 0};
        return tw::ManagerEntry(&app, nullptr, tw::DG_CONTROL, tw::DAT_CALLBACK, tw::MSG_REGISTER_CALLBACK, &callback)
               == tw::TWRC_SUCCESS;
    }
    // The identity exchange and MSG_OPENDS.
    TW_UINT16 OpenSource()
    {
        namespace tw = vyk::platform::twain;
        source_->GetIdentity(&source);
        return tw::ManagerEntry(&app, nullptr, tw::DG_CONTROL, tw::DAT_IDENTITY, tw::MSG_OPENDS, &source);
    }
    TW_UINT16 CloseSource()
    {
        namespace tw = vyk::platform::twain;
        return tw::ManagerEntry(&app, nullptr, tw::DG_CONTROL, tw::DAT_IDENTITY, tw::MSG_CLOSEDS, &source);
    }
    // One triplet to the source.
    TW_UINT16 Send(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
    {
        return vyk::platform::twain::ManagerEntry(&app, &source, dg, dat, msg, data);
    }
    TW_UINT16 Control(TW_UINT16 dat, TW_UINT16 msg, void* data)
    {
        return Send(vyk::platform::twain::DG_CONTROL, dat, msg, data);
    }
    TW_UINT16 Image(TW_UINT16 dat, TW_UINT16 msg, void* data) { return Send(vyk::platform::twain::DG_IMAGE, dat, msg, data); }
    TW_UINT16 Enable(bool showUi)
    {
        namespace tw = vyk::platform::twain;
        tw::TW_USERINTERFACE ui{static_cast<tw::TW_BOOL>(showUi), 0, nullptr};
        return Control(tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, &ui);
    }
    TW_UINT16 Disable()
    {
        namespace tw = vyk::platform::twain;
        tw::TW_USERINTERFACE ui{};
        return Control(tw::DAT_USERINTERFACE, tw::MSG_DISABLEDS, &ui);
    }
    // The condition code of the last failure (read and cleared).
    TW_UINT16 Status()
    {
        namespace tw = vyk::platform::twain;
        tw::TW_STATUS status{0xFFFF, 0};
        Control(tw::DAT_STATUS, tw::MSG_GET, &status);
        return status.ConditionCode;
    }
    TW_UINT16 EndXfer(TW_UINT16* count = nullptr)
    {
        namespace tw = vyk::platform::twain;
        tw::TW_PENDINGXFERS pending{0xFFFF, 0};
        const TW_UINT16 result = Control(tw::DAT_PENDINGXFERS, tw::MSG_ENDXFER, &pending);
        if (count)
            *count = pending.Count;
        return result;
    }

    // A capability triplet; the answered container's bytes land in `container` (and are freed).
    TW_UINT16 Capability(TW_UINT16 cap, TW_UINT16 msg, std::vector<std::uint8_t>* container = nullptr,
                         TW_UINT16* conType = nullptr)
    {
        namespace tw = vyk::platform::twain;
        TW_CAPABILITY capability{cap, 0, nullptr};
        const TW_UINT16 result = Control(tw::DAT_CAPABILITY, msg, &capability);
        TakeContainer(capability, container, conType);
        return result;
    }
    // MSG_SET with a client-made container of `bytes`.
    TW_UINT16 SetCapability(TW_UINT16 cap, TW_UINT16 conType, const std::vector<std::uint8_t>& bytes)
    {
        namespace tw = vyk::platform::twain;
        TW_HANDLE handle = tw::GlobalAllocZeroed(bytes.size());
        std::memcpy(tw::GlobalLock(handle).data(), bytes.data(), bytes.size());
        tw::GlobalUnlock(handle);
        TW_CAPABILITY capability{cap, conType, handle};
        const TW_UINT16 result = Control(tw::DAT_CAPABILITY, tw::MSG_SET, &capability);
        tw::GlobalFree(handle);
        return result;
    }

    // The bytes of a one-value container of item type `type` holding `value` (size bytes).
    static std::vector<std::uint8_t> OneValue(TW_UINT16 type, const void* value, std::size_t size)
    {
        std::vector<std::uint8_t> bytes(sizeof(vyk::platform::twain::TW_ONEVALUE) + size);
        std::memcpy(bytes.data(), &type, 2);
        std::memcpy(bytes.data() + 2, value, size);
        return bytes;
    }

    std::vector<TW_UINT16> notices;
    TW_IDENTITY app{};
    TW_IDENTITY source{};

private:
    static void TakeContainer(TW_CAPABILITY& capability, std::vector<std::uint8_t>* container, TW_UINT16* conType)
    {
        namespace tw = vyk::platform::twain;
        if (!capability.hContainer)
            return;
        const auto bytes = tw::GlobalLock(capability.hContainer);
        if (container)
            container->assign(bytes.begin(), bytes.end());
        if (conType)
            *conType = capability.ConType;
        tw::GlobalUnlock(capability.hContainer);
        tw::GlobalFree(capability.hContainer);
    }
    static TW_UINT16 Notified(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg, void*)
    {
        if (current_)
            current_->notices.push_back(msg);
        return 0;
    }
    static TW_UINT16 SourceEntry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
    {
        namespace tw = vyk::platform::twain;
        if (dg == tw::DG_CONTROL && dat == tw::DAT_EVENT && msg == tw::MSG_PROCESSEVENT) {
            const auto* event = static_cast<const tw::TW_EVENT*>(data);
            return source_->ProcessEvent(static_cast<const tw::WindowMessage*>(event ? event->pEvent : nullptr))
                       ? tw::TWRC_DSEVENT
                       : tw::TWRC_NOTDSEVENT;
        }
        return source_->Process({dg, origin, 0, dat, msg, data, 0});
    }

    static inline TwainTestClient* current_ = nullptr;
    static inline VykTwnCtrl* source_ = nullptr;
};
