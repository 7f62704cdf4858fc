// The common dialogs on Qt's dialogs, each shown through ShowModal and all behind one test hook.
#include "platform/dialogs.h"
#include "platform/printer.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The hook lives in a function-local static, so it exists before any caller sets it. While it is
// non-empty, Execute calls it instead of showing the real dialog.
TCommonDialogHook& Hook()
{
    static TCommonDialogHook hook;
    return hook;
}

// When non-null, Printer returns this printer instead of its own. SetPrinter only stores the
// pointer.
QPrinter* PrinterOverride = nullptr;

struct FilterEntry {
    QString Description;
    QStringList Patterns;
};

// "Description|*.a;*.b|Description|*.c"
QList<FilterEntry> ParseFilter(const QString& filter)
{
    QList<FilterEntry> entries;
    const QStringList parts = filter.split('|');
    // Parts are read in pairs, a description and then its patterns. "Charts|*.zav|All|*.*" gives
    // two entries, and a trailing description with no pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.Description = parts[i].trimmed();
        // Blank patterns are skipped, so an entry can end up with no patterns; it is still kept.
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                e.Patterns << p.trimmed();
        entries << e;
    }
    return entries;
}

QStringList QtNameFilters(const QList<FilterEntry>& entries)
{
    QStringList filters;
    for (const FilterEntry& e : entries) {
        QString description = e.Description;
        // A description that already shows its patterns ("Charts (*.zav)") would show them twice.
        const qsizetype open = description.lastIndexOf('(');
        // The open > 0 test keeps a description that is nothing but a bracketed text. "Charts
        // (*.zav)" with the pattern *.zav is cut to "Charts" and then becomes "Charts (*.zav)"
        // again.
        if (open > 0 && description.endsWith(')'))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, e.Patterns.join(' '));
    }
    return filters;
}

void SetUpFileDialog(QFileDialog& dialog, const TOpenDialog& d, const QList<FilterEntry>& entries)
{
    if (!d.Title.isEmpty())
        dialog.setWindowTitle(d.Title);
    if (!d.InitialDir.isEmpty())
        dialog.setDirectory(d.InitialDir);
    const QStringList filters = QtNameFilters(entries);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and is clamped, so 0 selects the first filter, and 5 with two
        // filters selects the second.
        dialog.selectNameFilter(filters.value(std::clamp(d.FilterIndex, 1, static_cast<int>(filters.size())) - 1));
    }
    if (!d.FileName.isEmpty())
        dialog.selectFile(d.FileName);
}

void ReadFileDialog(const QFileDialog& dialog, TOpenDialog& d)
{
    d.Files = dialog.selectedFiles();
    // With nothing selected, value(0) gives an empty name, which both ExecuteReal methods report
    // as a cancel.
    d.FileName = d.Files.value(0);
    // The chosen filter becomes a 1-based index again; if Qt reports a filter that is not in the
    // list, the old FilterIndex stays.
    const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        d.FilterIndex = static_cast<int>(index) + 1;
}

// The sixteen colours of the font dialog's colour list, as the class library's font dialog offers them.
struct NamedColor {
    const char* Name;
    TColor Color;
};
// The colour box lists these in this order; a current colour not among them gets an extra "Custom"
// entry.
constexpr NamedColor FontColors[] = {
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy}, {"Purple", clPurple}, {"Teal", clTeal}, {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed}, {"Lime", clLime}, {"Yellow", clYellow},
    {"Blue", clBlue}, {"Fuchsia", clFuchsia}, {"Aqua", clAqua}, {"White", clWhite},
};

} // namespace

QPrinter& Printer()
{
    if (PrinterOverride)
        return *PrinterOverride;
    // Made on the first call without an override and returned by every later such call. The print
    // and page setup dialogs share it, so what one sets is what the other starts with.
    static QPrinter* own = new QPrinter(QPrinter::HighResolution);
    return *own;
}

// Passing null makes Printer return its own printer again.
void SetPrinter(QPrinter* printer) { PrinterOverride = printer; }

// An empty hook makes Execute show the real dialogs again.
void SetCommonDialogHook(TCommonDialogHook hook) { Hook() = std::move(hook); }

