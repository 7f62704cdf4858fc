/*
 * Loads a form's captions and its message table from the language file chosen by the session's
 * language. A TLoadResourcesINI fixes the file and one or two sections when it is built, and fills
 * Defaults from DefaultMessages. LoadFormResources reads only the section values. LoadResources
 * also fills a message list from the file's Message section, or falls back to Defaults.
 * ApplyTagTexts sets each control's text from the value keyed by its Tag, and LoadDialogTexts runs
 * these steps for one dialog, giving up when the entry count differs from what the dialog expects.
 */
#include "app/loadres.h"

#include "app/except.h"
#include "app/session.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/system.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <new>

// Built-in English messages, used whole when the file's Message section is missing or holds a
// different number of keys. LoadResources compares only the count, not the key names, so adding an
// entry here makes every language file of the old length fall back to these texts.
const std::array<TMessageEntry, 40> DefaultMessages = {{
    {"ErrMemory", "It isn't enough memory to run the program!"},
    {"WarConvert", "It is invalid unit."},
    {"WarValue", "The value must be between %d and %d."},
    {"WarValueMax", "The value must be < %.5e."},
    {"WarValueMin", "The value must be > %.5e."},
    {"WarBlank", "You have to enter Function Name."},
    {"InfSort", "All Series on the Chart will be sorted depending on number of points."},
    {"WarSameName",
     "The functions' list already has the name of '%s'.\r\nAre you wanted replacing function for this name?"},
    {"ErrFileOpen", "Can't open the %s File!"},
    {"ErrFileSave", "Can't save the %s File!"},
    {"ErrFileDelete", "Can't delete the %s File!"},
    {"ErrFileFormat", "%s file has invalid format!"},
    {"ErrCanPaste", "Can't paste the Series!"},
    {"ErrCanPasteData", "Can't paste the Series Data!"},
    {"WarSaveChange", "Do save Chart changes to '%s' File?"},
    {"ErrSaveClipboard", "Can't save data to clipboard!"},
    {"ErrPasteClipboard", "Can't paste data from clipboard!"},
    {"ErrDataClipboard", "There is invalid data at the clipboard!"},
    {"WarDataCell", "The Table has invalid data at '%d, %d cell!."},
    {"ErrDataImport", "%s file contains an invalid data!"},
    {"WarMaxPoints", "Maximum number points at the Series must be 32767."},
    {"WarLogarithmX", "X value must be > 0, as was switched on Logarithmic scale\r\nof Horizontal axes."},
    {"WarLogarithmY", "Y value must be > 0, as was switched on Logarithmic scale\r\nof Vertical axes."},
    {"WarLoadData", "Table Data of '%s' don't loaded to Series.\r\nAre you want load?"},
    {"WarDelFormula", "The '%s' function will be deleted from the functions' list.\r\nAre you sure?"},
    {"WarDelFormulas", "'%u' functions will be deleted from the functions' list.\r\nAre you sure?"},
    {"WarSymbol", "The function contains invalid or omitted symbol."},
    {"WarBracket", "The function contains invalid number of brackets."},
    {"WarArgFunc", "The standard function contains invalid argument."},
    {"ErrPower", "It is error compute of power!"},
    {"ErrMath", "It is math error!"},
    {"WarMinCol", "You have to point at least one column."},
    {"ErrRegWrite", "Can't write Data to Registry!"},
    {"ErrChartToClip", "Can't copy Chart to Clipboard!"},
    {"ErrThread", "Can't create thread for the autosave!"},
    {"ErrPrint", "Printer selected is not valid!"},
    {"ErrLoadDll", "Can't load %s!"},
    // Causes the texts above would misname: a formula of blanks only, brackets nested past the formula
    // library's depth although they balance, a "=" in a formula's name (the list keeps name=formula).
    {"WarEmpty", "The function is empty."},
    {"WarNesting", "The function nests brackets more than %d deep."},
    {"WarNameEqual", "The function name must not contain '='."},
}};

QString LanguageFileName(int curLang)
{
    // Only the low byte of CurLang picks the file: 0 is English and 1 is Russian. For example,
    // 0x101 gives Russian.ini; any other low byte gives an empty name.
    switch (curLang & 0xFF) {
    case 0:
        return ProgramFolder() + "/English.ini";
    case 1:
        return ProgramFolder() + "/Russian.ini";
    default:
        return QString();
    }
}

TLoadResourcesINI::TLoadResourcesINI(const QString& section) : TLoadResourcesINI(section, QString())
{
}

// With no active session the language index is 0, so the English file is used.
TLoadResourcesINI::TLoadResourcesINI(const QString& section, const QString& section2)
    : Section(section),
      Section2(section2),
      FileName(LanguageFileName(ActiveSession() ? ActiveSession()->CurLang : 0)),
      Defaults(std::make_unique<TStringList>()),
      Values(std::make_unique<TStringList>())
{
    // Defaults is filled before any reading, so every fallback below has the full table.
    FillDefaultMessages();
}

