// The tokenizer reads one token per call and knows, from the kind of the previous token, which
// characters may come next; so most syntax errors are found at the first character that cannot follow.
#include "evaluator/checkex.h"

#include <cstdint>

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsLetter(char c) noexcept { return c >= 'a' && c <= 'z'; }

constexpr std::uint64_t Pack(const char* name) noexcept
{
    std::uint64_t packed = 0;
    for (int i = 0; name[i] != '\0'; ++i)
        packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    return packed;
}

struct TKeyword {
    std::uint64_t Name; // the letters packed into one word, the first in the lowest byte
    unsigned char Kind;
};

// The names by length, each compared whole; x and y count only where the entry point provides them.
constexpr TKeyword Keywords1[] = {{Pack("x"), tkX}, {Pack("y"), tkY}};
constexpr TKeyword Keywords2[] = {{Pack("ln"), tkLn}, {Pack("pi"), tkPi}};
constexpr TKeyword Keywords3[] = {{Pack("sin"), tkSin}, {Pack("cos"), tkCos}, {Pack("tan"), tkTan},
                                  {Pack("cot"), tkCot}, {Pack("abs"), tkAbs}, {Pack("exp"), tkExp},
                                  {Pack("log"), tkLog}};
constexpr TKeyword Keywords4[] = {{Pack("asin"), tkAsin}, {Pack("acos"), tkAcos}, {Pack("atan"), tkAtan},
                                  {Pack("acot"), tkAcot}, {Pack("sinh"), tkSinh}, {Pack("cosh"), tkCosh},
                                  {Pack("tanh"), tkTanh}, {Pack("coth"), tkCoth}, {Pack("sqrt"), tkSqrt},
                                  {Pack("fact"), tkFact}};
constexpr TKeyword Keywords5[] = {{Pack("asinh"), tkAsinh}, {Pack("acosh"), tkAcosh}, {Pack("atanh"), tkAtanh},
                                  {Pack("acoth"), tkAcoth}};

template <std::size_t N>
unsigned char Find(const TKeyword (&keywords)[N], std::uint64_t name) noexcept
{
    for (const TKeyword& keyword : keywords)
        if (keyword.Name == name)
            return keyword.Kind;
    return tkNone;
}

// The kind of a name, or tkNone.
unsigned char KeywordKind(const char* name, int size) noexcept
{
    std::uint64_t packed = 0;
    if (size > 5)
        return tkNone;
    for (int i = 0; i < size; ++i)
        packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    switch (size) {
    case 1:
        return Find(Keywords1, packed);
    case 2:
        return Find(Keywords2, packed);
    case 3:
        return Find(Keywords3, packed);
    case 4:
        return Find(Keywords4, packed);
    case 5:
        return Find(Keywords5, packed);
    default:
        return tkNone;
    }
}

} // namespace

TCheckExpres::TCheckExpres(const AnsiString& text) noexcept { Init(text, 0, 0, 0); }

TCheckExpres::TCheckExpres(const AnsiString& text, double x) noexcept { Init(text, 1, x, 0); }

TCheckExpres::TCheckExpres(const AnsiString& text, double x, double y) noexcept { Init(text, 2, x, y); }

TCheckExpres::~TCheckExpres() = default;

