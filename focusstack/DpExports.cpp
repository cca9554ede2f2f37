// The 16 exports: each resolves its handle and hands its arguments to the stack. No exception
// leaves them: a C caller could not catch it.
#include "focusstack/DpParameters.h"
#include "focusstack/HandleTable.h"
#include "focusstack/Messages.h"
#include "focusstack/deptaris.h"

#include <cstring>
#include <new>

namespace {

using Kandolib::CDeptaris;

// Built when the library is loaded, destroyed when it is unloaded.
Kandolib::CHandleTable handleTable;

// The body on the handle's stack; INVALIDHANDLE without a message for a handle of no open stack.
template <class Body>
int32_t OnStack(DpHandle handle, const char* function, Body&& body) noexcept
{
    // A stack holds its own error text, so a handle that resolves to nothing leaves no place to
    // record one.
    CDeptaris* stack = nullptr;
    if (handleTable.Lookup(handle, &stack) != OKOK) {
        return INVALIDHANDLE;
    }
    try {
        // The body's return value goes back unchanged. Messages for failures it returns are its
        // own business; only exceptions get theirs here.
        return body(*stack);
    } catch (const std::bad_alloc&) {
        // Building and storing the message allocates strings, so it can run out of memory again.
        // The inner catch then returns the bare code, because an exception leaving this noexcept
        // function would end the process.
        try {
            return stack->Error().Set(INTERNALERROR, Kandolib::FormatText(Kandolib::msg::kOutOfMemory, function));
        } catch (...) {
            return INTERNALERROR;
        }
    } catch (...) {
        try {
            return stack->Error().Set(INTERNALERROR, Kandolib::FormatText(Kandolib::msg::kUnexpectedFailure, function));
        } catch (...) {
            return INTERNALERROR;
        }
    }
}

} // namespace

extern "C" {

// The table keeps this pointer, not just the value behind it: closing the stack writes 0 through
// it. The variable must therefore stay alive and in place until dpClose or dpCloseAll.
DP_API int32_t dpInit(DpHandle* handle)
{
    if (!handle) {
        return BADARG;
    }
    // No stack exists yet to hold a message, so this cannot go through OnStack. Inserting into the
    // map can throw, and the variable is then zeroed so that the caller keeps no handle.
    try {
        return handleTable.Create(handle);
    } catch (...) {
        *handle = 0;
        return INITFAILED;
    }
}

DP_API int32_t dpSetImageSize(DpHandle handle, uint32_t width, uint32_t height, uint32_t planes, int32_t bitMask,
                              uint32_t dataType)
{
    return OnStack(handle, "dpSetImageSize", [&](CDeptaris& stack) {
        // The braces fill the structure by position, so this order must follow the order in which
        // it takes its values.
        return stack.SetImageParam({width, height, planes, bitMask, dataType});
    });
}

// The call carries no length: how many bytes the picture has can only come from the sizes given
// earlier to dpSetImageSize.
DP_API int32_t dpAddImage(DpHandle handle, const void* image)
{
    return OnStack(handle, "dpAddImage", [&](CDeptaris& stack) { return stack.AddImage(image); });
}

DP_API int32_t dpGetSharpImage(DpHandle handle, void* buffer, uint32_t bufferBytes, uint32_t left, uint32_t top,
                               uint32_t width, uint32_t height, DpProgressCallback callback)
{
    // Nothing is examined at this level, neither buffer nor rectangle; the stack decides and its
    // code is passed on.
    return OnStack(handle, "dpGetSharpImage", [&](CDeptaris& stack) {
        return stack.GetSharpImage(buffer, bufferBytes, left, top, width, height, callback);
    });
}

DP_API int32_t dpResetSharpImage(DpHandle handle)
{
    return OnStack(handle, "dpResetSharpImage", [](CDeptaris& stack) {
        // The call's result is not used, so the lambda supplies OKOK itself; only an exception
        // turns this into a failure.
        stack.ResetSharpImage();
        return OKOK;
    });
}

DP_API int32_t dpResetAlignment(DpHandle handle)
{
    return OnStack(handle, "dpResetAlignment", [](CDeptaris& stack) {
        stack.ResetAlignment();
        return OKOK;
    });
}

DP_API int32_t dpGetAlignment(DpHandle handle, uint32_t index, int32_t* dx, int32_t* dy, double* quality)
{
    return OnStack(handle, "dpGetAlignment", [&](CDeptaris& stack) { return stack.GetAlignment(index, dx, dy, quality); });
}

DP_API int32_t dpDelAllImages(DpHandle handle)
{
    return OnStack(handle, "dpDelAllImages", [](CDeptaris& stack) {
        stack.DelAllImages();
        return OKOK;
    });
}

DP_API int32_t dpDelLastImage(DpHandle handle)
{
    return OnStack(handle, "dpDelLastImage", [](CDeptaris& stack) { return stack.DelLastImage(); });
}

DP_API int32_t dpUndoLastImage(DpHandle handle)
{
    return OnStack(handle, "dpUndoLastImage", [](CDeptaris& stack) { return stack.UndoLastImage(); });
}

// Goes to the table directly, since the stack that would hold a message is destroyed by the call.
// Closing the same handle value twice gives INVALIDHANDLE the second time.
DP_API int32_t dpClose(DpHandle handle)
{
    return handleTable.Close(handle);
}

// Writes 0 into the variable of each stack still open, so all those variables must still exist.
DP_API int32_t dpCloseAll(void)
{
    return handleTable.CloseAll();
}

DP_API int32_t dpSetValue(DpHandle handle, uint32_t id, uint32_t dataType, const void* value)
{
    return OnStack(handle, "dpSetValue",
                   [&](CDeptaris& stack) { return Kandolib::SetParameter(stack, id, dataType, value); });
}

DP_API int32_t dpGetValue(DpHandle handle, uint32_t id, uint32_t dataType, void* value)
{
    return OnStack(handle, "dpGetValue",
                   [&](CDeptaris& stack) { return Kandolib::GetParameter(stack, id, dataType, value); });
}

// Gives the length in bytes without the terminating zero. For a message of 40 bytes it stores 40,
// and dpGetErrorMsg then needs a buffer of 41.
DP_API int32_t dpGetErrorMsgSize(DpHandle handle, int32_t* size)
{
    return OnStack(handle, "dpGetErrorMsgSize", [&](CDeptaris& stack) {
        if (!size) {
            // Returned without a message on purpose of the pair: setting one would replace the
            // text the caller is trying to read.
            return static_cast<int>(BADARG);
        }
        *size = static_cast<int32_t>(stack.Error().GetMessage().size());
        return static_cast<int>(OKOK);
    });
}

// Takes no buffer size, so the caller must ask dpGetErrorMsgSize first and add one byte. A failure
// recorded between the two calls replaces the text and makes the earlier size invalid.
DP_API int32_t dpGetErrorMsg(DpHandle handle, char* buffer)
{
    return OnStack(handle, "dpGetErrorMsg", [&](CDeptaris& stack) {
        if (!buffer) {
            return static_cast<int>(BADARG);
        }
        const std::string text = stack.Error().GetMessage();
        // The extra byte is the terminating zero from c_str(); an empty message still writes that
        // one byte.
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<int>(OKOK);
    });
}

} // extern "C"
