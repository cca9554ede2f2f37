/*
 * Ties a tk_flag to the lifetime of its object and reports a failure to create or destroy it.
 */
#include "app/util/TKFlag.h"

#include "Toolkit/Common/TKReport.h"

TKFlag::TKFlag()
{
    if (tk_flag_create(&m_flag) != 0) {
        TKReportFailure("TKFlag::TKFlag() tk_flag_create()");
    }
}

TKFlag::~TKFlag() noexcept(false)
{
    if (tk_flag_destroy(&m_flag) != 0) {
        TKReportCloseFailure("TKFlag::~TKFlag() tk_flag_destroy()");
    }
}
