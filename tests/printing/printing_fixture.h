// A main window with chart documents and the program's printer pointed at a PDF file: a US Letter page at
// 600 dots per inch with a quarter inch kept off each edge, so the printable page is 4800 x 6300 printer
// pixels and the unprintable edge 150 pixels across and down. The shell's sandbox records every message.
#pragma once

#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/printer.h"
#include "printing/drawgrid.h"
#include "printing/uView.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        Pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        Pdf->setOutputFormat(QPrinter::PdfFormat);
        Pdf->setResolution(600);
        Pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        Pdf->setOutputFileName(Output.filePath("out.pdf"));
        SetPrinter(Pdf.get());
        StartMain();
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
        SetPrinter(nullptr);
    }

    void StartMain()
    {
        Main = StartMainWithoutCharts(Env);
    }

    // A chart document with one line series, as File > New and Edit > Add Series make them.
    TfmChild* AddChart()
    {
        TfmChild* child = Main->CreateMDIChild("Chart" + QString::number(Main->MDIChildCount() + 1), false);
        child->AddNewSeries(1, "Line");
        return child;
    }
    void AddCharts(int count)
    {
        for (int i = 0; i < count; ++i)
            AddChart();
    }

    // The layout window, shown as the main window shows it (without waiting for the user).
    std::unique_ptr<TfmPreview> Open()
    {
        auto preview = std::make_unique<TfmPreview>(Main.get());
        preview->show();
        return preview;
    }

    // The pages in a PDF file Qt wrote: its page objects.
    static int PdfPages(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        return static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    }

    // Pixels of a picture inside a rectangle that are not white.
    static int InkIn(const QImage& image, const QRect& rect)
    {
        int ink = 0;
        const QRect r = rect.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    ++ink;
        return ink;
    }

    TShellEnvironment Env;
    QTemporaryDir Output;
    std::unique_ptr<QPrinter> Pdf;
    std::unique_ptr<TfmRavuvi> Main;
};
