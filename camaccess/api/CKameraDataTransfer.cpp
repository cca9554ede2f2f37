// The camera object's raw data transfer: one block of data through the frame transfer into
// the client's buffer.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/FrameStatus.h"
#include "platform/debug/DebugOutput.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

std::int32_t CKamera::StartDataTransfer(LumxDataTransfer* record, LumxDataTransferCallback callback, intptr_t user)
{
    if (m_nAcqKind != 2 && m_bTransferOpen) {
        if (const std::int32_t result = CloseFrameTransfer(); result != 0) {
            return result;
        }
    }
    if (m_nAcqState.load() == 1 || m_nDataState.load() != 0 || m_bLive.load()) {
        return 2;
    }
    SetDataCallback(callback, user);
    m_pDataRecord.store(record);
    const std::int32_t words[2] = {record->Transfer[0], record->Transfer[1]};
    if (const std::int32_t result = SetUpDataTransferBuffer(words, record->Buffer, record->Capacity); result != 0) {
        return result;
    }
    if (!record->Buffer) {
        record->Capacity = m_nDataTransferSize;  // a size query
        return 0;
    }
    m_nDataState.store(2);
    m_driverAcquisition = {};
    m_driverAcquisition.BufferCount = 1;
    m_driverAcquisition.Frames = m_frameInfoPointers.data();
    m_driverAcquisition.FrameCount = 1;
    m_driverAcquisition.Flags = 1;
    m_driverAcquisition.Callback = &CKamera::DataTransferThunk;
    m_driverAcquisition.User = reinterpret_cast<intptr_t>(this);
    m_bWorkersStopped.store(false);
    platform::debugOutput("?????????????????????? StartDataTransfer()\n");
    {
        TKCriticalSectionAutoBlock pairs(m_csFramePairs);
        m_nPost = 0;
        m_newestFrame.fill(nullptr);
        m_pLastFrameBuffer = nullptr;
    }
    const std::int32_t result = StartDriverAcquisition();
    // A refused start leaves the state at 2 until the frame transfer is closed.
    if (result == 0) {
        m_nDataState.store(1);
    }
    return result;
}

void CKamera::OnFrameStatus(std::int32_t status, void* data)
{
    m_nFrameStatus.store(MapFrameStatus(status));
    if (data) {
        std::memcpy(&m_driverData, data, sizeof(m_driverData));
    }
    if (!EndsFrame(status)) {
        PostToFrameWorker(3);
        return;
    }
    if (m_bDirectData) {
        // The data are in the client's buffer already: reported on the driver's thread.
        m_nDataState.store(0);
        if (LumxDataTransferCallback callback = m_pfnDataCallback.load()) {
            callback(m_nFrameStatus.load(), m_pDataRecord.load(), m_pDataUser.load());
        }
        return;
    }
    PostToFrameWorker(1);
}

void CKamera::OnDataReceived(std::int32_t message)
{
    LumxDataTransfer* record = m_pDataRecord.load();
    if (record && record->Buffer && m_driverData.Data) {
        const std::uint32_t bytes = std::min(record->Capacity, m_driverData.Length);
        std::memcpy(record->Buffer, m_driverData.Data, bytes);
        record->Delivered = bytes;
    }
    m_nDataState.store(0);
    PostToCallbackWorker(static_cast<std::uint32_t>(message));
}

void CKamera::OnAcquisitionState(std::int32_t message)
{
    m_pDataRecord.store(nullptr);
    PostToCallbackWorker(static_cast<std::uint32_t>(message));
}

}  // namespace vyk::lumbrix