void TCheckExpres::Init(const AnsiString& text, int mode, double x, double y) noexcept
{
    Mode = mode;
    X = x;
    Y = y;
    Length = text.Length();
    // Text and Buffer share one block: Length characters, then Length + 1 for the longest token.
    char* block = Storage.Reserve(2 * static_cast<std::size_t>(Length) + 1);
    if (!block) {
        Length = 0;
        SetError(ceMemory, 0);
        return;
    }
    Text = block;
    Buffer = block + Length;
    Buffer[0] = '\0';
    // Only ASCII letters are folded, so a formula reads the same under every locale.
    const char* source = text.c_str();
    for (int i = 0; i < Length; ++i) {
        char c = source[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        Text[i] = c;
        if (c != ' ')
            LastNonBlank = i + 1;
    }
}

void TCheckExpres::SyntaxError(int code, int pos) noexcept
{
    if (Code == 0)
        SetError(code, pos);
}

void TCheckExpres::NextToken() noexcept
{
    // The first syntax error is the one reported: once it is set, further reads change nothing.
    if (Code != 0)
        return;
    // A formula of blanks only is as empty as an empty one.
    if (LastNonBlank == 0) {
        SetError(ceEmpty, 0);
        return;
    }
    BufferLength = 0;
    Buffer[0] = '\0';
    ++Cur;
    while (Cur <= Length && Ch() == ' ')
        ++Cur;
    if (Cur > Length) {
        Kind = tkEnd;
        CheckEnd();
        return;
    }
    switch (Kind) {
    case tkNone:
        AfterStart();
        break;
    case tkNumber:
        AfterNumber();
        break;
    case tkOpenParen:
    case tkOpenBracket:
        AfterOpenBracket();
        break;
    case tkCloseParen:
    case tkCloseBracket:
        AfterCloseBracket();
        break;
    case tkPlus:
    case tkMinus:
    case tkDivide:
    case tkMultiply:
    case tkPower:
    case tkUnaryMinus:
        AfterOperator();
        break;
    case tkEnd:
        break;
    default: // functions, pi, x, y
        AfterName();
        break;
    }
}

bool TCheckExpres::OpenBracket(unsigned char kind) noexcept
{
    if (kind == tkOpenParen)
        ++ParenDepth;
    else
        ++BracketDepth;
    // The parser descends one level per open bracket; refuse before its stack could run out.
    if (ParenDepth + BracketDepth > MaxNesting) {
        SyntaxError(ceBrackets, Cur - 1);
        return false;
    }
    // Once a bracket closed the wrong one, the verdict stands and the record is no longer kept; until
    // then OpenCount equals the depth, which the test above bounds.
    if (!Mismatched)
        Opens[OpenCount++] = kind;
    Kind = kind;
    return true;
}

void TCheckExpres::CloseBracket(unsigned char openKind) noexcept
{
    if (Mismatched)
        return;
    if (OpenCount == 0 || Opens[OpenCount - 1] != openKind)
        Mismatched = true;
    else
        --OpenCount;
}

// The characters that may follow an operand: an operator or a closing bracket.
bool TCheckExpres::ReadOperatorOrClose() noexcept
{
    switch (Ch()) {
    case ')':
        Kind = tkCloseParen;
        --ParenDepth;
        CloseBracket(tkOpenParen);
        return true;
    case ']':
        Kind = tkCloseBracket;
        --BracketDepth;
        CloseBracket(tkOpenBracket);
        return true;
    case '*':
        Kind = tkMultiply;
        return true;
    case '+':
        Kind = tkPlus;
        return true;
    case '-':
        Kind = tkMinus;
        return true;
    case '/':
        Kind = tkDivide;
        return true;
    case '^':
        Kind = tkPower;
        return true;
    default:
        return false;
    }
}

void TCheckExpres::ReadOperand(bool minusAllowed, int error) noexcept
{
    const char c = Ch();
    if (IsLetter(c))
        ReadName();
    else if (c == '(')
        OpenBracket(tkOpenParen);
    else if (minusAllowed && c == '-')
        Kind = tkUnaryMinus;
    else if (IsDigit(c))
        ReadNumber();
    else
        SyntaxError(error, Cur - 1);
}

void TCheckExpres::AfterStart() noexcept { ReadOperand(true, ceSymbol); }

// A unary minus may not follow an operator: "2*-3" is refused.
void TCheckExpres::AfterOperator() noexcept { ReadOperand(false, ceAfterOperator); }

void TCheckExpres::AfterOpenBracket() noexcept { ReadOperand(true, ceAfterOperator); }

void TCheckExpres::AfterCloseBracket() noexcept
{
    if (!ReadOperatorOrClose())
        SyntaxError(ceAfterOperator, Cur - 1);
}

void TCheckExpres::AfterNumber() noexcept
{
    if (!ReadOperatorOrClose())
        SyntaxError(ceSymbol, Cur - 1);
}

void TCheckExpres::AfterName() noexcept
{
    if (Kind >= tkPi) {
        AfterNumber();
        return;
    }
    // A standard function takes its argument in square brackets and nothing else.
    if (Ch() == '[')
        OpenBracket(tkOpenBracket);
    else
        SyntaxError(ceName, Cur - 1);
}

void TCheckExpres::ReadNumber() noexcept
{
    // Blanks inside a number are skipped: "1 2" is 12.
    auto readDigits = [this] {
        for (; Cur <= Length; ++Cur) {
            const char c = Ch();
            if (IsDigit(c))
                Buffer[BufferLength++] = c;
            else if (c != ' ')
                break;
        }
    };
    readDigits();
    // "." and "," both separate the decimals, under any locale; a separator that no digit or blank
    // follows is not part of the number (and fails as the next token).
    if (Cur < Length) {
        const char c = Ch();
        const char next = Text[Cur];
        if ((c == '.' || c == ',') && (IsDigit(next) || next == ' ')) {
            Buffer[BufferLength++] = '.';
            ++Cur;
            readDigits();
        }
    }
    Buffer[BufferLength] = '\0';
    --Cur; // stand on the number's last character
    Kind = tkNumber;
}

void TCheckExpres::ReadName() noexcept
{
    for (; Cur <= Length; ++Cur) {
        const char c = Ch();
        if (IsLetter(c))
            Buffer[BufferLength++] = c;
        else if (c != ' ')
            break;
    }
    Buffer[BufferLength] = '\0';
    --Cur;
    const unsigned char kind = KeywordKind(Buffer, BufferLength);
    if (kind != tkNone && !(kind == tkX && Mode < 1) && !(kind == tkY && Mode < 2)) {
        Kind = kind;
        return;
    }
    SyntaxError(ceName, Cur - BufferLength);
}

void TCheckExpres::CheckEnd() noexcept
{
    const char last = Text[LastNonBlank - 1];
    if (!(last == ')' || last == ']' || IsDigit(last) || last == 'i' || last == 'x' || last == 'y'))
        SyntaxError(ceSymbol, Cur - 1);
}
