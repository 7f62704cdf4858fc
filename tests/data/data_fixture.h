// A document window with series and the data table editor open on it, every message recorded.
#pragma once

#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "data/uData.h"
#include "documents/uChild.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The editor with its Insert Row and Import dialogs answered by the test when InsertDialog or ImportDialog
// is set (the real dialogs otherwise), and its calls of the document's SortSeries counted.
class TTestData : public TfmData {
public:
    using TfmData::TfmData;

    int Sorts = 0;
    bool InsertDialog = false;
    int InsertCount = 1;
    bool InsertBefore = false;
    bool ImportDialog = false;
    TImportParams Import;
    int ImportFieldCount = 0;

protected:
    void SortChartSeries() override
    {
        ++Sorts;
        TfmData::SortChartSeries();
    }
    bool ExecuteInsertRowDialog(int& count, bool& before) override
    {
        if (!InsertDialog)
            return TfmData::ExecuteInsertRowDialog(count, before);
        count = InsertCount;
        before = InsertBefore;
        return true;
    }
    bool ExecuteImportDialog(const QStringList& preview, int lineCount, int fieldCount, int columns,
                             TImportParams& params) override
    {
        if (!ImportDialog)
            return TfmData::ExecuteImportDialog(preview, lineCount, fieldCount, columns, params);
        ImportFieldCount = fieldCount;
        params = Import;
        return true;
    }
};

class DataEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Child = std::make_unique<TfmChild>(); }
    void TearDown() override
    {
        Editor.reset();
        Child.reset();
    }

    TChart* Chart() const { return Child->Chart1; }

    template <class T>
    T* Add(const QString& title)
    {
        auto* series = new T(Chart());
        series->Title = title;
        Chart()->AddSeries(series);
        return series;
    }

    // A line series with the points (x, y, label) given.
    TLineSeries* AddLine(const QString& title, std::initializer_list<std::tuple<double, double, const char*>> points)
    {
        auto* series = Add<TLineSeries>(title);
        for (const auto& [x, y, label] : points)
            series->AddXY(x, y, label);
        return series;
    }

    TTestData* Open()
    {
        Editor = std::make_unique<TTestData>(Child.get());
        Editor->show();
        // Keys reach the grid and the window's shortcuts only in the active window.
        Editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
        if (Editor->CurrentGrid)
            Editor->CurrentGrid->setFocus();
        return Editor.get();
    }

    TStringGrid* Grid() const { return Editor->CurrentGrid; }
    TDataTableModel* Table() const { return Editor->CurrentGrid->Table(); }

    static void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

    // The texts of the data cells, one string per row with the cells joined by "|".
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 1; r < Grid()->RowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < Grid()->ColCount(); ++c)
                cells << Grid()->Cells(c, r);
            rows << cells.join('|');
        }
        return rows;
    }

    TempProgramFolder Folder;  // no language file: the built-in messages and design texts
    MessageRecorder Messages;
    std::unique_ptr<TfmChild> Child;
    std::unique_ptr<TTestData> Editor;
};
