/*
 * Forwards the lock interface to one tk_criticalsection. The mode given at construction decides
 * only how the section is made; both modes share the same enter, leave and destroy calls.
 */
#include "Toolkit/Common/TKCriticalSection.h"

#include "Toolkit/Common/TKReport.h"

TKCriticalSection::TKCriticalSection(bool timeoutMode)
{
    if (!timeoutMode) {
        tk_criticalsection_create(&m_section);
    } else if (tk_criticalsection_create_timeout(&m_section) != 0) {
        // TKReportFailure throws, so the destructor does not run for a section that was not made.
        TKReportFailure("TKCriticalSection::TKCriticalSection() tk_criticalsection_create_timeout()");
    }
}

int TKCriticalSection::Enter()
{
    return tk_criticalsection_enter(&m_section);
}

int TKCriticalSection::TryEnter()
{
    return tk_criticalsection_tryenter(&m_section);
}

int TKCriticalSection::Leave()
{
    return tk_criticalsection_leave(&m_section);
}

TKCriticalSection::~TKCriticalSection()
{
    tk_criticalsection_destroy(&m_section);
}
