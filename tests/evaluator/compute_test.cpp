// libCompute.so driven as the program drives it: loaded by path at run time, entry points bound by
// name, formulas passed as real AnsiStrings.
#include "evaluator/computeapi.h"
#include "platform/ansistring.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

enum TMode { NoVars = 0, WithX = 1, WithXY = 2 };

struct TResult {
    long double Value;
    int Code;
    int Pos;
};

class TComputeLibrary {
public:
    TComputeLibrary()
    {
        // RTLD_NOW resolves every undefined symbol while loading, so an unresolved dependency
        // makes dlopen return null here instead of failing at a later call; RTLD_LOCAL keeps the
        // library's symbols out of the lookup for objects loaded afterwards.
        Handle = dlopen(COMPUTE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        // On a failed load the three entry pointers stay null and Bound reports false, which the
        // Compute fixture turns into a fatal failure before any test calls through them.
        if (!Handle)
            return;
        // dlsym gives null for a name the library does not export; the casts give each pointer the
        // signature declared in computeapi.h.
        Func = reinterpret_cast<TComputeFunc>(dlsym(Handle, "ComputeFunc"));
        FuncX = reinterpret_cast<TComputeFuncX>(dlsym(Handle, "ComputeFuncX"));
        FuncXY = reinterpret_cast<TComputeFuncXY>(dlsym(Handle, "ComputeFuncXY"));
    }
    // The one instance lives as a function-local static in Library, so this runs at program exit
    // and closes the handle all tests shared.
    ~TComputeLibrary()
    {
        if (Handle)
            dlclose(Handle);
    }
    // True only when the library loaded and all three names were found.
    bool Bound() const { return Handle && Func && FuncX && FuncXY; }

    void* Handle = nullptr;
    TComputeFunc Func = nullptr;
    TComputeFuncX FuncX = nullptr;
    TComputeFuncXY FuncXY = nullptr;
};

// A function-local static is constructed on first use and only once, even when first reached from
// several threads, so every test and every thread in SameResultsEveryCallAndFromManyThreads share
// one handle.
TComputeLibrary& Library()
{
    static TComputeLibrary library;
    return library;
}

// Dispatches on mode to one of the three entry points and passes the AnsiString's own buffer
// pointer, so the library reads the caller's text rather than a copy.
TResult CallWith(const AnsiString& text, TMode mode, double x = 0, double y = 0, bool degrees = false)
{
    TComputeLibrary& lib = Library();
    // Starting Code and Pos at -1 makes an unwritten out-parameter visible, since -1 appears in no
    // expectation while 0 is the success value.
    TResult r{0, -1, -1}; // the library must write both on every call
    // The degree switch crosses as one byte, 1 for degrees and 0 for radians.
    const unsigned char deg = degrees ? 1 : 0;
    switch (mode) {
    case NoVars:
        r.Value = lib.Func(text.c_ptr(), deg, &r.Code, &r.Pos);
        break;
    case WithX:
        r.Value = lib.FuncX(text.c_ptr(), x, deg, &r.Code, &r.Pos);
        break;
    case WithXY:
        r.Value = lib.FuncXY(text.c_ptr(), x, y, deg, &r.Code, &r.Pos);
        break;
    }
    return r;
}

// Lets tables use plain string literals; with the defaults it evaluates with x = 0 in radians,
// which FunctionValues and EvaluationErrorCodes rely on.
TResult Call(const std::string& formula, TMode mode = WithX, double x = 0, double y = 0, bool degrees = false)
{
    return CallWith(AnsiString(formula), mode, x, y, degrees);
}

::testing::AssertionResult Near(long double got, double expected)
{
    // Relative tolerance above magnitude 1, absolute below: expected 120 allows 1.2e-11, expected
    // 0.25 allows 1e-13. Comparing in long double judges the extended result before it is
    // narrowed.
    const long double tolerance = 1e-13L * std::max(1.0L, std::fabs(static_cast<long double>(expected)));
    if (std::fabs(got - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "value " << static_cast<double>(got) << ", expected " << expected;
}

class Compute : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running; dlerror supplies the loader's
    // message for the failed dlopen.
    void SetUp() override { ASSERT_TRUE(Library().Bound()) << "cannot load " << COMPUTE_LIBRARY_FILE << ": " << dlerror(); }
};

// --- the shared object itself ------------------------------------------------------------------------

struct TElfInfo {
    // Only symbols another object could bind to: defined, and global or weak, so local and
    // undefined entries are excluded.
    std::set<std::string> Exported; // defined global or weak dynamic symbols
    std::vector<std::string> Needed;
};

// Reads the dynamic symbol table and the DT_NEEDED entries straight from the ELF file.
TElfInfo ReadElf(const char* path)
{
    // The whole file is read into memory; if it cannot be opened the vector is empty and the size
    // check below returns an empty result, which fails the export comparison.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    TElfInfo info;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return info;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Only a 64-bit ELF file with the right magic is parsed; anything else yields empty sets.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return info;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    // The section header table is copied whole from e_shoff; the loop then finds the dynamic
    // symbol table and the dynamic section by type.
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        // For both section types used below, sh_link indexes the string table their names and
        // DT_NEEDED values are offsets into.
        const char* strings = bytes.data() + sections[section.sh_link].sh_offset;
        if (section.sh_type == SHT_DYNSYM) {
            // Starts at 1 because entry 0 of an ELF symbol table is the reserved null symbol.
            for (std::size_t i = 1; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
                Elf64_Sym symbol;
                std::memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof symbol, sizeof symbol);
                const int binding = ELF64_ST_BIND(symbol.st_info);
                if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                    info.Exported.insert(strings + symbol.st_name);
            }
        } else if (section.sh_type == SHT_DYNAMIC) {
            // Each entry of the dynamic section is read; the closing DT_NULL and every other tag
            // are skipped, only DT_NEEDED names are kept in file order.
            for (std::size_t i = 0; i < section.sh_size / sizeof(Elf64_Dyn); ++i) {
                Elf64_Dyn entry;
                std::memcpy(&entry, bytes.data() + section.sh_offset + i * sizeof entry, sizeof entry);
                if (entry.d_tag == DT_NEEDED)
                    info.Needed.push_back(strings + entry.d_un.d_val);
            }
        }
    }
    return info;
}

