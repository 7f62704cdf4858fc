// The Import dialog: which lines of a tab-separated text file the data table editor takes, and which field of
// a line fills which column of its table on show. It shows the file's lines for reference and checks what
// the user typed when OK is pressed, staying open until it is valid; the editor reads the file and fills
// the table. Uses platform/, app/'s catch pattern and language files, and the editor's table.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfmData;

class TfmImport : public QDialog {
    Q_OBJECT
public:
    enum TCloseAction { caNone, caHide };

    // Owner is the data table editor, whose table on show gives the column count and titles.
    explicit TfmImport(TfmData* owner);
    ~TfmImport() override;

    // Components.
    QGroupBox* gbImport = nullptr;
    QLabel *lbFirstRow = nullptr, *lbLastRow = nullptr;
    QLineEdit *edFirstRow = nullptr, *edLastRow = nullptr;  // 1-based line numbers of the file
    QLabel *lbCol1 = nullptr, *lbCol2 = nullptr, *lbCol3 = nullptr, *lbCol4 = nullptr, *lbCol5 = nullptr;
    // For table column 1 to 5: the 1-based file field that fills it, empty for none.
    QLineEdit *edCol1 = nullptr, *edCol2 = nullptr, *edCol3 = nullptr, *edCol4 = nullptr, *edCol5 = nullptr;
    QGroupBox* gbContents = nullptr;
    QPlainTextEdit* mmContent = nullptr;  // the file's lines, read-only
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // Fields.
    std::unique_ptr<TStringList> Messages;  // this form's message table
    TfmData* DataEditor = nullptr;
    int FieldCount = 0;  // fields per line of the file
    bool ValidationFailed = false;

    void LoadMesResources();
    void SetFieldCount(int count) { FieldCount = count; }
    // Shows the file's first lines in mmContent; the file's line count (that of the lines shown when
    // negative) bounds the row edits.
    void SetContent(const QStringList& lines, int lineCount = -1);
    int LineCount() const { return FLineCount; }
    // After OK: per table column 0..columnCount-1 the file field (1-based) or -1, and the first and last
    // line (0-based, both included).
    void GetImportParams(int columnCount, std::vector<int>& columnMap, int& first, int& last) const;
    // The text of the column edit with that Tag; empty when there is none.
    QString ColumnText(int column) const;

    void FormShow();
    // With OK: checks every edit and keeps the dialog open (action caNone) until they hold a valid import.
    void FormClose(TCloseAction& action);
    // Checks the edits of gbImport in the order of the layout and stops at the first failure, which is
    // shown and focused; true when all passed.
    bool edFirstRowExit();
    void btnHelpClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString Message(const char* key) const;
    int DataColumns() const;
    std::array<QLabel*, 5> ColumnLabels() const { return {lbCol1, lbCol2, lbCol3, lbCol4, lbCol5}; }
    std::array<QLineEdit*, 5> ColumnEdits() const { return {edCol1, edCol2, edCol3, edCol4, edCol5}; }
    int FLineCount = 0;
    bool Shown = false;
};
