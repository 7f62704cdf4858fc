// The formula dialog in a temporary program folder, on a document window of its own, with the evaluator
// library of a test's choice beside it and every message and modal dialog recorded.
#pragma once

#include "app/loadres.h"
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "data/uAddExpr.h"
#include "data/uDelExpr.h"
#include "data/uFormula.h"
#include "documents/uChild.h"
#include "platform/sysutils.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <memory>

// The libraries the tests put into the program folder under the evaluator's name.
inline const char* const RealCompute = COMPUTE_LIBRARY_PATH;
inline const char* const FakeCompute = FAKE_COMPUTE_PATH;
inline const char* const FakeNoEntry = FAKE_NOENTRY_PATH;

class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override { Child = std::make_unique<TfmChild>(); }
    void TearDown() override
    {
        Dialog.reset();
        Child.reset();
    }

    QString LibraryPath() const { return Folder.FilePath(ComputeLibraryName); }
    void UseLibrary(const char* path)
    {
        QFile::remove(LibraryPath());
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(path), LibraryPath())) << path;
    }
    // Whether the library in the program folder is still loaded in this process.
    bool LibraryLoaded() const
    {
        void* handle = dlopen(LibraryPath().toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    TfmFunction& Open(int dataRows = 11)
    {
        Dialog = std::make_unique<TfmFunction>(nullptr, dataRows);
        Dialog->SetChildForm(Child.get());
        Dialog->FormShow();
        return *Dialog;
    }
    // The range as if typed into the edits (each accepted by its check).
    void SetRange(double xmin, double xmax, int intervals)
    {
        Dialog->Xmin = xmin;
        Dialog->Xmax = xmax;
        Dialog->Intervals = intervals;
        Dialog->edXmin->setText(FloatToStr(xmin));
        Dialog->edXmax->setText(FloatToStr(xmax));
        Dialog->edStep->setText(QString::number(intervals));
    }
    QStringList Compute(const QString& formula)
    {
        Dialog->edFormula->setText(formula);
        Dialog->btnComputeClick();
        return Dialog->Results->List();
    }

    TempProgramFolder Folder;
    MessageRecorder Messages;
    std::unique_ptr<TfmChild> Child;
    std::unique_ptr<TfmFunction> Dialog;
};

// The built-in text of a message, formatted as the dialog formats it.
inline QString BuiltIn(const char* key, const QVariantList& args = {})
{
    for (const auto& entry : DefaultMessages)
        if (QString::fromLatin1(entry.Key) == QLatin1String(key))
            return args.isEmpty() ? QString::fromUtf8(entry.Text) : Format(QString::fromUtf8(entry.Text), args);
    ADD_FAILURE() << "no message " << key;
    return {};
}
