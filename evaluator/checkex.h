// The formula language of Compute: the tokenizer and syntax checker that TCompute parses with.
// Part of libCompute.so, so it may use the C++ standard library and platform/ansistring.h only.
#pragma once

#include "platform/ansistring.h"

#include <cstddef>
#include <memory>
#include <new>

// Token kinds (one byte each). The numbers are fixed: TCompute derives its operator codes from them.
enum : unsigned char {
    tkNone = 0,
    tkPlus = 1,
    tkMinus = 2,
    tkDivide = 3,
    tkMultiply = 4,
    tkPower = 5,
    tkNumber = 6,
    tkUnaryMinus = 7,
    tkOpenParen = 8,
    tkCloseParen = 9,
    tkOpenBracket = 10,
    tkCloseBracket = 11,
    tkSin = 12,
    tkCos = 13,
    tkTan = 14,
    tkCot = 15,
    tkSinh = 16,
    tkCosh = 17,
    tkTanh = 18,
    tkCoth = 19,
    tkAsin = 20,
    tkAcos = 21,
    tkAtan = 22,
    tkAcot = 23,
    tkAsinh = 24,
    tkAcosh = 25,
    tkAtanh = 26,
    tkAcoth = 27,
    tkAbs = 28,
    tkExp = 29,
    tkLn = 30,
    tkLog = 31,
    tkSqrt = 32,
    tkFact = 33,
    tkPi = 34,
    tkX = 35,
    tkY = 36,
    tkEnd = 37,
};

// Error codes the library reports (the caller shows a message per code).
enum : int {
    ceNone = 0,
    ceSymbol = 1,        // bad character where an operand, the start or the end is expected
    ceAfterOperator = 2, // bad character after an operator or a bracket
    ceName = 3,          // unknown name, missing variable, function without "["
    ceEmpty = 4,
    ceBrackets = 5,      // unbalanced, wrongly nested or too deeply nested brackets
    ceMemory = 6,
    ceDomain = 30,
    ceZeroPowerZero = 31,
    cePower = 32,
    ceMath = 33,         // invalid operation or overflow
    ceUnexpected = 35,
    ceFactorial = 36,
    ceFunction = 39,     // sin, cos, atan, exp or ln gave no finite result
};

// Scratch memory for one call: inside the object while the formula is short, one heap block when it
// is long, so that the usual call allocates nothing. T must be trivial: nothing is constructed.
template <typename T, std::size_t InlineCount>
class TScratch {
public:
    // Room for count elements, or null when there is no memory for them.
    T* Reserve(std::size_t count) noexcept
    {
        if (count <= InlineCount)
            return Local;
        Heap.reset(new (std::nothrow) T[count]);
        return Heap.get();
    }

private:
    T Local[InlineCount];
    std::unique_ptr<T[]> Heap;
};

class TError {
public:
    // A later call overwrites an earlier one; the tokenizer guards its own errors (first one stands).
    void SetError(int code, int pos) noexcept
    {
        Code = code;
        Pos = pos;
    }
    int GetCode() const noexcept { return Code; }
    int GetPos() const noexcept { return Pos; }

protected:
    int Code = 0;
    int Pos = 0; // 0-based offset into the formula
};

class TCheckExpres : public TError {
public:
    // Mode 0 (no variables), 1 (x), 2 (x and y).
    explicit TCheckExpres(const AnsiString& text) noexcept;
    TCheckExpres(const AnsiString& text, double x) noexcept;
    TCheckExpres(const AnsiString& text, double x, double y) noexcept;
    virtual ~TCheckExpres();
    TCheckExpres(const TCheckExpres&) = delete;
    TCheckExpres& operator=(const TCheckExpres&) = delete;

    // Reads the next token into Kind (and its characters into Buffer), or sets a syntax error.
    void NextToken() noexcept;
    // The nesting check at the end of parsing: every ")" and "]" read closed the nearest open bracket of
    // its own shape, and none is left open.
    bool CheckBrackets() const noexcept { return !Mismatched && OpenCount == 0; }

    // "(" and "[" open at once. Each level costs the parser a few stack frames, so the depth is bounded.
    static constexpr int MaxNesting = 256;

protected:
    char* Text = nullptr;   // lower-cased copy of the formula (not zero-terminated; Length characters)
    int Length = 0;
    int Mode = 0;
    double X = 0;
    double Y = 0;
    char* Buffer = nullptr; // characters of the current number or name, zero-terminated
    int BufferLength = 0;
    int ParenDepth = 0;     // "(" read minus ")" read
    int BracketDepth = 0;   // "[" read minus "]" read
    int Cur = 0;            // 1-based position of the current character; 0 before the first token
    unsigned char Kind = tkNone;

private:
    void Init(const AnsiString& text, int mode, double x, double y) noexcept;
    char Ch() const noexcept { return Text[Cur - 1]; }
    void SyntaxError(int code, int pos) noexcept;
    bool OpenBracket(unsigned char kind) noexcept;
    void CloseBracket(unsigned char openKind) noexcept;
    bool ReadOperatorOrClose() noexcept;

    // An operand must follow: a name, "(", a number, and a unary minus where minusAllowed; anything else is
    // the syntax error `error` at the character.
    void ReadOperand(bool minusAllowed, int error) noexcept;
    void AfterStart() noexcept;
    void AfterOperator() noexcept;
    void AfterOpenBracket() noexcept;
    void AfterCloseBracket() noexcept;
    void AfterNumber() noexcept;
    void AfterName() noexcept;
    void ReadNumber() noexcept;
    void ReadName() noexcept;
    void CheckEnd() noexcept;

    int LastNonBlank = 0; // 1-based position of the last character that is not a blank; 0 if none
    // The brackets open at this point, innermost last, while every closing one so far matched its own.
    unsigned char Opens[MaxNesting + 1];
    int OpenCount = 0;
    bool Mismatched = false;
    TScratch<char, 512> Storage; // Text and Buffer
};
