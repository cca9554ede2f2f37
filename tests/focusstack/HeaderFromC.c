/* The public header as a C client includes it. */
#include "focusstack/deptaris.h"

static bool neverAbort(int32_t index, int32_t count)
{
    return index > count;
}

/* The codes as C sees them, so that the C++ side can compare them. */
int32_t DeptarisHeaderCodesFromC(int32_t which)
{
    static const int32_t codes[] = {OKOK, ABORTED, INITFAILED, INVALIDHANDLE, BADARG, NODATA, UNDEFIMGSIZE,
                                    REDEFIMGSIZE, ALIGNMENTFAILURE, INVALIDPLANECOUNT, INVALIDSRC, INVALIDDST,
                                    ILLEGALCUTRANGE, INTERNALERROR, dtBOOL, dtUINT8, dtUINT16, dtINT16,
                                    dtUINT32, dtFLOAT, dtDOUBLE};
    DpProgressCallback callback = neverAbort;
    if (which < 0 || which >= (int32_t)(sizeof codes / sizeof codes[0])) {
        return callback(1, 0) ? -1 : -2;
    }
    return codes[which];
}
