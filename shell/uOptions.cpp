#include "shell/uOptions.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/icons.h"
#include "app/loadres.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// "fmOptions" and "Buttons" together: the caption, ten Tags of the form and the four shared buttons.
constexpr int LanguageEntries = 15;
constexpr int HelpContext = 20;
constexpr int MinPeriod = 1;
constexpr int MaxPeriod = 120;
constexpr int IconSize = 48;
// The desktop's cache tools get this long; a tool that hangs must not hold the dialog.
constexpr int ToolTimeoutMs = 10000;
// The association files are a few kilobytes each; one far larger was not written by us.
constexpr qint64 MaxAssociationFileSize = qint64(16) * 1024 * 1024;

const char* const ReadFailedText = "Can't read Data from Registry!";

// The registry's keys as the dialog reads them, and where each lives here.
const char* const DocExtKey = ".zav";
const char* const TemplateExtKey = ".voz";
const char* const DocCommandKey = "RavuviChart\\shell\\open\\command";
const char* const TemplateCommandKey = "RavuviTemplate\\shell\\open\\command";

// The two file kinds, as the MIME package declares them.
struct TFileKind {
    const char* MimeType;
    const char* Comment;  // the registry's "Ravuvi Chart", "Ravuvi Template"
    const char* Glob;
    int Icon;             // the registry's DefaultIcon index
};
constexpr TFileKind FileKinds[] = {
    {ChartMimeType, "Ravuvi Chart", "*.zav", 0},
    {TemplateMimeType, "Ravuvi Template", "*.voz", 1},
};

// An icon's theme name: the MIME type with "/" as "-", or the program's name.
QString IconName(int index)
{
    if (index == 0 || index == 1)
        return QString::fromLatin1(FileKinds[index].MimeType).replace('/', '-');
    return QStringLiteral("ravuvi");
}

// One argument of a desktop entry's Exec key in double quotes: ", `, $ and \ take a backslash.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted = "\"";
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A value of a desktop entry's string type: a backslash and the control characters that would end the
// line are escaped.
QString EscapeDesktopValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QByteArray MimePackageText()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace("http://www.freedesktop.org/standards/shared-mime-info");
    xml.writeStartElement("mime-info");
    for (const TFileKind& kind : FileKinds) {
        xml.writeStartElement("mime-type");
        xml.writeAttribute("type", QString::fromLatin1(kind.MimeType));
        xml.writeTextElement("comment", QString::fromLatin1(kind.Comment));
        xml.writeEmptyElement("icon");
        xml.writeAttribute("name", IconName(kind.Icon));
        // Globs match whatever the case: "A.ZAV" is a chart too.
        xml.writeEmptyElement("glob");
        xml.writeAttribute("pattern", QString::fromLatin1(kind.Glob));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray DesktopEntryText(const QString& programPath)
{
    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Ravuvi\n"
                   "Comment=Chart editor\n";
    text += "Exec=" + OpenCommand(programPath) + "\n";
    text += "Icon=" + IconName(2) + "\n";
    text += QString("MimeType=%1;%2;\n").arg(ChartMimeType, TemplateMimeType);
    // It opens files; it is not a menu entry of its own.
    text += "NoDisplay=true\n"
            "Terminal=false\n";
    return text.toUtf8();
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The icons: the chart glyph for the program and its charts; for templates, the glyph on a page with a
// folded corner.
QByteArray IconBytes(int index)
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 1) {
        p.setPen(QPen(QColor(0x6B, 0x72, 0x80), 1.5));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{6, 2}, {34, 2}, {44, 12}, {44, 46}, {6, 46}}));
        p.drawPolyline(QPolygonF({{34, 2}, {34, 12}, {44, 12}}));
        p.drawPixmap(QRect(10, 14, 30, 30), PaintedIcon("chart").pixmap(30, 30));
    } else {
        p.drawPixmap(image.rect(), PaintedIcon("chart").pixmap(IconSize, IconSize));
    }
    p.end();
    return PngBytes(image);
}

