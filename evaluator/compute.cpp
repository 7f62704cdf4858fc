// Parsing and evaluation. The floating-point model is the library's: arithmetic in extended precision;
// an invalid operation or an overflow ends the evaluation with code 33, a finite number divided by zero
// ends it with the value 1.1e307, and the standard functions' own checks record a code and go on. The
// signals are found by explicit checks, never by traps, so nothing depends on the caller's FPU state.
#include "evaluator/compute.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
// The smallest magnitude that rounds to infinity as a double: DBL_MAX plus half of its last place.
constexpr long double DoubleOverflow = static_cast<long double>(DBL_MAX) + 0x1p970L;
constexpr long double IntPowerLimit = 2147483647.0L;

// For |x| below 2^62: adding 1.5 * 2^63 leaves no bits below the units, so the sum rounds x to the
// nearest integer without touching the FPU control word, as trunc and the x87 integer conversions do.
long double RoundToInteger(long double x) noexcept
{
    constexpr long double shift = 0x1.8p63L;
    return (x + shift) - shift;
}

bool IsIntegral(long double x) noexcept { return RoundToInteger(x) == x; }

// sinl, cosl and tanl reduce every argument beyond pi/4 with the multi-precision routine meant for huge
// ones. For the arguments formulas meet, pi/2 in three parts (after Cody and Waite) is as exact and far
// cheaper: k * PiOver2Hi and k * PiOver2Mid are exact for |k| below 2^20.
constexpr long double PiOver2Hi = 0x1.921fb544p0L;
constexpr long double PiOver2Mid = 0x1.0b4611ap-34L;
constexpr long double PiOver2Lo = 0x1.898cc51701b839a2p-64L;
constexpr long double TwoOverPi = 0x1.45f306dc9c882a54p-1L;
constexpr long double ReduceLimit = 0x1p20L;

// x = r + quadrant * pi/2 (modulo 2 pi) with |r| about pi/4 at most; false where x is too large for it.
bool ReduceHalfPi(long double x, long double& r, int& quadrant) noexcept
{
    if (!(std::fabs(x) < ReduceLimit))
        return false;
    const long double k = RoundToInteger(x * TwoOverPi);
    r = ((x - k * PiOver2Hi) - k * PiOver2Mid) - k * PiOver2Lo;
    quadrant = static_cast<int>(static_cast<long long>(static_cast<double>(k)) & 3);
    return true;
}

long double Sin(long double x) noexcept
{
    long double r;
    int quadrant;
    if (!ReduceHalfPi(x, r, quadrant))
        return std::sin(x);
    switch (quadrant) {
    case 0:
        return std::sin(r);
    case 1:
        return std::cos(r);
    case 2:
        return -std::sin(r);
    default:
        return -std::cos(r);
    }
}

long double Cos(long double x) noexcept
{
    long double r;
    int quadrant;
    if (!ReduceHalfPi(x, r, quadrant))
        return std::cos(x);
    switch (quadrant) {
    case 0:
        return std::cos(r);
    case 1:
        return -std::sin(r);
    case 2:
        return -std::cos(r);
    default:
        return std::sin(r);
    }
}

long double Tan(long double x) noexcept
{
    long double r;
    int quadrant;
    if (!ReduceHalfPi(x, r, quadrant) || r == 0)
        return std::tan(x);
    return quadrant % 2 == 0 ? std::tan(r) : -1 / std::tan(r);
}

bool IsBinary(int code) noexcept
{
    return code == opAdd || code == opSubtract || code == opMultiply || code == opDivide || code == opPower;
}

// A numeral of at most 15 significant digits and 22 decimals is an exact integer over an exact power
// of ten, so one division rounds it correctly; the others go the long way.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number has no exponent, so a value that does not fit a double overflows when its integral part
// has a non-zero digit and underflows to 0 otherwise. Overflow is left to the evaluation to report.
double StrToFloat(const char* text, int size) noexcept
{
    std::uint64_t mantissa = 0;
    int significant = 0;
    int decimals = -1; // digits after the separator; -1 before it
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '.') {
            decimals = 0;
            continue;
        }
        if (decimals >= 0)
            ++decimals;
        if (mantissa != 0 || c != '0')
            ++significant;
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        if (significant > 15)
            break;
    }
    if (significant <= 15 && decimals <= 22)
        return static_cast<double>(mantissa) / PowersOfTen[decimals < 0 ? 0 : decimals];

    double value = 0;
    const auto result = std::from_chars(text, text + size, value);
    if (result.ec == std::errc::result_out_of_range) {
        value = 0;
        for (int i = 0; i < size && text[i] != '.'; ++i) {
            if (text[i] != '0') {
                value = HUGE_VAL;
                break;
            }
        }
    }
    return value;
}

} // namespace