// Besides exactly three exports, the library must depend on at least one shared object, and none
// whose name contains "Qt" or "ravuvi".
TEST(ComputeLibrary, ExportsOnlyTheThreeEntryPoints)
{
    const TElfInfo info = ReadElf(COMPUTE_LIBRARY_FILE);
    EXPECT_EQ(info.Exported, (std::set<std::string>{"ComputeFunc", "ComputeFuncX", "ComputeFuncXY"}));
    ASSERT_FALSE(info.Needed.empty());
    for (const std::string& needed : info.Needed) {
        EXPECT_EQ(needed.find("Qt"), std::string::npos) << needed;
        EXPECT_EQ(needed.find("ravuvi"), std::string::npos) << needed;
    }
}

// --- entry points ------------------------------------------------------------------------------------

TEST_F(Compute, EntryPoints)
{
    // With x = 3: 2*3+1 = 7, and success reports code 0 at position 0.
    TResult r = Call("2 * x + 1", WithX, 3);
    EXPECT_TRUE(Near(r.Value, 7));
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Pos, 0);

    r = Call("x * y", WithXY, 2, 4);
    EXPECT_TRUE(Near(r.Value, 8));
    EXPECT_EQ(r.Code, 0);

    r = Call("2+3", NoVars);
    EXPECT_TRUE(Near(r.Value, 5));
    EXPECT_EQ(r.Code, 0);

    // An empty AnsiString crosses as a null pointer.
    for (TMode mode : {NoVars, WithX, WithXY}) {
        // Each entry point gives code 4 at position 0, the same result as the blank formulas in
        // SyntaxErrorPositions.
        r = CallWith(AnsiString(), mode, 1, 1);
        EXPECT_EQ(r.Code, 4);
        EXPECT_EQ(r.Pos, 0);
        EXPECT_EQ(r.Value, 0);
    }

    // The value after a syntax error is 0.
    r = Call("2+*3");
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Value, 0);
}