// The [Desktop Entry] group's keys, values as they stand in the file.
QHash<QString, QString> ReadDesktopGroup(const QByteArray& bytes)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inGroup || line.startsWith('#') || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The MIME type the package gives a glob ("*.zav"); empty when it gives none. Raises on a damaged package.
QString MimeTypeOfGlob(const QByteArray& bytes, const QString& glob)
{
    // No package: nothing is registered.
    if (bytes.isEmpty())
        return {};
    QXmlStreamReader xml(bytes);
    QString type, found;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob") && found.isEmpty()
                 && xml.attributes().value("pattern").toString().compare(glob, Qt::CaseInsensitive) == 0)
            found = type;
    }
    if (xml.hasError())
        throw Exception(xml.errorString());
    return found;
}

// The file's bytes; empty for a missing file; raises when it is there but cannot be read.
QByteArray ReadWhole(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    QByteArray bytes;
    if (ReadRegularFile(fileName, MaxAssociationFileSize, bytes) != frRead)
        throw Exception(QString("Cannot read %1").arg(fileName));
    return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
QString TAssociationFiles::UserDataFolder()
{
    return ::UserDataFolder();
}

QString TAssociationFiles::MimePackage()
{
    return UserDataFolder() + "/mime/packages/ravuvi.xml";
}

QString TAssociationFiles::DesktopEntry()
{
    return UserDataFolder() + "/applications/ravuvi.desktop";
}

QString TAssociationFiles::Icon(int index)
{
    const QString folder = index == 0 || index == 1 ? "mimetypes" : "apps";
    return UserDataFolder() + QString("/icons/hicolor/%1x%1/%2/%3.png").arg(IconSize).arg(folder, IconName(index));
}

QString OpenCommand(const QString& programPath)
{
    // A literal percent sign is doubled so that it is not read as a field code.
    QString argument = QuoteExecArgument(programPath);
    argument.replace("%", "%%");
    return EscapeDesktopValue(argument) + " %f";
}

// ---------------------------------------------------------------------------------------------------------
TfmOptions::TfmOptions(QWidget* owner)
    : QDialog(owner), Messages(std::make_unique<TStringList>()), TemplatePaths(std::make_unique<TStringList>())
{
    // Wide enough for the Russian labels, the longest the language files give.
    SetupFixedDialog(this, "fmOptions", "Options", QSize(400, 306), HelpContext);
    ProgramPath = QCoreApplication::applicationFilePath();

    auto group = [this](QGroupBox*& field, const char* name, int tag, const char* caption, const QRect& rect) {
        field = new QGroupBox(QString::fromUtf8(caption), this);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(rect);
    };
    auto label = [](QLabel*& field, QWidget* parent, const char* name, int tag, const char* caption,
                    const QRect& rect) {
        field = new QLabel(QString::fromUtf8(caption), parent);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(rect);
    };
    auto list = [](QComboBox*& field, QWidget* parent, const char* name, const QRect& rect) {
        field = new QComboBox(parent);
        field->setObjectName(name);
        field->setEditable(false);
        field->setGeometry(rect);
    };
    auto check = [](QCheckBox*& field, QWidget* parent, const char* name, int tag, const char* caption,
                    const QRect& rect) {
        field = new QCheckBox(QString::fromUtf8(caption), parent);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(rect);
    };

    group(gbGeneralSet, "gbGeneralSet", 10, "General settings", QRect(8, 4, 384, 136));
    label(lbTemplate, gbGeneralSet, "lbTemplate", 20, "Default template:", QRect(10, 24, 160, 22));
    list(cbTemplate, gbGeneralSet, "cbTemplate", QRect(174, 24, 200, 22));
    label(lbUnit, gbGeneralSet, "lbUnit", 21, "Unit type:", QRect(10, 52, 160, 22));
    list(cbUnit, gbGeneralSet, "cbUnit", QRect(174, 52, 200, 22));
    cbUnit->addItems({"Pixel", "Inch", "Centimeter", "Millimeter", "Point", "Pica"});
    check(chbFileAss, gbGeneralSet, "chbFileAss", 3, "File associations (VOZ, ZAV)", QRect(10, 82, 364, 22));
    check(chbAttachWin, gbGeneralSet, "chbAttachWin", 1, "Linked windows", QRect(10, 106, 364, 22));

    group(gbLang, "gbLang", 12, "National language", QRect(8, 146, 384, 56));
    label(lbLanguage, gbLang, "lbLanguage", 23, "Language:", QRect(10, 24, 160, 22));
    list(cbLanguage, gbLang, "cbLanguage", QRect(174, 24, 200, 22));
    // In the order of CurLang, which is also their sorted order.
    cbLanguage->addItems({"English", "Russian"});

    group(gbAutoSave, "gbAutoSave", 11, "Autosave settings", QRect(8, 208, 384, 58));
    check(chbAutoSave, gbAutoSave, "chbAutoSave", 2, "Autosave", QRect(10, 24, 134, 22));
    label(lbSaveTime, gbAutoSave, "lbSaveTime", 22, "Save each:", QRect(148, 24, 138, 22));
    edSaveTime = new QLineEdit(gbAutoSave);
    edSaveTime->setObjectName("edSaveTime");
    SetTag(edSaveTime, 2);
    edSaveTime->setGeometry(288, 24, 70, 22);
    lbSaveTime->setBuddy(edSaveTime);
    udSaveTime = new TUpDown(gbAutoSave);
    udSaveTime->setObjectName("udSaveTime");
    SetTag(udSaveTime, 2);
    udSaveTime->setGeometry(358, 24, 16, 22);
    udSaveTime->Min = MinPeriod;
    udSaveTime->Max = MaxPeriod;
    udSaveTime->SetPosition(5);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 274, {155, 236, 317});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    btnOk->setDefault(true);
    btnHelp->setProperty("HelpContext", HelpContext);

    setTabOrder(cbTemplate, cbUnit);
    setTabOrder(cbUnit, chbFileAss);
    setTabOrder(chbFileAss, chbAttachWin);
    setTabOrder(chbAttachWin, cbLanguage);
    setTabOrder(cbLanguage, chbAutoSave);
    setTabOrder(chbAutoSave, edSaveTime);
    setTabOrder(edSaveTime, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmOptions::btnHelpClick);
    connect(udSaveTime, &TUpDown::Click, this, &TfmOptions::udSaveTimeClick);
    connect(chbAutoSave, &QCheckBox::clicked, this, &TfmOptions::chbAutoSaveClick);
    connect(cbTemplate, &QComboBox::activated, this, &TfmOptions::cbTemplateSelect);
    edSaveTime->installEventFilter(this);

    LoadMesResources();
    ShowPeriod();
}