TCompute::TCompute(const AnsiString& text, bool degrees) noexcept : TCheckExpres(text), Degrees(degrees) {}

TCompute::TCompute(const AnsiString& text, double x, bool degrees) noexcept
    : TCheckExpres(text, x), Degrees(degrees)
{
}

TCompute::TCompute(const AnsiString& text, double x, double y, bool degrees) noexcept
    : TCheckExpres(text, x, y), Degrees(degrees)
{
}

TCompute::~TCompute() { DeleteTree(Root); }

double TCompute::Calculate()
{
    if (Code != 0) // no memory for the text
        return 0;
    try {
        BuildTree();
    } catch (const std::bad_alloc&) {
        SetError(ceMemory, 0);
    }
    if (Code != 0)
        return 0;
    const long double result = EvaluateTree();
    if (Stop == TStop::Fault || Stop == TStop::Unexpected || Code == ceMemory)
        return 0;
    if (std::isfinite(result) && std::fabs(result) >= DoubleOverflow) {
        SetError(ceMath, 0);
        return 0;
    }
    const double value = static_cast<double>(result);
    // Only a recorded failure may leave a value that is not a number.
    if (Code == 0 && !std::isfinite(value)) {
        SetError(ceMath, 0);
        return 0;
    }
    return value;
}

void TCompute::BuildTree()
{
    DeleteTree(Root);
    if (Code != 0)
        return;
    // Every node stands for a token of at least one character: the text's length bounds the count.
    NodeCapacity = std::max(Length, 1);
    Nodes = NodeStorage.Reserve(static_cast<std::size_t>(NodeCapacity));
    if (!Nodes) {
        NodeCapacity = 0;
        SetError(ceMemory, 0);
        return;
    }
    NextToken();
    Root = ParseExpr();
    // The parser does not match brackets itself: the counters and the nesting check catch every mismatch.
    if (Code == 0 && (ParenDepth != 0 || BracketDepth != 0 || !CheckBrackets()))
        SetError(ceBrackets, Cur - 1);
}

void TCompute::DeleteTree(TNode* node) noexcept
{
    // The nodes live in one block that the tree owns, so giving back the root gives back every node at
    // once, without walking the tree: no depth of tree can exhaust the stack here.
    if (!node || node != Root)
        return;
    Root = nullptr;
    NodeCount = 0;
    Depth = 0;
    MaxDepth = 0;
}

TNode* TCompute::NewNode(double value, TNode* left, TNode* right) noexcept
{
    if (Code != 0)
        return nullptr;
    if (NodeCount >= NodeCapacity) { // the bound above failed: never expected
        SetError(ceUnexpected, 0);
        return nullptr;
    }
    TNode* node = &Nodes[NodeCount++];
    *node = TNode(value, left, right);
    if (!left)
        MaxDepth = std::max(MaxDepth, ++Depth);
    else if (right)
        --Depth;
    return node;
}

TNode* TCompute::NewOperator(int code, TNode* left, TNode* right) noexcept
{
    if (Code != 0)
        return nullptr;
    // An operator without its operands would read as a leaf holding its code.
    if (!left || (IsBinary(code) && !right)) {
        SetError(ceUnexpected, 0);
        return nullptr;
    }
    return NewNode(code, left, IsBinary(code) ? right : nullptr);
}

TNode* TCompute::ParseExpr()
{
    TNode* t = ParseTerm();
    while (Code == 0 && (Kind == tkPlus || Kind == tkMinus)) {
        const int code = Kind == tkPlus ? opAdd : opSubtract;
        NextToken();
        TNode* r = ParseTerm();
        t = NewOperator(code, t, r);
    }
    return t;
}

