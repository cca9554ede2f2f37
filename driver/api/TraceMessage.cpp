/*
 * Turns one message from the local socket into a request, checking kind and size before a byte of
 * the record is read.
 */
#include "driver/api/TraceMessage.h"

#include <cstring>

namespace vyk::driver {

namespace {

constexpr uint32_t kFlagTakeTitle = 1;
constexpr uint32_t kFlagWriteShared = 2;

}  // namespace

TraceRequest DecodeTraceMessage(const platform::LocalMessage& message)
{
    TraceRequest request;
    if (message.kind != kTraceMessageKind || message.data.size() != sizeof(TraceControlRecord)) {
        return request;
    }
    TraceControlRecord record;
    std::memcpy(&record, message.data.data(), sizeof record);
    if (record.tag == PUX_TRACE_TAG) {
        request.record = record;
        request.writeShared = (record.flags & kFlagWriteShared) != 0;
    }
    // Stands outside the tag test, so flags 1 under another tag still yields a title, but no
    // record.
    if ((record.flags & kFlagTakeTitle) && platform::isLocalEndpointName(message.sender)) {
        request.title = message.sender;
    }
    return request;
}

}  // namespace vyk::driver
