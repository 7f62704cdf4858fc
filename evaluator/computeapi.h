// The entry points of libCompute.so, as the program binds them by name at run time.
// The formula is the character pointer of an AnsiString (platform/ansistring.h), null for the empty
// string: the library takes its own reference for the call and never frees or changes the text.
// The value comes back as an extended float; the error code and position through the two pointers
// (either may be null). Each call is complete in itself: nothing survives between calls.
#pragma once

#if defined(COMPUTE_LIBRARY)
#define COMPUTE_EXPORT __attribute__((visibility("default")))
#else
#define COMPUTE_EXPORT
#endif

extern "C" {
// No variables.
COMPUTE_EXPORT long double ComputeFunc(const char* formula, unsigned char degrees, int* errorCode, int* errorPos);
// The variable x.
COMPUTE_EXPORT long double ComputeFuncX(const char* formula, double x, unsigned char degrees, int* errorCode,
                                        int* errorPos);
// The variables x and y.
COMPUTE_EXPORT long double ComputeFuncXY(const char* formula, double x, double y, unsigned char degrees,
                                         int* errorCode, int* errorPos);
}

using TComputeFunc = long double (*)(const char* formula, unsigned char degrees, int* errorCode, int* errorPos);
using TComputeFuncX = long double (*)(const char* formula, double x, unsigned char degrees, int* errorCode,
                                      int* errorPos);
using TComputeFuncXY = long double (*)(const char* formula, double x, double y, unsigned char degrees,
                                       int* errorCode, int* errorPos);
