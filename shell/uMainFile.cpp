// The File commands of the main window: new, open, save, save as, save all, the chart on the clipboard as a
// picture, picture export, printer setup and exit. The document window reads and writes its own file; this
// unit decides which window, which kind of file and which name, and keeps the folders and captions.
#include "shell/uMain.h"

#include "app/except.h"
#include "app/hourglass.h"
#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "printing/uView.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The picture formats of Export, by the extension of the chosen name.
struct TExportFormat {
    const char* Extension;
    void (TChart::*Save)(const QString&) const;
};
constexpr TExportFormat ExportFormats[] = {
    {"bmp", &TChart::SaveToBitmapFile},
    {"wmf", &TChart::SaveToMetafile},
    {"emf", &TChart::SaveToMetafileEnh},
};

// Clipboard copy, export and printer setup answer every failure with one message of their own, whatever
// went wrong underneath; true when the work finished.
template <class F>
bool Succeeds(F&& work)
{
    try {
        std::forward<F>(work)();
        return true;
    } catch (...) {
        return false;
    }
}

// Writes the chart as the picture its extension names; false for any other extension. The extension is
// compared without regard to case: "Chart.BMP" is a bitmap all the same.
bool ExportChart(const TChart& chart, const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    for (const TExportFormat& format : ExportFormats) {
        if (extension.compare(QLatin1String(format.Extension), Qt::CaseInsensitive) == 0) {
            (chart.*format.Save)(fileName);
            return true;
        }
    }
    return false;
}

}  // namespace

QString FileNameWithoutExt(const QString& path)
{
    // The file's own name less its extension; a name with no point, or only a leading one, keeps all of it.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

void TfmRavuvi::ConnectFileCommands()
{
    for (QAction* action : {FileNew, FileOpen, FileSave, FileSaveAll, FileSaveAs, FilePrint, FileExit})
        connect(action, &QAction::triggered, this, [this, action] { FileNewExecute(action); });
    for (QAction* action : {FileCopyBitMap, FileCopyWMF, FileCopyEMF})
        connect(action, &QAction::triggered, this, [this, action] { FileCopyBitMapExecute(action); });
    miExport->setEnabled(true);
    connect(miExport, &QAction::triggered, this, &TfmRavuvi::miExportClick);
    miPrSetup->setEnabled(true);
    connect(miPrSetup, &QAction::triggered, this, &TfmRavuvi::miPrSetupClick);
    connect(mmFile, &QMenu::aboutToShow, this, &TfmRavuvi::mmFileClick);
}

void TfmRavuvi::UpdateFileActions()
{
    for (QAction* action : {FileSave, FileSaveAs, FileCopyBitMap, FileCopyWMF, FileCopyEMF, FilePrint})
        FileSaveUpdate(action);
    FileSaveAllUpdate(FileSaveAll);
}

void TfmRavuvi::FileSaveUpdate(QAction* sender)
{
    const int tag = Tag(sender);
    if (tag == 3 || (tag >= 5 && tag <= 12))
        sender->setEnabled(MDIChildCount() > 0);
}

void TfmRavuvi::FileSaveAllUpdate(QAction* sender)
{
    const QList<TfmChild*> children = MDIChildren();
    sender->setEnabled(std::any_of(children.begin(), children.end(),
                                   [](const TfmChild* child) { return child->State == dsModified; }));
}

void TfmRavuvi::mmFileClick()
{
    // New, Open, Save All and Exit are always there; what works on a chart shows only with a chart open.
    const bool anyDocument = MDIChildCount() > 0;
    const QList<QAction*> items = mmFile->actions();
    const qsizetype exportAt = items.indexOf(miExport);
    QAction* separatorBeforeExport = exportAt > 0 ? items[exportAt - 1] : nullptr;
    for (QAction* item : {miSave, miSaveAs, separatorBeforeExport, miExport, miCopyClipBoard->menuAction(), N4,
                          miPrSetup, miPrint})
        if (item)
            item->setVisible(anyDocument);
}

void TfmRavuvi::FileNewExecute(QAction* sender)
{
    Guarded({.Label = "(#Unknown Error at fmRavuvi::FileNewExecute)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                switch (Tag(sender)) {
                case 1:  // New: numbered by the windows open now
                    CreateMDIChild("Chart" + QString::number(MDIChildCount() + 1), false);
                    if (MDIChildCount() > 0)
                        ShowDocumentMenus(true);
                    break;
                case 2:  // Open
                    OpenDialog.InitialDir = FilePath;
                    // Whatever is there is offered to the reader, which says why it is no document.
                    if (OpenDialog.Execute(this) && QFileInfo::exists(OpenDialog.FileName))
                        OpenFile(OpenDialog.FileName);
                    break;
                case 3:  // Save
                    if (TfmChild* child = ActiveMDIChild())
                        SaveChild(false, child);
                    break;
                case 4:  // Save All: every window in the frame's order, whatever its state
                    for (TfmChild* child : MDIChildren())
                        SaveChild(false, child);
                    // Each save showed its window's state word; the status bar speaks for the active one.
                    if (TfmChild* child = ActiveMDIChild())
                        child->FormActivate();
                    break;
                case 5:  // Save As
                    if (TfmChild* child = ActiveMDIChild())
                        SaveChild(true, child);
                    break;
                case 11:  // Redaction
                    Redaction();
                    break;
                case 12:  // Exit
                    close();
                    break;
                default:
                    break;
                }
            });
    UpdateActions();
}