void TLoadResourcesINI::FillDefaultMessages()
{
    for (const TMessageEntry& entry : DefaultMessages)
        Defaults->Add(QString::fromUtf8(entry.Key) + "=" + QString::fromUtf8(entry.Text));
}

// The file keeps each message on one line with '|' marking a break; each bar becomes CR LF, the
// break the built-in texts use.
QString TLoadResourcesINI::BarToLineBreak(const QString& text)
{
    QString result = text;
    return result.replace('|', "\r\n");
}

void TLoadResourcesINI::ReadSections(TIniFile& ini)
{
    // Values is not cleared first. The second section's lines are appended after the first
    // section's lines.
    ini.ReadSectionValues(Section, *Values);
    if (!Section2.isEmpty()) {
        TStringList second;
        ini.ReadSectionValues(Section2, second);
        for (const QString& line : second.List())
            Values->Add(line);
    }
}

void TLoadResourcesINI::LoadFormResources()
{
    try {
        TIniFile ini(FileName);
        ReadSections(ini);
    } catch (const EIniFileException&) {
        // An unreadable file leaves Values empty, so the count check in LoadDialogTexts fails for
        // any dialog that expects entries.
        Values->Clear();
    } catch (const std::bad_alloc&) {
        // Out of memory is reported here and not rethrown.
        MessageDlg(NoMemoryText, mtError, {mbOK}, 0);
    } catch (const Exception&) {
        // A damaged file leaves the form with its design texts.
    }
}

void TLoadResourcesINI::LoadResources(TStringList& list)
{
    try {
        TIniFile ini(FileName);
        ReadSections(ini);
        TStringList keys;
        ini.ReadSection("Message", keys);
        // Only the number of keys is checked. A Message section with exactly as many keys as
        // Defaults is taken whole, with bars turned into line breaks; any other count keeps the
        // English defaults.
        if (keys.Count() == Defaults->Count()) {
            TStringList entries;
            ini.ReadSectionValues("Message", entries);
            list.Clear();
            for (const QString& line : entries.List())
                list.Add(BarToLineBreak(line));
        } else {
            list = *Defaults;
        }
    } catch (const EIniFileException&) {
        // An unreadable file gives the default messages and empties the section values.
        list = *Defaults;
        Values->Clear();
    } catch (const std::bad_alloc&) {
        MessageDlg(NoMemoryText, mtError, {mbOK}, 0);
    } catch (const Exception&) {
        // Swallowed as the class library's reader does; the list keeps whatever it holds.
    }
    // A form always needs a table to look its messages up in.
    if (list.Count() == 0)
        list = *Defaults;
}

// The Tag is used as a decimal key, so a button with Tag 100 takes the value stored under "100".
QString TagText(const TStringList& values, const QObject* control)
{
    return values.Values(QString::number(Tag(control)));
}

void ApplyTagTexts(const TStringList& values, std::initializer_list<QObject*> controls)
{
    ApplyTagTexts(values, QList<QObject*>(controls));
}

void ApplyTagTexts(const TStringList& values, const QList<QObject*>& controls)
{
    for (QObject* control : controls) {
        const QString text = TagText(values, control);
        // The control's kind decides where the text goes. The button, label and group box branches
        // must stay before the QWidget branch, which would otherwise catch them all.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(text);
        else if (auto* action = qobject_cast<QAction*>(control)) {
            // Separators keep their empty text.
            if (!action->isSeparator())
                action->setText(text);
        }
        else if (auto* page = qobject_cast<QWidget*>(control)) {
            // A tab page takes its caption on the tab of the page control that holds it.
            for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                    // A page off the tab bar keeps its caption for the moment it is offered again.
                    const int index = tabs->indexOf(page);
                    // A page that is not one of the tab widget's tabs gets an index of -1, so it
                    // stores its caption as a property instead.
                    if (index >= 0)
                        tabs->setTabText(index, text);
                    else
                        page->setProperty("TabCaption", text);
                    // Only the nearest enclosing QTabWidget is used; the search stops there even
                    // when the page is not one of its tabs.
                    break;
                }
        }
    }
}

std::unique_ptr<TLoadResourcesINI> LoadDialogTexts(QWidget* form, const QString& section, const QString& section2,
                                                   int expected, TStringList* messages,
                                                   std::initializer_list<QObject*> controls)
{
    auto resources = std::make_unique<TLoadResourcesINI>(section, section2);
    // With a message list, the texts and the message table come from one read; without one, only
    // the form's sections are read.
    if (messages)
        resources->LoadResources(*messages);
    else
        resources->LoadFormResources();
    const TStringList& values = *resources->Values;
    // A section count different from the one the dialog was built for rejects the file: nothing is
    // applied and null is returned, although `messages` has already been filled. For example, a
    // dialog that expects 12 entries but finds 11 keeps every design caption.
    if (values.Count() != expected)
        return nullptr;
    // The window title comes from the Caption key, which is one of the counted entries.
    form->setWindowTitle(values.Values("Caption"));
    ApplyTagTexts(values, controls);
    return resources;
}
