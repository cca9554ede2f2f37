/* Deptaris, the focus-stacking library: result codes, data-type codes and the progress callback.
 * Plain C (C11 or C++20); every value crosses the interface with a fixed width. */
#ifndef DEPTARIS_H
#define DEPTARIS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The result of every call; 0 is success. */
enum DpResult {
    OKOK = 0,              /* success */
    ABORTED = 1,           /* the progress callback asked for an abort */
    INITFAILED = 2,        /* a stack cannot be created */
    INVALIDHANDLE = 3,     /* a null handle or one that designates no open stack */
    BADARG = 4,            /* a bad argument, parameter id, data type or value */
    NODATA = 5,            /* the stack holds no image */
    UNDEFIMGSIZE = 6,      /* an image is added before the image size was set */
    REDEFIMGSIZE = 7,      /* the image size is set while the stack holds images */
    ALIGNMENTFAILURE = 8,  /* the shift between two images was not found with enough quality */
    INVALIDPLANECOUNT = 9, /* a picture was given a plane count it cannot take */
    INVALIDSRC = 10,       /* bad source picture */
    INVALIDDST = 11,       /* bad target picture */
    ILLEGALCUTRANGE = 12,  /* a picture region outside its picture */
    INTERNALERROR = 13     /* internal failures: conversions, filters, unsupported types, no memory */
};

/* Pixel types of a stack's images and types of parameter values. 3 and 7 have no name: 3 is
 * refused everywhere, 7 passes only the image size (as do 6 and 9), and no image of it is taken. */
enum DpDataType {
    dtBOOL = 1,   /* one byte, 0 = false */
    dtUINT8 = 2,  /* unsigned 8-bit */
    dtUINT16 = 4, /* unsigned 16-bit */
    dtINT16 = 5,  /* signed 16-bit; images of it enter as their unsigned 16-bit patterns */
    dtUINT32 = 6, /* unsigned 32-bit */
    dtFLOAT = 8,  /* 32-bit float */
    dtDOUBLE = 9  /* 64-bit float */
};

/* Called once per image as (index, count), then once as (count, count), on the caller's thread.
 * Answering true (only the low eight bits count) asks for an abort; the last answer is ignored. */
typedef bool (*DpProgressCallback)(int32_t index, int32_t count);

#ifdef __cplusplus
}
#endif

#endif /* DEPTARIS_H */