TNode* TCompute::ParseTerm()
{
    TNode* t = ParseUnary();
    while (Code == 0 && (Kind == tkMultiply || Kind == tkDivide)) {
        const int code = Kind == tkMultiply ? opMultiply : opDivide;
        NextToken();
        TNode* r = ParseUnary();
        t = NewOperator(code, t, r);
    }
    return t;
}

TNode* TCompute::ParseUnary()
{
    if (Kind == tkUnaryMinus && Code == 0) {
        NextToken();
        TNode* argument = ParsePower();
        return NewOperator(opNegate, argument, nullptr);
    }
    return ParsePower();
}

TNode* TCompute::ParsePower()
{
    TNode* t = ParseFunction();
    while (Code == 0 && Kind == tkPower) {
        NextToken();
        TNode* r = ParseFunction();
        t = NewOperator(opPower, t, r);
    }
    return t;
}

TNode* TCompute::ParseFunction()
{
    if (Code != 0 || Kind < tkSin || Kind > tkFact)
        return ParsePrimary();
    const int code = Kind + opFunctionBase;
    NextToken(); // the "["
    NextToken(); // the argument's first token
    TNode* argument = ParseExpr();
    NextToken(); // past the "]"
    // Made after its argument, so that every node follows its operands in the block.
    return NewOperator(code, argument, nullptr);
}

TNode* TCompute::ParsePrimary()
{
    if (Code != 0)
        return nullptr;
    TNode* t;
    switch (Kind) {
    case tkNumber:
        t = NewNode(StrToFloat(Buffer, BufferLength), nullptr, nullptr);
        break;
    case tkOpenParen:
        NextToken();
        t = ParseExpr();
        break;
    case tkPi:
        t = NewNode(3.141592653589793, nullptr, nullptr);
        break;
    case tkX:
        t = NewNode(X, nullptr, nullptr);
        break;
    case tkY:
        t = NewNode(Y, nullptr, nullptr);
        break;
    default:
        return nullptr;
    }
    NextToken(); // past the number, constant, variable or ")"
    return t;
}

long double TCompute::EvaluateTree()
{
    Stop = TStop::None;
    Values = ValueStorage.Reserve(static_cast<std::size_t>(std::max(MaxDepth, 1)));
    if (!Values) {
        SetError(ceMemory, 0);
        return 0;
    }
    const long double result = Evaluate(Root);
    switch (Stop) {
    case TStop::None:
        return result;
    case TStop::ZeroDivide:
        return ZeroDivideValue;
    case TStop::Fault:
        SetError(ceMath, 0);
        return 0;
    case TStop::Unexpected:
        break;
    }
    SetError(ceUnexpected, 0);
    return 0;
}

// A subtree is the run of the node block from its leftmost leaf to its root, operands before their
// operator; one loop with an operand stack evaluates it, left operand first, however deep the tree.
long double TCompute::Evaluate(TNode* node)
{
    if (!node || !Values) {
        Fail(TStop::Unexpected);
        return 0;
    }
    TNode* first = node;
    while (first->Left)
        first = first->Left;
    long double* top = Values; // the next free slot
    for (TNode* n = first;; ++n) {
        if (!n->Left) {
            // A numeral too large for a double, or a variable that is not a number.
            if (!std::isfinite(n->Value)) {
                Fail(TStop::Fault);
                return 0;
            }
            *top++ = n->Value;
        } else {
            const int code = static_cast<int>(n->Value);
            if (n->Right) {
                --top;
                top[-1] = Arithmetic(code, top[-1], top[0]);
            } else if (code == opNegate) {
                top[-1] = -top[-1];
            } else {
                top[-1] = Function(code, top[-1]);
            }
            if (Stop != TStop::None)
                return 0;
        }
        if (n == node)
            break;
    }
    if (top != Values + 1) {
        Fail(TStop::Unexpected);
        return 0;
    }
    return Values[0];
}

