// The application's build of the toolkit checks the records its C layer is handed: a null
// record is reported as a failed assertion and thrown as XAssertion. The application's copy of
// the toolkit sources is compiled with each checked function renamed to <name>_unchecked
// (app/util/CMakeLists.txt); the functions of the real names, defined here, check and forward.
// The camera libraries link the toolkit as it is.

#include "Toolkit/Common/tk_criticalsection.h"
#include "Toolkit/Common/tk_event.h"
#include "Toolkit/Common/tk_mutex.h"
#include "app/util/XAssertion.h"

namespace {

constexpr const char* kCriticalSectionSource = "..\\..\\..\\Toolkit\\Common\\TKCriticalSection.cpp";
constexpr const char* kEventSource = "..\\..\\..\\Toolkit\\Common\\TKEvent.cpp";
constexpr const char* kMutexSource = "..\\..\\..\\Toolkit\\Common\\TKMutex.cpp";

} // namespace

// Declares the plain function and defines the checked one in its place; the report names the
// expression `text` and `line` (the lock and event checks report their line here).
#define TK_CHECKED_CALL(name, source, line, text, record, params, args)                                                \
    int name##_unchecked params;                                                                                       \
    int name params                                                                                                    \
    {                                                                                                                  \
        if (!(record)) {                                                                                               \
            TKAssertionFailed(text, source, line);                                                                     \
        }                                                                                                              \
        return name##_unchecked args;                                                                                  \
    }

TK_CHECKED_CALL(tk_criticalsection_create, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))
TK_CHECKED_CALL(tk_criticalsection_create_timeout, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))
TK_CHECKED_CALL(tk_criticalsection_destroy, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))
TK_CHECKED_CALL(tk_criticalsection_tryenter, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))
TK_CHECKED_CALL(tk_criticalsection_enter, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))
TK_CHECKED_CALL(tk_criticalsection_enter_timeout, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section, uint32_t milliseconds), (section, milliseconds))
TK_CHECKED_CALL(tk_criticalsection_leave, kCriticalSectionSource, __LINE__, "section", section,
                (tk_criticalsection * section), (section))

TK_CHECKED_CALL(tk_event_create, kEventSource, __LINE__, "event", event, (tk_event * event), (event))
TK_CHECKED_CALL(tk_event_destroy, kEventSource, __LINE__, "event", event, (tk_event * event), (event))
TK_CHECKED_CALL(tk_event_signal, kEventSource, __LINE__, "event", event,
                (tk_event * event, tk_event_action action, void* context), (event, action, context))
TK_CHECKED_CALL(tk_event_broadcast, kEventSource, __LINE__, "event", event,
                (tk_event * event, tk_event_action action, void* context), (event, action, context))
TK_CHECKED_CALL(tk_event_wait, kEventSource, __LINE__, "event", event,
                (tk_event * event, tk_event_predicate predicate, tk_event_phase phase, void* context),
                (event, predicate, phase, context))
TK_CHECKED_CALL(tk_event_timedwait, kEventSource, __LINE__, "event", event,
                (tk_event * event, tk_event_predicate predicate, tk_event_phase phase, void* context,
                 uint32_t milliseconds),
                (event, predicate, phase, context, milliseconds))

TK_CHECKED_CALL(tk_mutex_create, kMutexSource, 24, "_Mutex", mutex, (tk_mutex * mutex), (mutex))
TK_CHECKED_CALL(tk_mutex_destroy, kMutexSource, 63, "_Mutex", mutex, (tk_mutex * mutex), (mutex))
TK_CHECKED_CALL(tk_mutex_lock, kMutexSource, 100, "_Mutex", mutex, (tk_mutex * mutex), (mutex))
TK_CHECKED_CALL(tk_mutex_unlock, kMutexSource, 195, "_Mutex", mutex, (tk_mutex * mutex), (mutex))