TEST_F(Compute, NullResultPointersAreTolerated)
{
    const AnsiString text("2*x+1");
    // With both out-pointers null the value still comes back: 2*3+1 = 7.
    EXPECT_TRUE(Near(Library().FuncX(text.c_ptr(), 3, 0, nullptr, nullptr), 7));
    int code = -1;
    // A null Pos does not stop Code being written: "2+" gives code 1, as in the syntax table.
    EXPECT_EQ(Library().FuncX(AnsiString("2+").c_ptr(), 3, 0, &code, nullptr), 0);
    EXPECT_EQ(code, 1);
    int pos = -1;
    Library().Func(AnsiString("2+").c_ptr(), 0, nullptr, &pos);
    EXPECT_EQ(pos, 2);
    // The result is discarded; the call only has to return without touching the null pointers.
    Library().FuncXY(AnsiString("1/0").c_ptr(), 0, 0, 0, nullptr, nullptr);
}

TEST_F(Compute, CallerTextIsNeitherFreedNorChanged)
{
    AnsiString text("SIN[PI] + X");
    {
        // The copy shares the buffer, so the count is 2 before the call; still 2 afterwards shows
        // the library neither kept nor released a reference.
        const AnsiString copy = text; // a shared string: two references
        const TResult r = CallWith(text, WithX, 1);
        EXPECT_EQ(r.Code, 0);
        EXPECT_EQ(text.RefCount(), 2);
    }
    // The copy has gone out of scope, leaving the original's single reference.
    EXPECT_EQ(text.RefCount(), 1);
    EXPECT_EQ(text.View(), "SIN[PI] + X");
    // A failing call gives its reference back too.
    CallWith(text, NoVars);
    EXPECT_EQ(text.RefCount(), 1);
    EXPECT_EQ(text.View(), "SIN[PI] + X");
}

// --- syntax --------------------------------------------------------------------------------------------

struct TSyntaxCase {
    const char* Formula;
    TMode Mode;
    int Code;
    int Pos;
};

// Pos counts bytes from 0: "2+" fails at 2, its end; "sin(x)" fails at 3, the round bracket after
// a function name; a two-byte character after "2+" fails at its first byte, 2. For an unclosed
// bracket it lies one past the end, "(2" giving 3.
TEST_F(Compute, SyntaxErrorPositions)
{
    const TSyntaxCase cases[] = {
        {"", WithX, 4, 0},
        {"    ", WithX, 4, 0},
        {"2+", WithX, 1, 2},
        {"2+ ", WithX, 1, 3},
        {"2+-3", WithX, 2, 2},
        {"--3", WithX, 2, 1},
        {"2^-1", WithX, 2, 2},
        {"2*/3", WithX, 2, 2},
        {"()", WithX, 2, 1},
        {")", WithX, 1, 0},
        {"*2", WithX, 1, 0},
        {"2.", WithX, 1, 1},
        {"2.5.3", WithX, 1, 3},
        {"1e5", WithX, 1, 1},
        {"2x", WithX, 1, 1},
        {"2(3)", WithX, 1, 1},
        {"x(2)", WithX, 1, 1},
        {"(2)3", WithX, 2, 3},
        {"2+\xC3\xA9", WithX, 2, 2},
        {"sin(x)", WithX, 3, 3},
        {"sinx", WithX, 3, 0},
        {"log10[x]", WithX, 3, 3},
        {"abc+1", WithX, 3, 0},
        {"1+abc", WithX, 3, 2},
        {"x", NoVars, 3, 0},
        {"2*y", WithX, 3, 2},
        {"sin", WithX, 1, 3},
        {"(2+", WithX, 1, 3},
        {"sin[x", WithX, 5, 6},
        {"(2", WithX, 5, 3},
        {"2+3]", WithX, 5, 3},
        {"(2))", WithX, 5, 3},
        {"sin[2)+(3]", WithX, 5, 10},
        {"(1]+sin[2)", WithX, 5, 10}, // balanced counts, but each bracket closes the other shape
        {"sin[(2])", WithX, 5, 8},
        {"(sin[2)]", WithX, 5, 8},
        // The first error stands although the reads after it would find more.
        {"sin(x+abc", WithX, 3, 3},
        {"abc+def", WithX, 3, 0},
    };
    for (const TSyntaxCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // x = y = 1 in every case, and every syntax error also leaves the value 0.
        const TResult r = Call(c.Formula, c.Mode, 1, 1);
        EXPECT_EQ(r.Code, c.Code);
        EXPECT_EQ(r.Pos, c.Pos);
        EXPECT_EQ(r.Value, 0);
    }
}

