// Function series: the seven functions over one to three sources, recomputation, and refused cycles.
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace {

struct TFunctionFixture : ::testing::Test {
    TChart chart;
    TLineSeries* a = AddLine(&chart, {1, 2, 3, 4});
    TLineSeries* b = AddLine(&chart, {10, 20, 30, 40});
    TLineSeries* c = AddLine(&chart, {2, 2, 0, 2});

    TChartSeries* Function(int code, const std::vector<TChartSeries*>& sources)
    {
        TChartSeries* f = CreateSeriesOfCode(code, &chart);
        chart.AddSeries(f);
        for (TChartSeries* s : sources)
            f->DataSources->Add(s);
        return f;
    }
};

TEST_F(TFunctionFixture, EachFunctionOverOneToThreeSources)
{
    struct Row {
        int code;
        int sources;  // a; a, b; a, b, c
        std::vector<double> ys;
    };
    const Row rows[] = {
        // One source, Period 0: the whole series is one group, at the middle of its x range.
        {12, 1, {10}}, {13, 1, {1 - 2 - 3 - 4}}, {14, 1, {24}}, {15, 1, {1.0 / 24}}, {16, 1, {4}}, {17, 1, {1}}, {18, 1, {2.5}},
        // Two and three sources: point by point.
        {12, 2, {11, 22, 33, 44}}, {13, 2, {-9, -18, -27, -36}}, {14, 2, {10, 40, 90, 160}},
        {15, 2, {0.1, 0.1, 0.1, 0.1}}, {16, 2, {10, 20, 30, 40}}, {17, 2, {1, 2, 3, 4}}, {18, 2, {5.5, 11, 16.5, 22}},
        {12, 3, {13, 24, 33, 46}}, {13, 3, {-11, -20, -27, -38}}, {14, 3, {20, 80, 0, 320}},
        // Division by the zero of c gives no point at x = 3.
        {15, 3, {0.05, 0.05, 0.05}}, {16, 3, {10, 20, 30, 40}}, {17, 3, {1, 2, 0, 2}}, {18, 3, {13.0 / 3, 8, 11, 46.0 / 3}},
    };
    const std::vector<TChartSeries*> all{a, b, c};
    for (const Row& row : rows) {
        TChartSeries* f = Function(row.code, std::vector<TChartSeries*>(all.begin(), all.begin() + row.sources));
        const std::vector<double> ys = YsOf(f);
        ASSERT_EQ(ys.size(), row.ys.size()) << "code " << row.code << " sources " << row.sources;
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], row.ys[i], 1e-12) << "code " << row.code << " sources " << row.sources << " point " << i;
        delete f;
    }
}

TEST_F(TFunctionFixture, PointsFollowTheFirstSourcesX)
{
    TChartSeries* f = Function(12, {a, b});
    EXPECT_EQ(f->XValues->Values(), (std::vector<double>{1, 2, 3, 4}));
    TChartSeries* one = Function(18, {b});
    EXPECT_EQ(one->XValues->Values(), (std::vector<double>{2.5}));
}

TEST_F(TFunctionFixture, PeriodGroupsASingleSource)
{
    TChartSeries* f = Function(18, {a});
    f->FunctionType()->Period = 2;
    EXPECT_EQ(YsOf(f), (std::vector<double>{1.5, 3.5}));
    EXPECT_EQ(f->XValues->Values(), (std::vector<double>{1.5, 3.5}));
    f->FunctionType()->Period = 3;  // a short last group still gives a point
    EXPECT_EQ(YsOf(f), (std::vector<double>{2, 4}));
}

TEST_F(TFunctionFixture, RecomputedWhenASourceOrTheSourceListChanges)
{
    TChartSeries* f = Function(12, {a, b});
    EXPECT_EQ(f->Count(), 4);
    a->AddXY(5, 5);  // b has no fifth point: the sum at x = 5 is a's value alone
    EXPECT_EQ(YsOf(f), (std::vector<double>{11, 22, 33, 44, 5}));
    b->YValues->Value[0] = 100;
    EXPECT_EQ(YsOf(f)[0], 101);
    a->Delete(0);
    EXPECT_EQ(f->Count(), 4);
    f->DataSources->Remove(b);
    EXPECT_EQ(YsOf(f), (std::vector<double>{2 + 3 + 4 + 5}));  // one source, Period 0: one total
    f->DataSources->Clear();
    EXPECT_EQ(f->Count(), 0);
    f->DataSources->Add(c);
    EXPECT_EQ(YsOf(f), (std::vector<double>{6}));
    delete c;  // a source that goes away leaves the function without it
    EXPECT_EQ(f->DataSources->Count(), 0);
    EXPECT_EQ(f->Count(), 0);
}