long double TCompute::Arithmetic(int code, long double a, long double b) noexcept
{
    long double r;
    switch (code) {
    case opAdd:
        r = a + b;
        break;
    case opSubtract:
        r = a - b;
        break;
    case opMultiply:
        r = a * b;
        break;
    case opDivide:
        return Divide(a, b);
    case opPower:
        return Power(a, b);
    default:
        Fail(TStop::Unexpected);
        return 0;
    }
    // What the floating-point unit signals: a NaN made from numbers (invalid operation), or an infinity
    // made from finite numbers (overflow). A NaN or infinity already recorded as a failure passes on.
    if ((std::isnan(r) && !std::isnan(a) && !std::isnan(b)) ||
        (std::isinf(r) && std::isfinite(a) && std::isfinite(b)))
        Fail(TStop::Fault);
    return r;
}

long double TCompute::Divide(long double a, long double b) noexcept
{
    if (b == 0) {
        if (a == 0) { // 0/0
            Fail(TStop::Fault);
            return 0;
        }
        if (std::isfinite(a)) {
            Fail(TStop::ZeroDivide);
            return 0;
        }
    }
    const long double r = a / b;
    if ((std::isnan(r) && !std::isnan(a) && !std::isnan(b)) ||
        (std::isinf(r) && std::isfinite(a) && std::isfinite(b)))
        Fail(TStop::Fault);
    return r;
}

long double TCompute::IntPower(long double base, long long exponent) noexcept
{
    const bool reciprocal = exponent < 0;
    unsigned long long n = reciprocal ? -static_cast<unsigned long long>(exponent) : exponent;
    long double result = 1;
    while (n != 0) {
        if (n & 1)
            result *= base;
        n >>= 1;
        if (n != 0)
            base *= base;
    }
    if (!reciprocal)
        return result;
    // A power too large for the extended range has a reciprocal that is 0 as a double anyway; a power
    // that vanished has a reciprocal too large for anything.
    if (std::isinf(result))
        return 0;
    if (result == 0) {
        Fail(TStop::Fault);
        return 0;
    }
    return 1 / result;
}

long double TCompute::Power(long double a, long double b) noexcept
{
    if (a == 0 && b == 0) {
        SetError(ceZeroPowerZero, 0);
        return 1;
    }
    long double r;
    if (b == 0) {
        r = 1;
    } else if (a == 0 && b > 0) {
        r = 0;
    } else if (a == 0 && b < 0) { // 1 / 0^-b
        Fail(TStop::ZeroDivide);
        return 0;
    } else if (std::fabs(b) <= IntPowerLimit && IsIntegral(b)) {
        r = IntPower(a, static_cast<long long>(static_cast<double>(b)));
    } else if (a < 0) { // exp(b * ln a) with the logarithm of a negative number
        Fail(TStop::Fault);
        return 0;
    } else {
        r = std::pow(a, b);
    }
    // A power beyond even the extended range is the floating-point unit's overflow, whichever way it was
    // computed: it ends the evaluation.
    if (Stop == TStop::None && std::isinf(r) && std::isfinite(a) && std::isfinite(b))
        Fail(TStop::Fault);
    if (Stop != TStop::None)
        return 0;
    const double value = Store(r);
    if (Stop == TStop::None && !std::isfinite(value))
        SetError(cePower, 0);
    return value;
}

long double TCompute::ToRadians(long double x) const noexcept { return Degrees ? x * (Pi / 180) : x; }

long double TCompute::ToDegrees(long double x) const noexcept { return Degrees ? x * (180 / Pi) : x; }

// Rounds to the double that the tree holds; a finite value beyond a double's range overflows.
double TCompute::Store(long double value) noexcept
{
    if (std::isfinite(value) && std::fabs(value) >= DoubleOverflow) {
        Fail(TStop::Fault);
        return 0;
    }
    return static_cast<double>(value);
}

// A function whose check is on its result: a result that is not a finite number records code.
double TCompute::Checked(long double value, int code) noexcept
{
    const double result = Store(value);
    if (Stop == TStop::None && !std::isfinite(result))
        SetError(code, 0);
    return result;
}

// A function without a check of its own: an infinity from a finite argument is an overflow.
double TCompute::Unchecked(long double value, long double argument) noexcept
{
    const double result = Store(value);
    if (!std::isfinite(result) && std::isfinite(argument))
        Fail(TStop::Fault);
    return result;
}

