// A stand-in for libCompute.so that answers what the real library cannot be made to give. The formula text
// is the script:
//   "fail <code> <position> [from <x>]"  y = x while x < from, then the code and position (always without from)
//   "value nan" / "value inf"              code 0 with a value no table cell can hold
//   "degrees"                              y = the degree flag received
// Anything else gives y = x. Whatever the script, a formula that does not arrive as a counted string
// (reference count below 2 while the library holds its own reference, or a length that differs from the
// text) answers code 99, which no message of the dialog expects.
#include "platform/ansistring.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

extern "C" __attribute__((visibility("default"))) long double ComputeFuncX(const char* formula, double x,
                                                                          unsigned char degrees, int* errorCode,
                                                                          int* errorPos)
{
    const AnsiString text = AnsiString::FromBoundary(formula);
    *errorCode = 0;
    *errorPos = 0;
    if (formula && (text.RefCount() < 2 || text.Length() != static_cast<int>(std::strlen(formula)))) {
        *errorCode = 99;
        return 0;
    }
    const char* s = text.c_str();
    int code = 0, position = 0;
    double from = 0;
    if (std::sscanf(s, "fail %d %d from %lf", &code, &position, &from) == 3) {
        if (x < from)
            return x;
        *errorCode = code;
        *errorPos = position;
        return 0;
    }
    if (std::sscanf(s, "fail %d %d", &code, &position) == 2) {
        *errorCode = code;
        *errorPos = position;
        return 0;
    }
    if (std::strcmp(s, "value nan") == 0)
        return std::numeric_limits<long double>::quiet_NaN();
    if (std::strcmp(s, "value inf") == 0)
        return std::numeric_limits<long double>::infinity();
    if (std::strcmp(s, "degrees") == 0)
        return degrees;
    return x;
}