struct TValueCase {
    const char* Formula;
    double Expected;
};

// The table fixes the grammar: ^ groups left, 2^3^2 = 8^2 = 64; unary minus binds looser than ^,
// -2^2 = -4; a comma is a decimal point; spaces are dropped even inside numerals and names, "1 2 .
// 5" = 12.5; names ignore case.
TEST_F(Compute, PrecedenceAndAssociativity)
{
    const TValueCase cases[] = {
        {"2^3^2", 64},       {"-2^2", -4},        {"2*3+4", 10},         {"2+3*4", 14},
        {"8/2/2", 2},        {"2-3-4", -5},       {"-3", -3},            {"2^(-1)", 0.5},
        {"-2*3", -6},        {"-2^2*3", -12},     {"2^3*2", 16},         {"(1+2)*(3+4)", 21},
        {"-(2+3)*2", -10},   {"1+2-3+4", 4},      {"10/4", 2.5},         {"2,5", 2.5},
        {"2.5", 2.5},        {"1 2", 12},         {"1 2 . 5", 12.5},     {"s in[0]", 0},
        {" 2 + 3 ", 5},      {"pi", 3.141592653589793}, {"SIN[PI]", std::sin(3.141592653589793)},
        {"x^2-x", 6},        {"-x", -3},          {"2*sqrt[x+1]", 4},    {"abs[-x]", 3},
        {"000.250", 0.25},   {"sin[sin[0]]+((((1))))", 1},
    };
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // All cases use x = 3: x^2-x = 9-3 = 6, 2*sqrt[x+1] = 2*2 = 4.
        const TResult r = Call(c.Formula, WithX, 3);
        EXPECT_EQ(r.Code, 0);
        EXPECT_EQ(r.Pos, 0);
        EXPECT_TRUE(Near(r.Value, c.Expected));
    }
    // y only where the entry point provides it.
    const TResult r = Call("x-y", WithXY, 3, 5);
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, -2));
}

// In degree mode arguments of trigonometric and hyperbolic functions are converted from degrees
// and inverse results back to degrees, as the sinh and asinh cases show; abs and sqrt are
// unaffected.
TEST_F(Compute, DegreeMode)
{
    const TValueCase degrees[] = {
        {"sin[90]", 1},  {"cos[60]", 0.5}, {"tan[45]", 1},     {"asin[1]", 90},  {"acos[0]", 90},
        {"atan[1]", 45}, {"acot[1]", 45},  {"cot[45]", 1},     {"asin[0.5]", 30},
        {"sinh[1]", std::sinh(3.141592653589793 / 180)}, {"asinh[1]", std::asinh(1.0) * 180 / 3.141592653589793},
        {"abs[-2]+sqrt[4]", 4},
    };
    for (const TValueCase& c : degrees) {
        SCOPED_TRACE(c.Formula);
        const TResult r = Call(c.Formula, WithX, 0, 0, true);
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(Near(r.Value, c.Expected));
    }
    // The same sin[90] in radians is sin of 90 radians, not 1.
    const TValueCase radians[] = {{"sin[pi/2]", 1}, {"sin[90]", std::sin(90.0)}, {"asin[1]", 3.141592653589793 / 2}};
    for (const TValueCase& c : radians) {
        SCOPED_TRACE(c.Formula);
        const TResult r = Call(c.Formula, WithX, 0, 0, false);
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(Near(r.Value, c.Expected));
    }
}

