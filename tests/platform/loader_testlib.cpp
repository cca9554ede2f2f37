/*
 * Defines unmangled C functions, two marked for export and one not.
 */
#include "vyk_loader_testlib_export.h"

extern "C" VYK_LOADER_TESTLIB_API int vykTestAnswer() { return 42; }
extern "C" VYK_LOADER_TESTLIB_API int vykTestTwice(int value) { return 2 * value; }
extern "C" int vykTestHidden() { return 7; }
