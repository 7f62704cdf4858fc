// Compute's three entry points on any formula: the first 17 bytes give x, y and the angle unit, the rest
// is the formula's text up to its first NUL, handed over as the program does: an AnsiString's character
// pointer, null for the empty text.
#include "evaluator/computeapi.h"
#include "platform/ansistring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double x = 0, y = 0;
    unsigned char degrees = 0;
    if (size >= 2 * sizeof(double) + 1) {
        std::memcpy(&x, data, sizeof x);
        std::memcpy(&y, data + sizeof x, sizeof y);
        degrees = data[2 * sizeof(double)] & 1;
        data += 2 * sizeof(double) + 1;
        size -= 2 * sizeof(double) + 1;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const AnsiString formula(text.c_str());
    int code = 0, position = 0;
    ComputeFunc(formula.c_ptr(), degrees, &code, &position);
    ComputeFuncX(formula.c_ptr(), x, degrees, &code, &position);
    ComputeFuncXY(formula.c_ptr(), x, y, degrees, &code, &position);
    // The error pointers may be null.
    ComputeFuncXY(formula.c_ptr(), x, y, degrees, nullptr, nullptr);
    return 0;
}