// Shows the dialog until the user cancels or Confirm accepts the result. A save whose overwrite
// question is answered No therefore reopens the dialog, with the name as Confirm left it.
bool TCommonDialog::Execute(QWidget* parent)
{
    for (;;) {
        // The hook gets the dialog object itself and can fill in its fields; a true result then
        // goes through Confirm just like a real one.
        const bool confirmed = Hook() ? Hook()(*this) : ExecuteReal(parent);
        if (!confirmed)
            return false;
        if (Confirm())
            return true;
    }
}

QString AddFilterExtension(const QString& fileName, const QString& filter, int filterIndex,
                           const QString& defaultExt)
{
    if (fileName.isEmpty())
        return fileName;
    QString name = fileName;
    // "chart." has no extension: its trailing dots go before one is added.
    while (name.endsWith('.') && QFileInfo(name.left(name.size() - 1)).fileName().size() > 0
           && !QFileInfo(name).fileName().startsWith(QLatin1String("..")))
        name.chop(1);
    // A path ending in a directory separator, or a name that already has an extension, is returned
    // without adding one.
    if (QFileInfo(name).fileName().isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    QString ext;
    const QList<FilterEntry> entries = ParseFilter(filter);
    // The extension comes from the chosen filter's first pattern when that is "*.ext" with no
    // wildcard after the dot. "Charts|*.zav;*.bak" with index 1 gives "zav", while "*.*" gives
    // none.
    if (filterIndex >= 1 && filterIndex <= entries.size() && !entries[filterIndex - 1].Patterns.isEmpty()) {
        const QString pattern = entries[filterIndex - 1].Patterns.first();
        if (pattern.startsWith(QLatin1String("*.")) && pattern.size() > 2) {
            const QString candidate = pattern.mid(2);
            if (!candidate.contains('*') && !candidate.contains('?'))
                ext = candidate;
        }
    }
    if (ext.isEmpty())
        ext = defaultExt.startsWith('.') ? defaultExt.mid(1) : defaultExt;
    return ext.isEmpty() ? name : name + '.' + ext;
}

bool TOpenDialog::ExecuteReal(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    SetUpFileDialog(dialog, *this, ParseFilter(Filter));
    if (ShowModal(&dialog) != mrOk)
        return false;
    ReadFileDialog(dialog, *this);
    return !FileName.isEmpty();
}

bool TSaveDialog::ExecuteReal(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own question would come before the extension is added and ask about the wrong file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    SetUpFileDialog(dialog, *this, ParseFilter(Filter));
    if (ShowModal(&dialog) != mrOk)
        return false;
    ReadFileDialog(dialog, *this);
    return !FileName.isEmpty();
}

bool TSaveDialog::Confirm()
{
    // The extension is added only now, after the dialog has closed, and Files[0] is kept equal to
    // FileName. The overwrite question then asks about the name that will actually be used.
    FileName = AddFilterExtension(FileName, Filter, FilterIndex, DefaultExt);
    if (!Files.isEmpty())
        Files[0] = FileName;
    else
        Files = QStringList{FileName};
    // Without OverwritePrompt, or for a file that does not exist yet, the name is accepted.
    // Otherwise any answer but Yes makes Execute show the dialog again.
    if (!OverwritePrompt || !QFileInfo::exists(FileName))
        return true;
    const QString text = QStringLiteral("%1 already exists.\r\nDo you want to replace it?")
                             .arg(QFileInfo(FileName).fileName());
    return MessageDlg(text, mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes;
}

bool TColorDialog::ExecuteReal(QWidget* parent)
{
    // The default fallback shows clDefault as black; a fully transparent choice comes back as
    // clNone.
    QColorDialog dialog(ColorToQColor(Color), parent);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    if (ShowModal(&dialog) != mrOk)
        return false;
    Color = QColorToColor(dialog.selectedColor());
    return true;
}

namespace {

// The given font with what differs between the font a dialog showed and the font it gives back.
QFont KeepUnchanged(const QFont& given, const QFont& shown, const QFont& chosen)
{
    // Starting from the given font keeps every attribute not compared here. A size is taken only
    // when it is positive, because Qt reports -1 as the point size of a font sized in pixels.
    QFont font = given;
    if (chosen.family() != shown.family())
        font.setFamily(chosen.family());
    if (chosen.pointSize() != shown.pointSize() && chosen.pointSize() > 0)
        font.setPointSize(chosen.pointSize());
    if (chosen.weight() != shown.weight())
        font.setWeight(chosen.weight());
    if (chosen.italic() != shown.italic())
        font.setItalic(chosen.italic());
    if (chosen.underline() != shown.underline())
        font.setUnderline(chosen.underline());
    if (chosen.strikeOut() != shown.strikeOut())
        font.setStrikeOut(chosen.strikeOut());
    return font;
}

} // namespace

bool TFontDialog::ExecuteReal(QWidget* parent)
{
    // Qt's font dialog has no colour; it is embedded in a dialog of ours that adds the colour list.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(Title.isEmpty() ? QStringLiteral("Font") : Title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(Font, &dialog);
    fonts->setObjectName(QStringLiteral("FontChooser"));
    // With no buttons and the plain widget flag, the font chooser becomes a panel inside the outer
    // dialog, whose own button box accepts or rejects it.
    fonts->setOption(QFontDialog::NoButtons, true);
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    auto* row = new QFormLayout;
    auto* colors = new QComboBox(&dialog);
    colors->setObjectName(QStringLiteral("FontColor"));
    int current = -1;
    for (const NamedColor& c : FontColors) {
        QPixmap swatch(16, 16);
        swatch.fill(ColorToQColor(c.Color));
        colors->addItem(QIcon(swatch), QString::fromLatin1(c.Name), c.Color);
        if (c.Color == Color)
            current = colors->count() - 1;
    }
    // A colour outside the list gets its own entry, so pressing OK without touching the list gives
    // back the same colour.
    if (current < 0) {
        QPixmap swatch(16, 16);
        swatch.fill(ColorToQColor(Color));
        colors->addItem(QIcon(swatch), QStringLiteral("Custom"), Color);
        current = colors->count() - 1;
    }
    colors->setCurrentIndex(current);
    row->addRow(QStringLiteral("&Color:"), colors);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Qt's dialog shows a family that is not installed as one that is, and may lose the style with it:
    // what the user did not change is kept as it was given.
    const QFont shown = fonts->currentFont();
    if (ShowModal(&dialog) != mrOk)
        return false;
    Font = KeepUnchanged(Font, shown, fonts->currentFont());
    Color = colors->currentData().toInt();
    return true;
}

bool TPrintDialog::ExecuteReal(QWidget* parent)
{
    QPrinter& printer = Printer();
    // A Copies value below 1 is shown as one copy.
    printer.setCopyCount(std::max(1, Copies));
    printer.setCollateCopies(Collate);
    QPrintDialog dialog(&printer, parent);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, AllowPageNumbers);
    options.setFlag(QAbstractPrintDialog::PrintSelection, AllowSelection);
    options.setFlag(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOptions(options);
    // A page range is offered only when MinPage..MaxPage is a proper span, and FromPage and ToPage
    // are clamped into it. With pages 1 to 5, a FromPage of 0 starts at 1.
    if (MinPage > 0 && MaxPage >= MinPage) {
        dialog.setMinMax(MinPage, MaxPage);
        printer.setFromTo(std::clamp(FromPage, MinPage, MaxPage), std::clamp(ToPage, MinPage, MaxPage));
    }
    // The dialog always opens on all pages; the previous range shows only as its From and To
    // values.
    printer.setPrintRange(QPrinter::AllPages);
    if (ShowModal(&dialog) != mrOk)
        return false;
    Copies = printer.copyCount();
    Collate = printer.collateCopies();
    // Qt's range becomes the class library's PrintRange. FromPage and ToPage change only when the
    // user chose a page range.
    switch (printer.printRange()) {
    case QPrinter::Selection:
        PrintRange = prSelection;
        break;
    case QPrinter::PageRange:
        PrintRange = prPageNums;
        FromPage = printer.fromPage();
        ToPage = printer.toPage();
        break;
    default:
        PrintRange = prAllPages;
        break;
    }
    // The caller draws only the pages chosen; a print system told the range as well would pick from those.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    return true;
}

bool TPrinterSetupDialog::ExecuteReal(QWidget* parent)
{
    // Works on the same shared printer as the print dialog; the result says only whether the user
    // confirmed.
    QPageSetupDialog dialog(&Printer(), parent);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    return ShowModal(&dialog) == mrOk;
}
