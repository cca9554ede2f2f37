/* Deptaris, the focus-stacking library (libdeptaris.so): stacks of images taken at different focus
 * positions are aligned and merged into one image that is sharp everywhere.
 * Plain C (C11 or C++20); every value crosses the interface with a fixed width.
 *
 * Contracts for every client:
 * - A stack lives under a DpHandle, a pointer-sized value; 0 never designates a stack. A handle of
 *   a closed stack (also a copy kept from before dpCloseAll) designates nothing and answers
 *   INVALIDHANDLE, even once other stacks exist.
 * - The variable whose address went to dpInit is zeroed by dpClose and dpCloseAll, so it must stay
 *   valid while its stack is open. When the library is unloaded with stacks still open they are
 *   destroyed and no variable is written.
 * - dpAddImage keeps a view of the caller's pixels, not a copy: the buffer must stay unchanged and
 *   alive until its image has left the stack (dpUndoLastImage, dpDelLastImage, dpDelAllImages,
 *   dpClose, dpCloseAll).
 * - Images: planes one after another, each height lines of width pixels of the stack's type,
 *   without gaps. dtINT16 pixels enter the computation as their unsigned 16-bit patterns.
 * - Messages are UTF-8 ("YYYY-MM-DD hh:mm:ss; dpError <code> <NAME> <German text>");
 *   dpGetErrorMsgSize counts bytes without the terminating zero.
 * - The library starts no thread and takes no lock: call it from one thread at a time. No
 *   exception leaves it; running out of memory answers INTERNALERROR. */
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

/* The handle of one focus stack. */
typedef uintptr_t DpHandle;

/* Parameter ids of dpSetValue and dpGetValue:
 *  id  name           type (get)  default  set with          check on set      a change resets
 *  0   -              dtUINT32    1        dtUINT8/16/32     none              nothing (only kept)
 *  1   -              dtBOOL      false    dtBOOL (a byte)   none              nothing (only kept)
 *  2   FILTER_SIZE    dtUINT32    1        dtUINT8/16/32     at least 1        the sharp-image state
 *  3   WEIGHTGAIN     dtDOUBLE    5.0      dtFLOAT/dtDOUBLE  >= 2.22e-16       the sharp-image state
 *  4   CATCHRANGEX    dtUINT32    50       dtUINT8/16/32     none              the alignment results
 *  5   CATCHRANGEY    dtUINT32    50       dtUINT8/16/32     none              the alignment results
 *  6   ALIGNMENTQUAL  dtDOUBLE    1.0001   dtFLOAT/dtDOUBLE  not negative      the alignment results
 * FILTER_SIZE is the half size of the focus-criterion window ((2f + 1) squared pixels); the
 * catch ranges are the largest shifts found (both 0: no image is aligned); ALIGNMENTQUAL is the
 * smallest accepted ratio of the second best to the best match; WEIGHTGAIN is kept but not used.
 * A value equal to the stored one changes nothing. */
enum DpParameterId { FILTER_SIZE = 2, WEIGHTGAIN = 3, CATCHRANGEX = 4, CATCHRANGEY = 5, ALIGNMENTQUAL = 6 };

#if defined(__GNUC__)
#define DP_API __attribute__((visibility("default")))
#else
#define DP_API
#endif

/* Creates a stack with the defaults and writes its handle into *handle (0 first).
 * 0; 2 (no message) when the stack cannot be created; 4 for a null pointer. */
DP_API int32_t dpInit(DpHandle* handle);

/* Fixes the images' geometry and pixel type while the stack is empty. width, height and planes
 * must not be 0, and width x height x planes x 4 must stay below 2 GiB (the float work picture);
 * dataType 2, 4, 5 or 8 for images (6, 7 and 9 are taken but no image of them is); bitMask is
 * ANDed with every integer pixel before the computation (-1 keeps all bits).
 * 0; 3; 4 for a zero, too large or unsupported value; 7 when the stack holds images. */
DP_API int32_t dpSetImageSize(DpHandle handle, uint32_t width, uint32_t height, uint32_t planes, int32_t bitMask,
                              uint32_t dataType);

