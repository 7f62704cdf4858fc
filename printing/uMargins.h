// The page margins dialog: the four margins of the print layout window in the measuring unit chosen in the
// main window. Stepping a margin changes the layout window's sheet live (the margin and its neighbouring
// chart cell together); OK stores the margins, Cancel lays the cells out again from the unchanged ones.
// Uses the layout window, app/'s units, catch pattern and language files.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class TUpDown;
class TfmPreview;

// The margins' unit arithmetic. An up-down position counts tenths of the unit for inches and cm and whole
// units otherwise; factor is the size of one printer pixel in the unit.
// Printer pixels to a position: tenths rounded to the nearest, whole units rounded up.
int MarginToPosition(double pixels, double factor, int unitKind);
// A position to printer pixels, the fraction dropped.
int PositionToMargin(int position, double factor, int unitKind);
// The number a position stands for in the unit ("1.3" for 13 tenths of a cm, "300" pixels).
QString MarginNumberText(int position, int unitKind);
// The number an edit shows for a position, a blank and the unit's name ("1.3 cm", "300 pixels").
QString MarginPositionText(int position, int unitKind, const QString& unitName);
// Typed text to a position: the unit's name taken out, the rest read as a number with "." or ","; tenths
// rounded up, whole units cut. Raises EConvertError for text that is no number.
int MarginTextToPosition(const QString& text, int unitKind, const QString& unitName);

class TfmMargins : public QDialog {
    Q_OBJECT
public:
    // The owner is the layout window, whose margins and sheet the dialog edits.
    explicit TfmMargins(TfmPreview* owner);
    ~TfmMargins() override;

    // Components.
    QFrame* Panel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel *lbLeftMargin = nullptr, *lbRightMargin = nullptr, *lbTopMargin = nullptr, *lbBottomMargin = nullptr;
    QLineEdit *edLeftMargin = nullptr, *edTopMargin = nullptr, *edRightMargin = nullptr, *edBottomMargin = nullptr;
    TUpDown *udLeftMargin = nullptr, *udTopMargin = nullptr, *udRightMargin = nullptr, *udBottomMargin = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // State.
    TfmPreview* Owner = nullptr;
    std::unique_ptr<TStringList> Messages;
    std::uint8_t UnitKind = 0;  // the session's SelUnit
    double FactorX = 1, FactorY = 1;  // one printer pixel in the unit, across and down
    QString OldText;
    bool ValidationFailed = false;
    // The positions shown on opening, by Tag - 1: a margin left at its position keeps its exact pixels.
    int ShownPositions[4] = {};

    void SetUnitKind(int kind);
    // The up-down and edit of a margin Tag: 1 left, 2 top, 3 right, 4 bottom.
    TUpDown* UpDownOf(int tag) const;
    QLineEdit* EditOf(int tag) const;
    // The largest position of a margin: the margin and its neighbouring chart cell on paper, less 20.
    int MaxPosition(int tag) const;

    // Handlers.
    void FormShow();
    void udLeftMarginClick(int tag);
    void edLeftMarginEnter(QLineEdit* edit);
    bool edLeftMarginExit(QLineEdit* edit);
    void btnOkClick();
    void btnHelpClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadMesResources();
    double Factor(int tag) const;
    // The text an edit had when the focus came in or its value was last taken.
    QString EntryText(const QLineEdit* edit) const;
    // Sets the margin of a Tag to the position on the layout window's grid.
    void MoveMargin(int tag, int position);
    void RunPendingExit();
    QLineEdit* PendingExit = nullptr;
    bool InExit = false;
};