long double TCompute::Function(int code, long double x) noexcept
{
    switch (code - opFunctionBase) {
    case tkSin:
        return Checked(Sin(ToRadians(x)), ceFunction);
    case tkCos:
        return Checked(Cos(ToRadians(x)), ceFunction);
    case tkTan:
        return Unchecked(Tan(ToRadians(x)), x);
    case tkCot: {
        const long double r = Divide(1, Tan(ToRadians(x)));
        return Stop == TStop::None ? Unchecked(r, x) : 0;
    }
    case tkSinh:
        return Unchecked(std::sinh(ToRadians(x)), x);
    case tkCosh:
        return Unchecked(std::cosh(ToRadians(x)), x);
    case tkTanh: // ±1 far out, never an overflow
        return Unchecked(std::tanh(ToRadians(x)), x);
    case tkCoth: {
        const long double r = Divide(1, std::tanh(ToRadians(x)));
        return Stop == TStop::None ? Unchecked(r, x) : 0;
    }
    case tkAsin:
    case tkAcos: {
        // As atan2 over the root of 1 - x²: beyond ±1 that is the root of a negative number.
        const long double t = 1 - x * x;
        if (t < 0) {
            Fail(TStop::Fault);
            return 0;
        }
        const long double root = std::sqrt(t);
        const long double r = code - opFunctionBase == tkAsin ? std::atan2(x, root) : std::atan2(root, x);
        return Checked(ToDegrees(r), ceDomain);
    }
    case tkAtan:
        return Checked(ToDegrees(std::atan(x)), ceFunction);
    case tkAcot: // the arc cotangent, arctan(1/x), continuous through pi/2 at 0
        return Checked(ToDegrees(x == 0 ? Pi / 2 : std::atan(1 / x)), ceDomain);
    case tkAsinh:
        return Unchecked(ToDegrees(std::asinh(x)), x);
    case tkAcosh:
        if (!(x >= 1)) {
            SetError(ceDomain, 0);
            return x;
        }
        return Unchecked(ToDegrees(std::acosh(x)), x);
    case tkAtanh:
        if (std::fabs(std::trunc(x)) > 1) {
            SetError(ceDomain, 0);
            return x;
        }
        // From 1 to below 2 the value is the largest extended one, which no double holds.
        if (std::fabs(x) >= 1) {
            Fail(TStop::Fault);
            return 0;
        }
        return Unchecked(ToDegrees(std::atanh(x)), x);
    case tkAcoth: // the inverse hyperbolic cotangent, artanh(1/x), defined beyond ±1
        if (!(std::fabs(x) > 1)) {
            SetError(ceDomain, 0);
            return x;
        }
        return Unchecked(ToDegrees(std::atanh(1 / x)), x);
    case tkAbs:
        return std::fabs(x);
    case tkExp:
        return Checked(std::exp(x), ceFunction);
    case tkLn:
        return Checked(std::log(x), ceFunction);
    case tkLog: {
        if (x == 0) {
            Fail(TStop::ZeroDivide);
            return 0;
        }
        if (x < 0) {
            Fail(TStop::Fault);
            return 0;
        }
        const double r = Store(std::log10(x));
        if (Stop == TStop::None && std::isnan(r))
            SetError(ceDomain, 0);
        return r;
    }
    case tkSqrt:
        if (x < 0) {
            SetError(ceDomain, 0);
            return x;
        }
        return std::sqrt(x);
    case tkFact:
        if (x < 0 || std::floor(x) != x) {
            SetError(ceFactorial, 0);
            return x;
        }
        // Beyond 170 the product overflows a double: say so at once instead of multiplying to get there.
        if (x > MaxFactorial) {
            Fail(TStop::Fault);
            return 0;
        }
        return Factorial(static_cast<double>(x));
    default:
        Fail(TStop::Unexpected);
        return 0;
    }
}

long double TCompute::Factorial(double x) noexcept
{
    if (!(x > 0))
        return 1;
    if (x > MaxFactorial)
        return HUGE_VALL;
    const int n = static_cast<int>(x);
    double product = 1;
    for (int i = 2; i <= n; ++i)
        product *= i;
    return product;
}