// --- evaluation ----------------------------------------------------------------------------------------

TEST_F(Compute, FunctionValues)
{
    // 170! is the largest factorial that fits a double; fact[171] fails with code 33 in
    // EvaluationErrorCodes.
    const TValueCase cases[] = {
        {"fact[0]", 1},
        {"fact[5]", 120},
        {"fact[170]", 7.257415615307994e306},
        {"0^2", 0},
        {"2^0.5", std::sqrt(2.0)},
        {"(-2)^3", -8},
        {"2^(0-2)", 0.25},
        {"10^(0-5000)", 0}, // the power underflows: 0, not an overflow
        {"log[100]", 2},
        {"ln[exp[2]]", 2},
        {"atanh[0.5]", 0.5493061443340549},
        {"atanh[-0.5]", -0.5493061443340549},
        {"atanh[0]", 0},
        {"acosh[1]", 0},
        {"acosh[2]", 1.3169578969248166},
        {"asinh[1]", 0.881373587019543},
        {"asinh[-1]", -0.881373587019543},
        {"tanh[1]", 0.7615941559557649},
        {"tanh[10000]", 1},
        {"tanh[0-10000]", -1},
        {"coth[1]", 1.3130352854993312},
        {"sinh[1]", 1.1752011936438014},
        {"cosh[1]", 1.5430806348152437},
        {"acos[0-1]", 3.141592653589793},
        // acot and acoth are the true inverses: arctan(1/x) and artanh(1/x).
        {"acot[2]", 0.4636476090008061},
        {"acot[0-2]", -0.4636476090008061},
        {"acot[0]", 3.141592653589793 / 2},
        {"acoth[2]", 0.5493061443340549},
        {"acoth[0-2]", -0.5493061443340549},
        // Every quadrant of the trigonometric functions, and an argument beyond the cheap reduction.
        {"sin[100]", std::sin(100.0)},
        {"sin[-4]", std::sin(-4.0)},
        {"cos[1000.5]", std::cos(1000.5)},
        {"cos[-3]", std::cos(-3.0)},
        {"tan[-7]", std::tan(-7.0)},
        {"tan[2]", std::tan(2.0)},
        {"cot[5]", 1 / std::tan(5.0)},
        {"sin[123456789]", std::sin(123456789.0)},
        // Intermediate results are extended: only the final value must fit a double.
        {"10^200*10^200/10^300", 1e100},
    };
    for (const TValueCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // Default arguments: mode WithX with x = 0, radians.
        const TResult r = Call(c.Formula);
        EXPECT_EQ(r.Code, 0);
        EXPECT_TRUE(Near(r.Value, c.Expected));
    }
}

struct TCodeCase {
    const char* Formula;
    int Code;
};

// Evaluation failures always report Pos 0, so a maintainer can tell them from syntax errors by
// position as well as code; the value is not checked here.
TEST_F(Compute, EvaluationErrorCodes)
{
    const TCodeCase cases[] = {
        {"sqrt[-4]", 30},
        {"fact[3.5]", 36},
        {"fact[-1]", 36},
        {"fact[171]", 33},
        {"0^0", 31},
        {"(-8)^(1/3)", 33},
        {"10^400", 33},
        {"10^5000", 33},
        {"(0.1)^(0-5000)", 33},
        // Beyond the repeated squaring, a power that overflows even the extended range is an overflow: it
        // ends the evaluation, and nothing after it records another code.
        {"2^10000000000", 33},
        {"2^(2^40)", 33},
        {"exp[2^(2^40)]", 33},
        {"2^(2^40)+ln[0]", 33},
        {"0/0", 33},
        {"ln[0]", 39},
        {"ln[-1]", 39},
        {"exp[100000]", 39},
        {"exp[1000]", 33}, // finite in extended precision, too large for a double
        {"log[-1]", 33},
        {"atanh[1]", 33},
        {"atanh[1.5]", 33},
        {"atanh[-1.5]", 33},
        {"atanh[2]", 30},
        {"atanh[-3]", 30},
        {"acosh[0.5]", 30},
        {"asin[2]", 33},
        {"acos[-2]", 33},
        {"acoth[0.5]", 30},
        {"acoth[1]", 30},
        {"acoth[0]", 30},
        {"sinh[1000]", 33},
        {"cosh[100000]", 33},
        {"10^200*10^200", 33}, // the final value does not fit a double
        {"1.5^2000", 33},
        // The last failure recorded wins; an invalid operation ends the evaluation.
        {"fact[-1]+sqrt[-1]", 30},
        {"sqrt[-1]+fact[-1]", 36},
        {"0^0+ln[0]", 39},
        {"ln[0]*0", 33},
        {"sqrt[-1]+ln[-1]+fact[0.5]", 36},
    };
    for (const TCodeCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        const TResult r = Call(c.Formula);
        EXPECT_EQ(r.Code, c.Code);
        EXPECT_EQ(r.Pos, 0);
    }
}

