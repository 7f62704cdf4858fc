// A sandbox for the shell's tests: a temporary program folder and settings store, every message recorded
// (and answered from a queue), the common dialogs answered by a test function, termination recorded.
#pragma once

#include "app/except.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "shell/uMain.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TShellEnvironment {
public:
    TShellEnvironment()
    {
        SetTerminateHandler([this] { ++Terminations; });
        CopyDefaultTemplate();
    }
    ~TShellEnvironment()
    {
        SetTerminateHandler({});
        SetScreenOverride(nullptr);
    }

    QString Path(const QString& name) const { return Folder.FilePath(name); }
    void Answer(int result) { Recorder.Answer(result); }

    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        Folder.Write(name, bytes);
    }

    QByteArray ReadFile(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The shipped language files, copied into the program folder.
    void CopyLanguageFiles() const
    {
        for (const char* name : {"English.ini", "Russian.ini"})
            QFile::copy(QString(RAVUVI_SOURCE_DIR "/resources/") + name, Path(name));
    }

    // The shipped default template in the program folder's Templates folder, as the build puts it beside the
    // program: new charts start from it.
    void CopyDefaultTemplate() const
    {
        const QString shipped = QString(RAVUVI_SOURCE_DIR "/resources/Templates/Basic.voz");
        if (QFile::exists(shipped) && QDir().mkpath(Path("Templates")))
            QFile::copy(shipped, Path("Templates/Basic.voz"));
    }

    // A complete settings key, as the program writes it at exit, so that start-up shows no message.
    void SeedSettings(int curLang = 0, int selUnit = 2) const
    {
        TRegistry registry;
        registry.OpenKey("\\Software\\Zirora Zudivuro\\Ravuvi", true);
        registry.WriteBool("AttachWin", true);
        registry.WriteInteger("ASaveTime", 5);
        registry.WriteInteger("SelUnit", selUnit);
        registry.WriteInteger("CurLang", curLang);
        registry.WriteString("Template", Folder.Path() + "/Templates/Basic.voz");
        registry.WriteInteger("PrevWidth", 640);
        registry.WriteInteger("PrevHeight", 395);
        registry.WriteInteger("PrevState", 0);
        for (const char* name : {"PrnLeft", "PrnRight", "PrnTop", "PrnBottom"})
            registry.WriteInteger(name, 300);
        registry.WriteInteger("MainWidth", 800);
        registry.WriteInteger("MainHeight", 600);
        registry.WriteInteger("MainState", 0);
        registry.WriteBool("TBStandard", true);
        registry.WriteBool("TBDisplay", true);
        registry.WriteBool("TBView", false);
        registry.WriteBool("TBPage", false);
        registry.WriteString("FilePath", Folder.Path() + "/Save");
        registry.WriteString("ExportPath", Folder.Path() + "/Export");
    }

    QStringList MessageTexts() const
    {
        QStringList texts;
        return Recorder.Texts();
    }

    MessageRecorder Recorder;
    std::vector<TMessageCall>& Messages = Recorder.Calls;
    CommonDialogHook Dialogs;
    TempProgramFolder Folder;
    TempRegistry Settings;
    int Terminations = 0;
};

// Lets windows closed with deleteLater go.
inline void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main window as the program starts it, shown, less the Chart1 that start-up makes: each test opens its
// own charts. Messages of the start are forgotten.
inline std::unique_ptr<TfmRavuvi> StartMainWithoutCharts(TShellEnvironment& env)
{
    auto main = std::make_unique<TfmRavuvi>();
    main->ParamStr = {"ravuvi"};
    main->show();
    for (TfmChild* child : main->MDIChildren())
        delete main->SubWindowOf(child);
    main->UpdateActions();
    env.Recorder.Clear();
    return main;
}
