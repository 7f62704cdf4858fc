// ComputeFuncX calls per second over typical formulas, each call checking, parsing, evaluating and
// freeing as the program's formula dialog needs it, side by side with muparser doing the same work per
// call (one parser, re-given the expression and evaluated: it parses anew) and, as the floor, muparser
// evaluating an expression parsed once. Building a new muparser each call would mostly time its
// constructor, which no caller pays per formula.
#include "evaluator/computeapi.h"
#include "platform/ansistring.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct TFormula {
    const char* Label;
    const char* Text; // in Compute's language
};

const TFormula Formulas[] = {
    {"linear", "2*x+1"},
    {"sin_exp", "sin[x]*exp[-x/10]"},
    {"sqrt_log", "sqrt[abs[x]]+log[x^2+1]"},
    {"long200", "(x^3-2*x^2+x-5)/(x^2+1)+sin[x/3]*cos[x/5]-sqrt[abs[x]+1]*ln[x^2+2]+exp[-(x*x)/50]*atan[x]"
                "+tanh[x/7]-log[abs[x]+10]*2.5+(x+1)*(x-1)/(x^2+4)-0.25*x+cosh[x/9]/(1+x^2)-sinh[x/11]*0.75"
                "+2*x^4/(x^4+3)+abs[x]"},
};

// The same formula for muparser: round brackets for function calls, log10 for the decimal logarithm.
std::string ToMuparser(const std::string& formula)
{
    std::string out;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        if (formula.compare(i, 4, "log[") == 0) {
            out += "log10(";
            i += 3;
        } else if (formula[i] == '[') {
            out += '(';
        } else if (formula[i] == ']') {
            out += ')';
        } else {
            out += formula[i];
        }
    }
    return out;
}

// x walks over [0.5, 1.5) so that no call repeats the previous one.
struct TWalk {
    int Step = 0;
    double Next() { return 0.5 + (Step = (Step + 1) % 1000) * 0.001; }
};

void ComputeFuncXPerCall(benchmark::State& state, const char* text)
{
    const AnsiString formula(text);
    TWalk walk;
    int code = 0;
    int pos = 0;
    for (auto _ : state) {
        const long double value = ComputeFuncX(formula.c_ptr(), walk.Next(), 0, &code, &pos);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(code);
    }
    if (code != 0)
        state.SkipWithError("the formula failed");
    state.SetItemsProcessed(state.iterations());
}

void MuparserPerCall(benchmark::State& state, const std::string& expression)
{
    TWalk walk;
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    for (auto _ : state) {
        x = walk.Next();
        // SetExpr drops the parsed form: the evaluation parses the text again.
        parser.SetExpr(expression);
        const double value = parser.Eval();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void MuparserPreParsed(benchmark::State& state, const std::string& expression)
{
    TWalk walk;
    double x = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(expression);
    parser.Eval(); // parses
    for (auto _ : state) {
        x = walk.Next();
        const double value = parser.Eval();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

// Both engines must compute the same values, or the comparison means nothing.
bool SameValues()
{
    bool same = true;
    for (const TFormula& f : Formulas) {
        double x = 0;
        mu::Parser parser;
        parser.DefineVar("x", &x);
        parser.SetExpr(ToMuparser(f.Text));
        for (x = 0.5; x < 1.5; x += 0.125) {
            int code = 0;
            int pos = 0;
            const double ours = static_cast<double>(ComputeFuncX(AnsiString(f.Text).c_ptr(), x, 0, &code, &pos));
            const double theirs = parser.Eval();
            if (code != 0 || std::fabs(ours - theirs) > 1e-12 * std::fmax(1.0, std::fabs(theirs))) {
                std::fprintf(stderr, "%s at x=%g: ours %.17g (code %d), muparser %.17g\n", f.Label, x, ours, code,
                             theirs);
                same = false;
            }
        }
    }
    return same;
}

// The console report, and each run's CPU time per call kept for the ratios printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the mean stands for them all (it is reported after the single runs).
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.error_occurred || !(single || mean))
                continue;
            NanosPerCall[run.run_name.str()] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        }
    }

    void PrintRatios() const
    {
        // Time per call of ours over muparser's: below 1 where ours is faster.
        std::printf("\n%-10s %14s %14s %14s   %s   %s\n", "formula", "ComputeFuncX", "mu per call", "mu parsed",
                    "ours / mu per call", "ours / mu parsed");
        std::printf("%-10s %14s %14s %14s\n", "", "(calls/s)", "(calls/s)", "(calls/s)");
        for (const TFormula& f : Formulas) {
            const double ours = Find("ComputeFuncX/", f.Label);
            const double perCall = Find("muparser_per_call/", f.Label);
            const double parsed = Find("muparser_preparsed/", f.Label);
            if (ours <= 0 || perCall <= 0 || parsed <= 0)
                continue;
            std::printf("%-10s %14.0f %14.0f %14.0f   %17.3gx   %15.3gx\n", f.Label, 1e9 / ours, 1e9 / perCall,
                        1e9 / parsed, ours / perCall, ours / parsed);
        }
    }

private:
    double Find(const char* prefix, const char* label) const
    {
        const auto it = NanosPerCall.find(std::string(prefix) + label);
        return it == NanosPerCall.end() ? 0 : it->second;
    }

    std::map<std::string, double> NanosPerCall;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!SameValues())
        return 1;
    for (const TFormula& f : Formulas) {
        const std::string label = f.Label;
        const std::string expression = ToMuparser(f.Text);
        benchmark::RegisterBenchmark(("ComputeFuncX/" + label).c_str(), ComputeFuncXPerCall, f.Text);
        benchmark::RegisterBenchmark(("muparser_per_call/" + label).c_str(), MuparserPerCall, expression);
        benchmark::RegisterBenchmark(("muparser_preparsed/" + label).c_str(), MuparserPreParsed, expression);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