// A division by zero, also inside cot, coth, log and a negative power of 0, returns exactly
// 1.1e307 with code 0, unless a code was already recorded.
TEST_F(Compute, DivisionByZeroEndsWithItsValue)
{
    const TCodeCase cases[] = {
        {"1/0", 0},  {"x/0", 0},        {"1/0+5", 0},        {"1/0*0", 0},      {"cot[0]", 0},
        {"coth[0]", 0}, {"log[0]", 0}, {"0^(0-1)", 0}, {"2/(x-3)", 0},
        {"sqrt[-1]+1/0", 30}, // a recorded failure stays
    };
    for (const TCodeCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // x = 3, so 2/(x-3) divides by zero.
        const TResult r = Call(c.Formula, WithX, 3);
        EXPECT_EQ(r.Code, c.Code);
        EXPECT_EQ(r.Pos, 0);
        // Checked after narrowing to double, exactly as the program would receive it.
        EXPECT_EQ(static_cast<double>(r.Value), 1.1e307);
    }
}

// --- limits --------------------------------------------------------------------------------------------

std::string Repeat(const std::string& part, int count)
{
    std::string s;
    // Reserving once avoids repeated growth for the 100000-fold repeats below.
    s.reserve(part.size() * count);
    for (int i = 0; i < count; ++i)
        s += part;
    return s;
}

TEST_F(Compute, LongFlatFormulas)
{
    // Deep left-leaning trees: evaluated and freed without recursion.
    TResult r = Call("1" + Repeat("+1", 99999));
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 100000));

    // With x = 2: 0 + 2 times 1 repeated stays 2, then three times minus 2 gives -4.
    r = Call("0+x" + Repeat("*1", 99999) + Repeat("-x", 3), WithX, 2);
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, -4));

    // The syntax error at the very end of a long formula is still found.
    r = Call("1" + Repeat("+1", 99999) + "+");
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Pos, 200000);
}

TEST_F(Compute, NestingLimit)
{
    const int limit = 256;
    // 256 levels of round brackets are accepted; the same holds for unary minus and for square
    // brackets below.
    TResult r = Call(Repeat("(", limit) + "x" + Repeat(")", limit), WithX, 2);
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 2));

    r = Call(Repeat("-(", limit) + "1" + Repeat(")", limit));
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 1));

    r = Call(Repeat("abs[", limit) + "-1" + Repeat("]", limit));
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 1));

    // One more opening bracket is refused at that bracket, never with a stack overflow.
    r = Call(Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1));
    EXPECT_EQ(r.Code, 5);
    EXPECT_EQ(r.Pos, limit);

    // Each "sin[" is 4 bytes; the 257th group starts at 4*256 = 1024, and its "[" at 1027 =
    // 4*257-1 is where the error lies, not the name.
    r = Call(Repeat("sin[", 100000) + "1" + Repeat("]", 100000));
    EXPECT_EQ(r.Code, 5);
    EXPECT_EQ(r.Pos, 4 * (limit + 1) - 1);

    // Each "(abs[" opens two levels, so group k opens levels 2k-1 and 2k; group 129 starts at byte
    // 5*128 = 640.
    r = Call(Repeat("(abs[", 200) + "1" + Repeat("])", 200));
    EXPECT_EQ(r.Code, 5);
    EXPECT_EQ(r.Pos, 5 * (limit / 2)); // the "(" of the 129th group opens level 257
}