bool TfmRavuvi::SaveChild(bool saveAs, TfmChild* child)
{
    // A selected series is written in its own colours, never in the selection colour.
    TSelectionBracket bracket(child);
    const QString& fileName = child->FileName;
    if (!saveAs && (IsDocumentFile(fileName) || IsTemplateFile(fileName))) {
        THourglass hourglass;
        return child->ChartToFile(IsTemplateFile(fileName), false);
    }
    // A chart never saved has a caption for its name and no kind: it goes through Save As.
    return SaveChildAs(child);
}

bool TfmRavuvi::SaveChildAs(TfmChild* child)
{
    const QString oldName = child->FileName;
    SaveDialog.InitialDir = FilePath;
    // The window's own Save As proposes its name, writes by the chosen filter and keeps the old name when
    // the user cancels or the write fails; only a written file renames the window.
    bool written = false;
    try {
        written = child->SaveAs();
    } catch (...) {
        child->FileName = oldName;
        throw;
    }
    if (!written)
        return false;
    const QString newName = child->FileName;
    FilePath = QFileInfo(newName).absolutePath();
    SaveDialog.InitialDir = FilePath;
    OpenDialog.InitialDir = FilePath;
    child->setWindowTitle(FileNameWithoutExt(newName));
    DeleteOldFile(oldName);
    return true;
}

void TfmRavuvi::DeleteOldFile(const QString& oldName)
{
    // Only a saved document or template has a backup beside it; a new chart's name ("Chart1") names none,
    // and nothing is ever looked up relative to the current folder.
    const QFileInfo info(oldName);
    if (!info.isAbsolute() || !(IsDocumentFile(oldName) || IsTemplateFile(oldName)))
        return;
    const QString backup = info.path() + "/~" + info.fileName();
    if (QFileInfo(backup).isFile() && !QFile::remove(backup))
        MessageDlg(Format(Messages->Values("ErrFileDelete"), {info.fileName()}), mtError, {mbOK}, 0);
}

void TfmRavuvi::FileCopyBitMapExecute(QAction* sender)
{
    Guarded({.Label = "(#Unknown Error at fmRavuvi::FileCopyBitMapExecute)", .Messages = Messages.get()}, [&] {
        TfmChild* child = ActiveMDIChild();
        if (!child)
            return;
        const bool copied = Succeeds([&] {
            TSelectionBracket bracket(child);
            switch (Tag(sender)) {
            case 6:
                child->Chart1->CopyToClipboardBitmap();
                break;
            case 7:
                child->Chart1->CopyToClipboardMetafile(false);
                break;
            case 8:
                child->Chart1->CopyToClipboardMetafile(true);
                break;
            default:
                break;
            }
        });
        if (!copied)
            MessageDlg(Messages->Values("ErrChartToClip"), mtError, {mbOK, mbHelp}, 92);
    });
}

void TfmRavuvi::miExportClick()
{
    Guarded({.Label = "(#Unknown Error at fmRavuvi::miExportClick)", .Messages = Messages.get()}, [&] {
        TfmChild* child = ActiveMDIChild();
        if (!child)
            return;
        sdExport.InitialDir = ExportPath;
        // The dialog has added the chosen filter's extension to a name without one before it asked about
        // replacing a file.
        if (!sdExport.Execute(this))
            return;
        const QString fileName = sdExport.FileName;
        bool written = false;
        const bool finished = Succeeds([&] {
            // The picture shows the series in their own colours, never in the selection colour.
            TSelectionBracket bracket(child);
            written = ExportChart(*child->Chart1, fileName);
        });
        if (!finished || !written) {
            MessageDlg(Format(Messages->Values("ErrFileSave"), {QFileInfo(fileName).fileName()}), mtError,
                       {mbOK, mbHelp}, 78);
            return;
        }
        ExportPath = QFileInfo(fileName).absolutePath();
        sdExport.InitialDir = ExportPath;
    });
}

void TfmRavuvi::miPrSetupClick()
{
    Guarded({.Label = "(#Unknown Error at fmRavuvi::miPrSetupClick)", .Messages = Messages.get()}, [&] {
        const bool done = Succeeds([&] {
            // The setup dialog needs a printer to set up; without a valid one there is nothing to show.
            if (!Printer().isValid())
                throw Exception(QStringLiteral("No valid printer is selected"));
            PrinterSetupDialog.Execute(this);
        });
        if (!done)
            MessageDlg(Messages->Values("ErrPrint"), mtError, {mbOK, mbHelp}, 95);
    });
}

void TfmRavuvi::Redaction()
{
    // Every chart goes to paper in its own colours: the selections come off first and come back however the
    // window ends, an out-of-memory failure included.
    std::vector<std::unique_ptr<TSelectionBracket>> brackets;
    for (TfmChild* child : MDIChildren())
        brackets.push_back(std::make_unique<TSelectionBracket>(child));
    auto preview = std::make_unique<TfmPreview>(this);
    ClearShortCuts();
    hide();
    const auto restore = qScopeGuard([this] {
        show();
        SetShortCuts();
    });
    if (!preview->PrinterFailed)
        ShowModal(preview.get());
}
