// The editor as a window: its language texts, its help, and Edit > Data of the main window.
#include "shell/uMain.h"
#include "tests/data/data_fixture.h"
#include "tests/shell/shell_env.h"

#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Reads a file from the source tree's resources folder; an unreadable or missing file gives an
// empty array, which the loop below treats like the "no file" case.
QByteArray ShippedFile(const char* name)
{
    QFile file(QString(RAVUVI_SOURCE_DIR "/resources/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The form takes its section only when it holds exactly its 21 entries.
TEST_F(DataEditorTest, LanguageTexts)
{
    const struct {
        const char* Name;
        QByteArray File;
        QString Caption, Modified, Loaded, ImportTitle, LoadItem, ExitItem, CopyHint;
    } cases[] = {
        {"no file", {}, "Data", "Modified", "Loaded", "Import", "&Load", "E&xit", "Copy"},
        {"English", ShippedFile("English.ini"), "Data", "Modified", "Loaded", "Import", "&Load", "E&xit", "Copy"},
        {"Russian", ShippedFile("Russian.ini"), "Данные", "Изменена", "Загружена", "Импорт", "&Загрузить",
         "В&ыход", "Копировать"},
        {"one entry short", "[fmData]\nCaption=X\nModify=Y\n", "Data", "Modified", "Loaded", "Import", "&Load",
         "E&xit", "Copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with no language file, so texts from an earlier case cannot carry over.
        QFile::remove(Folder.FilePath("English.ini"));
        if (!c.File.isEmpty())
            Folder.Write("English.ini", c.File);
        // Built after the file is written, so the form reads this case's file when constructed.
        TfmData editor(Child.get());
        EXPECT_EQ(editor.windowTitle(), c.Caption);
        EXPECT_EQ(editor.ModifiedText, c.Modified);
        EXPECT_EQ(editor.LoadedText, c.Loaded);
        EXPECT_EQ(editor.ImportTitle, c.ImportTitle);
        EXPECT_EQ(editor.odImport.Title, c.ImportTitle);
        EXPECT_EQ(editor.miLoad->text(), c.LoadItem);
        EXPECT_EQ(editor.miExit->text(), c.ExitItem);
        EXPECT_EQ(editor.tbtnCopy->toolTip(), c.CopyHint);
        // The message count stays 40 whichever file is used, including a partial section.
        EXPECT_EQ(editor.Messages->Count(), 40);
    }
}

TEST_F(DataEditorTest, HelpAndMinimumSize)
{
    HelpRecorder help;
    Open();
    Editor->miHelp->trigger();
    // Help was requested exactly once, with context 13.
    EXPECT_EQ(help.Contexts, std::vector<int>({13}));
    EXPECT_EQ(Editor->minimumSize(), QSize(558, 341));
}

// Edit > Data: enabled for a chart with a series other than a lone shape; it opens the editor for the
// active chart without the main window's editing shortcuts and always leaves the document Modified.
TEST(EditData, OpensTheEditorForTheActiveChart)
{
    TShellEnvironment env;
    env.SeedSettings();
    TfmRavuvi main;
    main.ParamStr = {"ravuvi"};
    main.show();
    TfmChild* child = main.MDIChildren().first();
    TChart* chart = child->Chart1;

    main.UpdateActions();
    // An empty chart, and then a chart holding only a shape, both leave Edit > Data disabled.
    EXPECT_FALSE(main.EditData->isEnabled());
    auto* shape = new TChartShape(chart);
    chart->AddSeries(shape);
    main.UpdateActions();
    EXPECT_FALSE(main.EditData->isEnabled());
    auto* line = new TLineSeries(chart);
    line->Title = "line";
    chart->AddSeries(line);
    line->AddXY(1, 2);
    main.UpdateActions();
    EXPECT_TRUE(main.EditData->isEnabled());

    // Starting from Saved shows that the Modified state checked after the run comes from the
    // editor, even though the hook answers Cancel.
    child->SetState(dsSaved);
    ModalHook modal;
    // The hook plays the editor's modal run: it checks that the main window's shortcuts are
    // cleared meanwhile, edits one cell, loads the table back into the series and closes.
    modal.Then([&](QDialog* dialog) {
        auto* editor = qobject_cast<TfmData*>(dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(mrCancel);
        EXPECT_EQ(editor->ChartWindow, child);
        EXPECT_TRUE(main.EditCopy->shortcut().isEmpty());
        EXPECT_TRUE(main.EditData->shortcut().isEmpty());
        editor->show();
        EXPECT_EQ(editor->lvSeries->topLevelItemCount(), 1);
        // Column 2, row 1 is the Y cell of the line's single point, so the series should end with
        // the value 5.
        editor->Grids[0]->Table()->SetCells(2, 1, "5");
        editor->DataLoadExecute();
        editor->close();
        return int(mrCancel);
    });
    main.EditData->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmData"}));
    EXPECT_EQ(line->YValues->Values(), std::vector<double>({5}));
    EXPECT_EQ(child->State, dsModified);
    // The shortcuts are restored once the editor's run ends.
    EXPECT_EQ(main.EditCopy->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(main.EditData->shortcut(), QKeySequence("Ctrl+D"));
    // No editor instance is left behind after it closes.
    EXPECT_EQ(fmData, nullptr);
}