TEST_F(Compute, NumeralsAndFactorialLimits)
{
    // Numerals read to the nearest double, short and long alike.
    const TValueCase numerals[] = {
        {"0.1", 0.1},
        {"3.14159265358979323846", 3.14159265358979323846},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.000000000000000000000000000123", 0.000000000000000000000000000123},
        {"9007199254740993", 9007199254740993.0},
    };
    // Compared exactly after narrowing, so each numeral must round to the same double the compiler
    // picks for the literal, 2^53+1 included.
    for (const TValueCase& c : numerals) {
        SCOPED_TRACE(c.Formula);
        const TResult r = Call(c.Formula);
        EXPECT_EQ(r.Code, 0);
        EXPECT_EQ(static_cast<double>(r.Value), c.Expected);
    }

    // A numeral of hundreds of digits.
    TResult r = Call("1" + std::string(300, '0'));
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 1e300));
    // 1e400 does not fit a double, and the result is code 33 even though the product would be 0.
    r = Call("1" + std::string(400, '0') + "*0");
    EXPECT_EQ(r.Code, 33);
    // A numeral far below the smallest double adds to 1 without error.
    r = Call("0." + std::string(400, '0') + "1+1");
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Near(r.Value, 1));
    // The quotient would be about 1e10, yet the 5000-digit numerator alone is beyond the double
    // range.
    r = Call(std::string(5000, '7') + "/" + std::string(4990, '7'));
    EXPECT_EQ(r.Code, 33);
    // The factorial of a huge argument fails at once instead of multiplying towards it.
    r = Call("fact[" + std::string(40, '9') + "]");
    EXPECT_EQ(r.Code, 33);
    r = Call("fact[1" + std::string(350, '0') + "]");
    EXPECT_EQ(r.Code, 33);
}

// --- no state between calls ----------------------------------------------------------------------------

TEST_F(Compute, SameResultsEveryCallAndFromManyThreads)
{
    // Valid and failing formulas mixed, so codes and positions are compared too: "(x" and "x+abc"
    // are syntax errors, and values of x such as 1 and 2 make 1/(x-1) and ln[x-2] fail.
    const char* formulas[] = {"2*x+1", "sin[x]*exp[-x/10]", "sqrt[abs[x]]+log[x^2+1]", "1/(x-1)", "fact[x]",
                              "ln[x-2]", "(x", "x+abc", "asin[x]", "x^0.5"};
    auto runAll = [&](std::vector<TResult>& out) {
        // x runs from -2 to 7.75 in steps of 0.25, so i = 12 gives x = 1 and i = 16 gives x = 2.
        for (int i = 0; i < 40; ++i)
            for (const char* f : formulas)
                out.push_back(Call(f, WithX, i * 0.25 - 2));
    };
    std::vector<TResult> expected;
    runAll(expected);
    std::vector<TResult> again;
    runAll(again);

    // Eight threads run five rounds each; clearing before every round leaves only the last round's
    // results to compare.
    std::vector<std::vector<TResult>> perThread(8);
    std::vector<std::thread> threads;
    for (auto& out : perThread)
        threads.emplace_back([&runAll, &out] {
            for (int round = 0; round < 5; ++round) {
                out.clear();
                runAll(out);
            }
        });
    for (std::thread& t : threads)
        t.join();

    // The second single-threaded run is checked against the first in the same loop.
    perThread.push_back(again);
    for (const std::vector<TResult>& results : perThread) {
        ASSERT_EQ(results.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(results[i].Code, expected[i].Code) << i;
            EXPECT_EQ(results[i].Pos, expected[i].Pos) << i;
            // Values are compared exactly, and only where the call succeeded.
            if (expected[i].Code == 0) {
                EXPECT_EQ(results[i].Value, expected[i].Value) << i;
            }
        }
    }
}

} // namespace
