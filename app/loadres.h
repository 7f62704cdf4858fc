// The language-file reader: a form's own section (and "Buttons" for dialogs) and the message table, with
// the built-in table of 40 messages for a missing or damaged file. Uses platform/ only, plus the session's
// choice of language (app/session.h).
#pragma once

#include "platform/stringlist.h"

#include <QList>
#include <QString>
#include <array>
#include <initializer_list>
#include <memory>

class QObject;
class QWidget;

struct TMessageEntry {
    const char* Key;
    const char* Text;  // "\r\n" breaks the line in the message dialog
};

// The built-in message table, in its order.
extern const std::array<TMessageEntry, 40> DefaultMessages;

// The language file for a CurLang value: its low byte 0 English.ini, 1 Russian.ini in the program's
// folder; any other value an empty path, which reads as a file without sections.
QString LanguageFileName(int curLang);

class TLoadResourcesINI {
public:
    explicit TLoadResourcesINI(const QString& section);
    TLoadResourcesINI(const QString& section, const QString& section2);

    // Values = the entries of Section, then those of Section2. For forms without messages.
    void LoadFormResources();
    // The same, then fills list with the message table: the file's [Message] section when it holds exactly
    // as many keys as the built-in table, else a copy of the built-in table.
    void LoadResources(TStringList& list);
    // Every "|" becomes CR LF.
    static QString BarToLineBreak(const QString& text);

    QString Section;
    QString Section2;
    QString FileName;
    std::unique_ptr<TStringList> Defaults;
    std::unique_ptr<TStringList> Values;

private:
    void FillDefaultMessages();
    void ReadSections(class TIniFile& ini);
};

// The entry of a form's section whose key is the control's Tag as decimal text.
QString TagText(const TStringList& values, const QObject* control);

// Sets each control's caption (button, check box, radio button, label, group box, action, tab page) to
// the entry of its Tag. A menu separator keeps no text: its "-" entry would be drawn beside the line.
void ApplyTagTexts(const TStringList& values, std::initializer_list<QObject*> controls);
void ApplyTagTexts(const TStringList& values, const QList<QObject*>& controls);
template <class T>
void ApplyTagTexts(const TStringList& values, const QList<T*>& controls)
{
    ApplyTagTexts(values, QList<QObject*>(controls.begin(), controls.end()));
}

// The language texts of a dialog: reads its section followed by section2 and, when messages is given, the
// message table into it; then, only when the section holds exactly `expected` entries, sets the form's
// caption from "Caption" and each control's caption by its Tag. Returns the reader when the texts were
// applied (for the dialog's own extras), null otherwise. Raises what the reader raises: callers run it
// inside their catch pattern.
std::unique_ptr<TLoadResourcesINI> LoadDialogTexts(QWidget* form, const QString& section, const QString& section2,
                                                   int expected, TStringList* messages,
                                                   std::initializer_list<QObject*> controls);
