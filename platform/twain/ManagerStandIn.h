#pragma once

#include "platform/twain/TwainRecords.h"

#include <vector>

namespace vyk::platform::twain {

// The data source manager, standing in process for the one a client would load. A client
// opens the manager with DAT_PARENT / MSG_OPENDSM (it gets its Id), may register a
// notification entry with DAT_CALLBACK / MSG_REGISTER_CALLBACK, opens the one data source with
// DAT_IDENTITY / MSG_OPENDS (the source gets its Id) and then sends its triplets with the
// source's identity as destination; the manager hands them to the source's entry point. What
// the source sends with DG_CONTROL / DAT_NULL (MSG_XFERREADY, MSG_CLOSEDSREQ) reaches the
// client's notification entry.
TW_UINT16 ManagerEntry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                       TW_MEMREF pData);

// What the source calls to reach the manager: the stand-in above. No manager is ever loaded by
// bare name; a real one would come through the platform loader by absolute path.
DSMENTRYPROC FindManagerEntry();

// Control interface (the hosting side and tests; the source never calls it).
// The entry point of the data source the manager opens (the entry module's).
void ManagerSetSource(DSENTRYPROC entry);
// A notification the source sent, whether or not a client took it.
struct ManagerNotice {
    TW_UINT32 originId = 0;
    TW_UINT32 destinationId = 0;
    TW_UINT16 msg = 0;
    bool delivered = false;
};
std::vector<ManagerNotice> ManagerNotices();
// Forgets clients, the source, notifications and Ids.
void ManagerReset();

} // namespace vyk::platform::twain
