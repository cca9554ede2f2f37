/*
 * Passes protocol calls between clients and a single data source within the process. ManagerEntry
 * sorts each call: source notifications go to the client, opening and closing the source updates
 * the ownership around the source's own answer, calls with a destination are forwarded, and the
 * rest is answered by the manager itself. All state lives in one Manager under one mutex, which is
 * released before foreign entry points are called. A client opens the manager first, then the
 * source, and has to close them in the opposite order.
 */
#include "platform/twain/ManagerStandIn.h"

#include <map>
#include <mutex>

namespace vyk::platform::twain {
namespace {

struct Manager {
    std::mutex mutex;
    // Client Id -> its notification entry (null until registered).
    std::map<TW_UINT32, DSMENTRYPROC> clients;
    // Null until ManagerSetSource; opening then fails with TWCC_NODS.
    DSENTRYPROC source = nullptr;
    TW_UINT32 sourceId = 0;
    // Id of the client that has the source open, 0 for none. That works because Ids start at 1.
    TW_UINT32 sourceOwner = 0;
    // Clients and source openings draw from the same counter, so their Ids do not collide.
    TW_UINT32 nextId = 1;
    // Keeps the latest failure until a status query reads it; a successful call does not clear it.
    TW_UINT16 conditionCode = TWCC_SUCCESS;
    std::vector<ManagerNotice> notices;
};

Manager& manager()
{
    static Manager instance;
    return instance;
}

// The caller must hold the mutex.
TW_UINT16 fail(Manager& m, TW_UINT16 code)
{
    m.conditionCode = code;
    return TWRC_FAILURE;
}

bool isClient(const Manager& m, const TW_IDENTITY* identity)
{
    return identity && m.clients.count(identity->Id) == 1;
}

// A notification of the source: to the client it names, through its registered entry.
TW_UINT16 notify(Manager& m, TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT16 MSG)
{
    // A missing identity counts as Id 0, which never finds a client.
    ManagerNotice notice{pOrigin ? pOrigin->Id : 0, pDest ? pDest->Id : 0, MSG, false};
    DSMENTRYPROC entry = nullptr;
    {
        const std::lock_guard lock(m.mutex);
        if (const auto it = m.clients.find(notice.destinationId); it != m.clients.end() && notice.destinationId != 0)
            entry = it->second;
        // The notice is stored either way, before the client's entry runs.
        notice.delivered = entry != nullptr;
        m.notices.push_back(notice);
        if (!entry)
            return fail(m, TWCC_BADDEST);
    }
    // Called without the mutex, because the client may call ManagerEntry from here and the mutex
    // is not recursive. The client's answer is not passed on.
    entry(pOrigin, pDest, DG_CONTROL, DAT_NULL, MSG, nullptr);
    return TWRC_SUCCESS;
}

TW_UINT16 control(Manager& m, TW_IDENTITY* pOrigin, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF pData)
{
    const std::lock_guard lock(m.mutex);
    // Comes before the client check, since the caller has no Id yet.
    if (DAT == DAT_PARENT && MSG == MSG_OPENDSM) {
        if (!pOrigin)
            return fail(m, TWCC_BADVALUE);
        pOrigin->Id = m.nextId++;
        m.clients[pOrigin->Id] = nullptr;
        return TWRC_SUCCESS;
    }
    if (!isClient(m, pOrigin))
        return fail(m, TWCC_BADPROTOCOL);
    if (DAT == DAT_PARENT && MSG == MSG_CLOSEDSM) {
        // A client cannot leave while it still has the source open.
        if (m.sourceOwner == pOrigin->Id)
            return fail(m, TWCC_SEQERROR);
        m.clients.erase(pOrigin->Id);
        return TWRC_SUCCESS;
    }
    if (DAT == DAT_CALLBACK && MSG == MSG_REGISTER_CALLBACK) {
        const auto* callback = static_cast<const TW_CALLBACK*>(pData);
        if (!callback)
            return fail(m, TWCC_BADVALUE);
        m.clients[pOrigin->Id] = reinterpret_cast<DSMENTRYPROC>(callback->CallBackProc);
        return TWRC_SUCCESS;
    }
    if (DAT == DAT_STATUS && MSG == MSG_GET) {
        auto* status = static_cast<TW_STATUS*>(pData);
        if (!status)
            return fail(m, TWCC_BADVALUE);
        *status = {m.conditionCode, 0};
        // Reading clears the code: after a sequence error the first query gives TWCC_SEQERROR and
        // the second TWCC_SUCCESS.
        m.conditionCode = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    return fail(m, TWCC_BADPROTOCOL);
}

} // namespace

TW_UINT16 ManagerEntry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                       TW_MEMREF pData)
{
    Manager& m = manager();
    if (DG == DG_CONTROL && DAT == DAT_NULL && (MSG == MSG_XFERREADY || MSG == MSG_CLOSEDSREQ))
        return notify(m, pOrigin, pDest, MSG);
    if (DG == DG_CONTROL && DAT == DAT_IDENTITY && (MSG == MSG_OPENDS || MSG == MSG_CLOSEDS)) {
        auto* sourceIdentity = static_cast<TW_IDENTITY*>(pData);
        DSENTRYPROC source = nullptr;
        {
            const std::lock_guard lock(m.mutex);
            if (!isClient(m, pOrigin) || !sourceIdentity)
                return fail(m, TWCC_BADVALUE);
            if (!m.source)
                return fail(m, TWCC_NODS);
            if (MSG == MSG_OPENDS) {
                if (m.sourceOwner != 0)
                    return fail(m, TWCC_SEQERROR);
                // Assigned before the source is called, so the source already sees its Id. An
                // opening that the source refuses still uses up the number.
                sourceIdentity->Id = m.nextId++;
            } else if (m.sourceOwner != pOrigin->Id || sourceIdentity->Id != m.sourceId) {
                return fail(m, TWCC_BADDEST);
            }
            source = m.source;
        }
        const TW_UINT16 result = source(pOrigin, DG, DAT, MSG, pData);
        const std::lock_guard lock(m.mutex);
        // Ownership changes only when the source agrees; after a refused close the source stays
        // open for its owner.
        if (result == TWRC_SUCCESS && MSG == MSG_OPENDS) {
            m.sourceId = sourceIdentity->Id;
            m.sourceOwner = pOrigin->Id;
        } else if (result == TWRC_SUCCESS) {
            m.sourceId = 0;
            m.sourceOwner = 0;
        }
        return result;
    }
    if (pDest) {
        DSENTRYPROC source = nullptr;
        {
            const std::lock_guard lock(m.mutex);
            // With clients 1 and 2 and source 3 opened by client 1, a call from client 2 to 3
            // fails with TWCC_BADDEST.
            if (!isClient(m, pOrigin) || m.sourceOwner != pOrigin->Id || pDest->Id != m.sourceId)
                return fail(m, TWCC_BADDEST);
            source = m.source;
        }
        return source(pOrigin, DG, DAT, MSG, pData);
    }
    if (DG != DG_CONTROL)
        return fail(m, TWCC_BADPROTOCOL);
    return control(m, pOrigin, DAT, MSG, pData);
}

DSMENTRYPROC FindManagerEntry()
{
    return &ManagerEntry;
}

void ManagerSetSource(DSENTRYPROC entry)
{
    Manager& m = manager();
    const std::lock_guard lock(m.mutex);
    m.source = entry;
}

std::vector<ManagerNotice> ManagerNotices()
{
    Manager& m = manager();
    const std::lock_guard lock(m.mutex);
    return m.notices;
}

void ManagerReset()
{
    Manager& m = manager();
    const std::lock_guard lock(m.mutex);
    m.clients.clear();
    m.source = nullptr;
    m.sourceId = 0;
    m.sourceOwner = 0;
    // Numbering starts over, so an identity kept from before the reset could match a new one.
    m.nextId = 1;
    m.conditionCode = TWCC_SUCCESS;
    m.notices.clear();
}

} // namespace vyk::platform::twain
