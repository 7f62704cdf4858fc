// The three exports: each one builds a TCompute on the stack, calculates, reports and frees it all.
#include "evaluator/computeapi.h"

#include "evaluator/compute.h"

#include <new>

namespace {

// No exception leaves an export, and a null code or position pointer is simply not written.
template <typename... TArgs>
long double Run(const char* formula, int* errorCode, int* errorPos, TArgs... args) noexcept
{
    double value = 0;
    int code = 0;
    int pos = 0;
    try {
        const AnsiString text = AnsiString::FromBoundary(formula); // dropped when the call ends
        TCompute compute(text, args...);
        value = compute.Calculate();
        code = compute.GetCode();
        pos = compute.GetPos();
    } catch (const std::bad_alloc&) {
        value = 0;
        code = ceMemory;
        pos = 0;
    } catch (...) {
        value = 0;
        code = ceUnexpected;
        pos = 0;
    }
    if (errorCode)
        *errorCode = code;
    if (errorPos)
        *errorPos = pos;
    return value;
}

} // namespace

extern "C" {

long double ComputeFunc(const char* formula, unsigned char degrees, int* errorCode, int* errorPos)
{
    return Run(formula, errorCode, errorPos, degrees != 0);
}

long double ComputeFuncX(const char* formula, double x, unsigned char degrees, int* errorCode, int* errorPos)
{
    return Run(formula, errorCode, errorPos, x, degrees != 0);
}

long double ComputeFuncXY(const char* formula, double x, double y, unsigned char degrees, int* errorCode,
                          int* errorPos)
{
    return Run(formula, errorCode, errorPos, x, y, degrees != 0);
}
}