/* Adds an image, in focus order, as a view of the caller's buffer (see the contracts above).
 * 0; 3; 4 for a null image; 6 before dpSetImageSize; 13 for the types 6, 7 and 9. */
DP_API int32_t dpAddImage(DpHandle handle, const void* image);

/* Aligns the images not yet aligned (each against the one added before it), accumulates the focus
 * criteria of those not yet accumulated, and writes the sharp image of the rectangle into buffer:
 * planes one after another, each height lines of width pixels of the stack's type, so bufferBytes
 * must be at least width x height x planes x element size. Work done is kept: a later call
 * processes only the images added since. A null buffer, or a width or height of 0, aligns only.
 * callback may be null; it is called as (index, count) before each image and (count, count) at
 * the end, and true asks for an abort (the last answer is ignored).
 * 0; 1 aborted; 3; 4 for a rectangle outside the image or a short buffer; 5 for an empty stack;
 * 8 when an image's shift was not found with ALIGNMENTQUAL; 13 for the types 6, 7 and 9. */
DP_API int32_t dpGetSharpImage(DpHandle handle, void* buffer, uint32_t bufferBytes, uint32_t left, uint32_t top,
                               uint32_t width, uint32_t height, DpProgressCallback callback);

/* Forgets the accumulated focus criteria (the next dpGetSharpImage accumulates every image). 0; 3. */
DP_API int32_t dpResetSharpImage(DpHandle handle);

/* Forgets every image's shift (the next dpGetSharpImage aligns them again). 0; 3. */
DP_API int32_t dpResetAlignment(DpHandle handle);

/* Image index's shift accumulated against the first image, and the quality of its last
 * measurement (all 0 until it was aligned; image 0 always 0): pixel (x + dx, y + dy) of the image
 * shows pixel (x, y) of the first image. 0; 3; 4 for a null pointer or an index not below the
 * image count. */
DP_API int32_t dpGetAlignment(DpHandle handle, uint32_t index, int32_t* dx, int32_t* dy, double* quality);

/* Removes every image and the accumulated criteria; the image size stays set. 0; 3. */
DP_API int32_t dpDelAllImages(DpHandle handle);

/* Removes the newest image and the accumulated criteria. 0; 3; 5 for an empty stack. */
DP_API int32_t dpDelLastImage(DpHandle handle);

/* Removes the newest image, keeping the accumulated criteria unless it holds a place in them.
 * 0; 3; 5 for an empty stack. */
DP_API int32_t dpUndoLastImage(DpHandle handle);

/* Destroys the stack and zeroes the variable whose address went to dpInit. 0; 3. */
DP_API int32_t dpClose(DpHandle handle);

/* Destroys every stack and zeroes their variables; every handle handed out so far is invalid. 0. */
DP_API int32_t dpCloseAll(void);

/* Sets one parameter (table above) from a value of the given type. 0; 3; 4 for an unknown id,
 * a type the id does not take, a null value or a value its check refuses; a failed call keeps
 * every stored value. */
DP_API int32_t dpSetValue(DpHandle handle, uint32_t id, uint32_t dataType, const void* value);

/* Reads one parameter; the type must be the id's own (dtUINT32, dtDOUBLE or dtBOOL): four, eight
 * or one byte are written. 0; 3; 4 for an unknown id, another type or a null value. */
DP_API int32_t dpGetValue(DpHandle handle, uint32_t id, uint32_t dataType, void* value);

/* The byte length of the last failure's message without its zero (0 while there was none).
 * 0; 3; 4 (no message) for a null pointer. */
DP_API int32_t dpGetErrorMsgSize(DpHandle handle, int32_t* size);

/* Copies the last failure's message with its zero; buffer must hold dpGetErrorMsgSize + 1 bytes.
 * 0; 3; 4 (no message) for a null buffer. */
DP_API int32_t dpGetErrorMsg(DpHandle handle, char* buffer);

#ifdef __cplusplus
}
#endif

#endif /* DEPTARIS_H */