TfmOptions::~TfmOptions()
{
    // The children outlive this part of the object: nothing of theirs may call back into it.
    edSaveTime->removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void TfmOptions::LoadMesResources()
{
    Guarded({.Label = "(#Unknown Error at fmOptions::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        // The list items are not translated.
        LoadDialogTexts(this, "fmOptions", "Buttons", LanguageEntries, Messages.get(),
                        {gbGeneralSet, lbTemplate, lbUnit, chbFileAss, chbAttachWin, gbLang, lbLanguage,
                         gbAutoSave, lbSaveTime, chbAutoSave, btnOk, btnCancel, btnHelp});
    });
}

void TfmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TfmOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        btnHelpClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmOptions::FormShow()
{
    Shown = true;
    ShowPeriod();
    GetTemplateList();
    EnableSaveTime();
    ReadRegistry();
    IsFileAssociated();
}

void TfmOptions::ShowPeriod()
{
    MinuteUnit.SetValue(QString::number(udSaveTime->Position()));
    edSaveTime->setText(MinuteUnit.Text());
    OldText = edSaveTime->text();
}

void TfmOptions::EnableSaveTime()
{
    const bool on = chbAutoSave->isChecked();
    lbSaveTime->setEnabled(on);
    edSaveTime->setEnabled(on);
    udSaveTime->setEnabled(on);
}

void TfmOptions::btnHelpClick()
{
    ShowHelp(HelpContext);
}

void TfmOptions::udSaveTimeClick()
{
    ShowPeriod();
}

void TfmOptions::edSaveTimeEnter()
{
    OldText = edSaveTime->text();
}

bool TfmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edSaveTime && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Another window taking the focus (a message box, a menu) is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool withinDialog = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (withinDialog && event->type() == QEvent::FocusIn)
            edSaveTimeEnter();
        if (withinDialog && event->type() == QEvent::FocusOut && !InExit) {
            // Checked once the focus has settled, so the message never comes between a press and its click.
            PendingExit = true;
            QTimer::singleShot(0, this, [this] { RunPendingExit(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmOptions::RunPendingExit()
{
    if (std::exchange(PendingExit, false))
        edSaveTimeExit();
}

bool TfmOptions::edSaveTimeExit()
{
    InExit = true;
    const auto done = qScopeGuard([this] { InExit = false; });
    TCatchPattern pattern{.Label = "(#Unknown Error at fmOptions::edSaveTimeExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    // A period out of range is a warning to correct, as every range check of the program.
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    const bool accepted = Guarded(pattern, [this] {
        try {
            const int minutes = StrToInt(RemoveUnitName(edSaveTime->text(), MinuteUnit.Unit));
            if (minutes < udSaveTime->Min || minutes > udSaveTime->Max)
                throw ECustomErr1(Format(Messages->Values("WarValue"), {udSaveTime->Min, udSaveTime->Max}));
            udSaveTime->SetPosition(minutes);
            ShowPeriod();
        } catch (...) {
            edSaveTime->setText(OldText);
            ValidationFailed = true;
            throw;
        }
    });
    if (!accepted && edSaveTime->isVisible() && edSaveTime->isEnabled())
        edSaveTime->setFocus(Qt::OtherFocusReason);
    return accepted;
}

void TfmOptions::chbAutoSaveClick()
{
    EnableSaveTime();
}

void TfmOptions::cbTemplateSelect(int index)
{
    if (index >= 0 && index < TemplatePaths->Count())
        TemplatePath = TemplatePaths->Strings(index);
}

void TfmOptions::GetTemplateList()
{
    Guarded({.Label = "(#Unknown Error at fmOptions::GetTemplateList)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                TemplatePaths->Clear();
                cbTemplate->clear();
                if (TemplatePath.isEmpty())
                    return;
                auto shortName = [](const QString& fileName) { return fileName.left(fileName.size() - 4); };
                const QFileInfo current(TemplatePath);
                // An unreadable folder lists nothing and leaves the template as it was.
                const QFileInfoList files =
                    QDir(current.path())
                        .entryInfoList({"*.voz"}, QDir::Files | QDir::Hidden | QDir::System,
                                       QDir::Name | QDir::IgnoreCase);
                for (const QFileInfo& file : files) {
                    // An auto-save backup ("~" and a template's name) goes when its window closes: it is
                    // never offered as the default template.
                    if (file.fileName().startsWith('~'))
                        continue;
                    TemplatePaths->Add(file.absoluteFilePath());
                    cbTemplate->addItem(shortName(file.fileName()));
                }
                cbTemplate->setCurrentIndex(
                    cbTemplate->findText(shortName(current.fileName()), Qt::MatchExactly | Qt::MatchCaseSensitive));
            });
}

// ---------------------------------------------------------------------------------------------------------
// File associations

QString TfmOptions::ReadRegKey(const QString& key)
{
    QString value;
    try {
        if (key == DocExtKey || key == TemplateExtKey) {
            value = MimeTypeOfGlob(ReadWhole(TAssociationFiles::MimePackage()), "*" + key);
        } else if (key == DocCommandKey || key == TemplateCommandKey) {
            const QHash<QString, QString> entry = ReadDesktopGroup(ReadWhole(TAssociationFiles::DesktopEntry()));
            const QString type = key == DocCommandKey ? ChartMimeType : TemplateMimeType;
            if (entry.value("MimeType").split(';', Qt::SkipEmptyParts).contains(type))
                value = entry.value("Exec");
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        MessageDlg(ReadFailedText, mtError, {mbOK}, 0);
        value.clear();
    }
    return value;
}

void TfmOptions::ReadRegistry()
{
    Guarded({.Label = "(#Unknown Error at fmOptions::ReadRegistry)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                ExtDocProgId = ReadRegKey(DocExtKey);
                ExtTemplateProgId = ReadRegKey(TemplateExtKey);
                DocOpenCommand = ReadRegKey(DocCommandKey);
                TemplateOpenCommand = ReadRegKey(TemplateCommandKey);
            });
}

void TfmOptions::IsFileAssociated()
{
    // Another copy of the program in another folder has another command: that shows unchecked.
    const QString command = OpenCommand(ProgramPath);
    chbFileAss->setChecked(ExtDocProgId == ChartMimeType && ExtTemplateProgId == TemplateMimeType
                           && DocOpenCommand == command && TemplateOpenCommand == command);
}

void TfmOptions::WriteRegKey(const QString& fileName, const QByteArray& contents)
{
    // Written whole or not at all: a failed write keeps the old file.
    if (!QDir().mkpath(QFileInfo(fileName).path()) || !WriteFileWhole(fileName, contents))
        throw ECustomErr1(Messages->Values("ErrRegWrite"));
}

void TfmOptions::WriteRegistry()
{
    Guarded({.Label = "(#Unknown Error at fmOptions::WriteRegistry)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                const auto update = qScopeGuard([this] { UpdateDesktopDatabases(); });
                if (chbFileAss->isChecked()) {
                    WriteRegKey(TAssociationFiles::MimePackage(), MimePackageText());
                    for (int index = 0; index < 3; ++index)
                        WriteRegKey(TAssociationFiles::Icon(index), IconBytes(index));
                    WriteRegKey(TAssociationFiles::DesktopEntry(), DesktopEntryText(ProgramPath));
                    return;
                }
                // Only the open commands go: the file types, their names and icons stay.
                const QString entry = TAssociationFiles::DesktopEntry();
                if (QFileInfo::exists(entry) && !QFile::remove(entry))
                    throw ECustomErr1(Messages->Values("ErrRegWrite"));
            });
}

void TfmOptions::UpdateDesktopDatabases()
{
    const struct {
        const char* Tool;
        QString Folder;
    } tools[] = {
        {"update-mime-database", TAssociationFiles::UserDataFolder() + "/mime"},
        {"update-desktop-database", TAssociationFiles::UserDataFolder() + "/applications"},
    };
    for (const auto& t : tools) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(t.Tool));
        if (program.isEmpty() || !QFileInfo(t.Folder).isDir())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments({t.Folder});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (process.waitForStarted() && !process.waitForFinished(ToolTimeoutMs)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmOptions::done(int result)
{
    if (result != QDialog::Accepted) {
        PendingExit = false;
        QDialog::done(result);
        return;
    }
    // FormClose: the period is checked as if the edit lost the focus to OK (it may never have left it).
    bool close = true;
    Guarded({.Label = "(#Unknown Error at fmOptions::FormClose)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                const bool check = PendingExit || edSaveTime->hasFocus() || edSaveTime->text() != OldText;
                if (btnOk->isVisible() && btnOk->isEnabled())
                    btnOk->setFocus(Qt::OtherFocusReason);
                PendingExit = false;
                // Only this OK's check counts: a refusal met earlier (on Tab) and corrected since must not
                // swallow the OK that follows.
                ValidationFailed = false;
                if (check && edSaveTime->isEnabled())
                    edSaveTimeExit();
                if (ValidationFailed) {
                    ValidationFailed = false;
                    close = false;
                    return;
                }
                // On every OK, whether or not the box was changed.
                WriteRegistry();
            });
    if (close)
        QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------------------
bool ExecuteOptions(QWidget* owner, TfmRavuvi::TOptionsValues& values)
{
    const auto dialog = std::make_unique<TfmOptions>(owner);
    dialog->cbUnit->setCurrentIndex(values.SelUnit >= 0 && values.SelUnit < dialog->cbUnit->count() ? values.SelUnit
                                                                                                    : -1);
    dialog->cbLanguage->setCurrentIndex(
        values.CurLang >= 0 && values.CurLang < dialog->cbLanguage->count() ? values.CurLang : -1);
    dialog->udSaveTime->SetPosition(values.ASaveTime);
    dialog->chbAutoSave->setChecked(values.AutoSave);
    dialog->chbAttachWin->setChecked(values.AttachWin);
    dialog->TemplatePath = values.Template;
    if (ShowModal(dialog.get()) != mrOk)
        return false;
    values.SelUnit = dialog->cbUnit->currentIndex();
    values.CurLang = dialog->cbLanguage->currentIndex();
    values.ASaveTime = dialog->udSaveTime->Position();
    values.AutoSave = dialog->chbAutoSave->isChecked();
    values.AttachWin = dialog->chbAttachWin->isChecked();
    values.Template = dialog->TemplatePath;
    return true;
}
