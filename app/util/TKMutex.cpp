#include "app/util/TKMutex.h"

#include "Toolkit/Common/TKReport.h"

TKMutex::TKMutex()
{
    if (tk_mutex_create(&m_mutex) != 0) {
        TKReportFailure("TKMutex::TKMutex() tk_mutex_create()");
    }
}

TKMutex::~TKMutex() noexcept(false)
{
    if (tk_mutex_destroy(&m_mutex) != 0) {
        TKReportCloseFailure("TKMutex::~TKMutex() tk_mutex_destroy()");
    }
}