TEST_F(TFunctionFixture, RecomputedWhenPeriodIsRaisedAndLoweredAgain)
{
    TChartSeries* f = Function(16, {a, b});
    EXPECT_EQ(f->Count(), 4);
    // Points of a function series that someone cleared come back with the documents' idiom.
    f->Clear();
    EXPECT_EQ(f->Count(), 0);
    TTeeFunction* function = f->FunctionType();
    function->Period = function->Period + 1;
    function->Period = function->Period - 1;
    EXPECT_EQ(YsOf(f), (std::vector<double>{10, 20, 30, 40}));
}

TEST_F(TFunctionFixture, FunctionsOfFunctionsFollowTheirSources)
{
    TChartSeries* sum = Function(12, {a, b});
    TChartSeries* high = Function(16, {sum, c});
    EXPECT_EQ(YsOf(high), (std::vector<double>{11, 22, 33, 44}));
    a->YValues->Value[3] = 100;
    EXPECT_EQ(YsOf(high)[3], 140);
}

TEST_F(TFunctionFixture, WithoutSourcesAFunctionSeriesHasNoPoints)
{
    TChartSeries* f = Function(18, {});
    EXPECT_EQ(f->Count(), 0);
    f->AddXY(1, 1);  // whatever is put there, the function decides on the next computation
    f->FunctionType()->Period = 1;
    EXPECT_EQ(f->Count(), 0);
}

TEST_F(TFunctionFixture, CyclesAndOtherBadSourcesAreRefusedWithTheListsUnchanged)
{
    TChartSeries* f1 = Function(12, {a});
    TChartSeries* f2 = Function(13, {f1, b});
    TChartSeries* f3 = Function(14, {f2});
    TChart otherChart;
    TLineSeries* stranger = AddLine(&otherChart, {1});

    struct Row {
        const char* what;
        TChartSeries* target;
        TChartSeries* source;
    };
    const Row rows[] = {
        {"itself", f1, f1},
        {"directly", f1, f2},
        {"through another", f1, f3},
        {"already a source", f2, b},
        {"no series", f2, nullptr},
        {"another chart's series", f2, stranger},
    };
    const auto snapshot = [&] {
        return std::vector<std::vector<TChartSeries*>>{f1->DataSources->List(), f2->DataSources->List(), f3->DataSources->List()};
    };
    const auto before = snapshot();
    for (const Row& row : rows) {
        EXPECT_THROW(row.target->DataSources->Add(row.source), EChartError) << row.what;
        EXPECT_EQ(snapshot(), before) << row.what;
    }
    // Replacing a whole list is all or nothing.
    EXPECT_THROW(f1->DataSources->Assign({b, f3}), EChartError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(YsOf(f1), (std::vector<double>{10}));
    EXPECT_EQ(f1->Dependents(), (std::vector<TChartSeries*>{f2}));
}

// A chain of functions built from its first link or from its last: every link is accepted, each
// function follows its source, and the link that would close a cycle is refused whichever end it joins.
TEST_F(TFunctionFixture, LongChainsInEitherOrderRefuseTheirClosingCycle)
{
    constexpr int links = 300;
    for (const bool fromFirst : {true, false}) {
        SCOPED_TRACE(fromFirst ? "built from the first link" : "built from the last link");
        std::vector<TChartSeries*> chain;
        for (int i = 0; i < links; ++i)
            chain.push_back(Function(12, {}));
        for (int k = 0; k < links; ++k) {
            const int i = fromFirst ? k : links - 1 - k;
            chain[static_cast<std::size_t>(i)]->DataSources->Add(i == 0 ? a : chain[static_cast<std::size_t>(i - 1)]);
        }
        // The add of one source is the sum of its points; every later link adds up that one point.
        EXPECT_EQ(YsOf(chain.back()), (std::vector<double>{10}));
        EXPECT_THROW(chain.front()->DataSources->Add(chain.back()), EChartError);
        EXPECT_THROW(chain[links / 2]->DataSources->Add(chain.back()), EChartError);
        EXPECT_NO_THROW(chain.back()->DataSources->Add(b));  // no cycle: b is computed from nothing
    }
}

}  // namespace
