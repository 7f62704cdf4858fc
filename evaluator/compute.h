// The expression tree of Compute: recursive descent over TCheckExpres's tokens, evaluation in extended
// precision with the library's error codes, and the clean-up. Part of libCompute.so (standard library
// and platform/ansistring.h only).
#pragma once

#include "evaluator/checkex.h"

// A leaf (no children) holds its number; an inner node holds its operator code as a double.
class TNode {
public:
    TNode() noexcept = default;
    TNode(double value, TNode* left, TNode* right) noexcept : Value(value), Left(left), Right(right) {}

    double Value;
    TNode* Left;  // first operand, or the argument of a function or of the unary minus
    TNode* Right; // second operand of a binary operator; null otherwise
};

// Operator codes of inner nodes; the standard functions are their token kind + 86 (98 sin ... 119 fact).
enum : int {
    opAdd = 43,
    opSubtract = 45,
    opMultiply = 42,
    opDivide = 47,
    opPower = 94,
    opNegate = 97,
    opFunctionBase = 86,
};

class TCompute : public TCheckExpres {
public:
    TCompute(const AnsiString& text, bool degrees) noexcept;
    TCompute(const AnsiString& text, double x, bool degrees) noexcept;
    TCompute(const AnsiString& text, double x, double y, bool degrees) noexcept;
    ~TCompute() override;

    // Checks and parses the formula and, when that succeeded, evaluates it. 0 after a syntax error.
    double Calculate();
    void BuildTree();
    long double EvaluateTree();
    long double Evaluate(TNode* node);
    void DeleteTree(TNode* node) noexcept;
    double GetX() const noexcept { return X; }
    double GetY() const noexcept { return Y; }

    // n! for an integral n from 0 to MaxFactorial, as a product of doubles.
    static long double Factorial(double x) noexcept;
    static constexpr int MaxFactorial = 170; // 171! does not fit a double

    // The value of a formula that divides by zero.
    static constexpr double ZeroDivideValue = 1.1e307;

private:
    // How an evaluation ended: floating-point failures end it at once, check failures do not.
    enum class TStop : unsigned char { None, Fault, ZeroDivide, Unexpected };

    TNode* ParseExpr();
    TNode* ParseTerm();
    TNode* ParseUnary();
    TNode* ParsePower();
    TNode* ParseFunction();
    TNode* ParsePrimary();
    TNode* NewNode(double value, TNode* left, TNode* right) noexcept;
    TNode* NewOperator(int code, TNode* left, TNode* right) noexcept;

    long double Arithmetic(int code, long double a, long double b) noexcept;
    long double Divide(long double a, long double b) noexcept;
    long double Power(long double a, long double b) noexcept;
    long double IntPower(long double base, long long exponent) noexcept;
    long double Function(int code, long double x) noexcept;
    double Store(long double value) noexcept;
    double Checked(long double value, int code) noexcept;
    double Unchecked(long double value, long double argument) noexcept;
    long double ToRadians(long double x) const noexcept;
    long double ToDegrees(long double x) const noexcept;
    void Fail(TStop stop) noexcept
    {
        if (Stop == TStop::None)
            Stop = stop;
    }

    TNode* Root = nullptr;
    bool Degrees = false;
    TStop Stop = TStop::None;

    // Nodes come from one block, in the order the parser makes them: every node after its operands,
    // so a subtree is a run of the block that ends at its root, and evaluation is a loop over that run.
    TNode* Nodes = nullptr;
    int NodeCount = 0;
    int NodeCapacity = 0;
    long double* Values = nullptr; // the operand stack of the evaluation loop
    int Depth = 0;    // operands an evaluation of the nodes made so far would hold
    int MaxDepth = 0; // the most it ever holds: the size of the operand stack
    TScratch<TNode, 256> NodeStorage;
    TScratch<long double, 64> ValueStorage;
};
