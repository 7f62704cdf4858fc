// The frame every chart property dialog is built on: the document window it edits, its own message table,
// the snapshot of the chart sections it edits (restored when it closes without OK), live editing through one
// shared handler per control class, the numeric edits that carry a unit with their check on focus loss,
// placement (centred, or beside the chart part when linked windows are on), help by page and the language
// texts. Also the controls the dialogs share: colour box, pen-style list, font button, unit edit and up-down.
// Uses charting/, platform/, app/'s catch pattern, language reader and units, the document window and
// its section serializer.
//
// How a dialog uses it (uTitle, uLegend and uWalls are complete examples):
//     const TPropertyForm WallsForm = {.Name = "fmWalls", .Caption = "3D Walls", ... labels ...};
//     TfmWalls::TfmWalls(TfmChild* owner) : TPropertyDialog(owner, WallsForm)
//     {
//         // Controls through the factories: object name, Tag, geometry, and the one handler of the class,
//         // which dispatches on the sender's Tag. Every handler runs inside the catch pattern.
//         chbDark = NewCheckBox(gb, "chbDark", 2, "Dark 3D", QRect(...), [this](QCheckBox* s) { chbDarkClick(s); });
//         // A unit edit with its up-down: the check on focus loss and the arrows both call the writer.
//         edThick = NewUnitEdit(gb, "edThick", "udThick", 0, QRect(...), 0, 1000, UnitPixels,
//                               [this](int v) { SelectedWall()->Size = v; }, &udThick);
//         LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel, extras);
//         FormCreate();  // the dialog's own: TakeSnapshot(), fill the controls, PlaceCentred() or beside
//     }
//     void WriteSections(TSaveLoad& s, TStringList* l) override { s.WriteWalls(l, Chart()); }
//     void ReadSections(TSaveLoad& s, const TStringList* l) override { s.ReadWalls(l, Chart()); }
// A dialog that fills its controls on show overrides FormShow and calls the frame's at its end. The caller
// (the main window's PrefDialogs) shows it through ShowModal and deletes it; on OK it marks the document
// Modified. OK runs the focused edit's check first and stays open once after any failed check; Cancel,
// Escape and the close box restore the snapshot (done()).
#pragma once

#include "app/unit.h"
#include "platform/colors.h"
#include "platform/stringlist.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TChart;
class TChartPen;
class Exception;
class TSaveLoad;
class TTeeFont;
class TUpDown;
class TfmChild;
struct TCatchPattern;

// The colour box of the dialogs: the custom colour first ("Custom...", which opens the colour dialog), then
// the sixteen standard and four extended colours by name. A colour that is none of these (the chart's
// "default" or "none" markers, a colour picked elsewhere) becomes the custom item's colour.
class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    TColor Selected() const;
    // Shows the colour without telling anyone (loading the controls).
    void SetSelected(TColor color);
    // The index of a listed colour (1 onwards), or -1.
    int IndexOfColor(TColor color) const;
    // What the user's pick of an item does: item 0 asks the colour dialog for the custom colour (a
    // cancelled dialog keeps the previous item and reports nothing); then Select is emitted.
    void UserSelect(int index);

    // The listed colours and their names, in the list's order after the custom item.
    struct TNamedColor {
        TColor Color;
        const char* Name;
    };
    static const TNamedColor StandardColors[20];

signals:
    void Select();

private:
    void SetCustom(TColor color);
    int Previous = 0;
};

// A group box of radio buttons, one of which is chosen: ItemIndex is its index (-1 none). The items are
// laid out in Columns columns, filled row by row.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(QWidget* parent, int columns);
    void SetItems(const QStringList& items);
    QList<QRadioButton*> Items;
    int ItemIndex() const;
    // Checks an item without telling anyone (loading the controls).
    void SetItemIndex(int index);
    int Columns;

signals:
    // The user chose an item.
    void Click();
};

// The dialog's layout as designed: object name, caption, client size, the help context of its first page,
// its language section with the entry count that lets its texts apply, and the labels of its handlers that
// the language texts and closing report with (spelt as each dialog has them).
struct TPropertyForm {
    const char* Name;        // "fmTitle"
    const char* Caption;     // "Title and Foot"
    int ClientWidth;
    int ClientHeight;
    int HelpContext;
    int LanguageEntries;     // the form's section and "Buttons" together
    const char* LoadLabel;   // "(Unknown Error at #fmTitle::LoadMesResources)"
    const char* CreateLabel; // "(#Unknown Error at fmTitle::FormCreate)"
    const char* CloseLabel;  // "(Unknown Error at #fmTitle::FormClose)"
    const char* EditLabel;   // the numeric edits' check: "(#Unknown Error at fmTitle::AuxEditExit)"
};

// Classes of controls whose captions come from the language file by Tag.
enum TCaptionClass : unsigned {
    ccButton = 1,
    ccTabSheet = 2,
    ccGroupBox = 4,
    ccCheckBox = 8,
    ccLabel = 16,
    ccRadioButton = 32,
};

class TPropertyDialog : public QDialog {
    Q_OBJECT
public:
    TPropertyDialog(TfmChild* owner, const TPropertyForm& form);
    ~TPropertyDialog() override;

    // --- the frame's members
    TfmChild* Child = nullptr;                // the document window whose chart is edited
    std::unique_ptr<TStringList> Messages;    // this dialog's copy of the message table
    std::unique_ptr<TStringList> Snapshot;    // the edited sections as they were when the dialog opened
    TUnit UnitPixels{"pxl"};
    TUnit UnitPercent{"%"};
    QString OldText;                          // the focused numeric edit's text when it took the focus
    bool ValidationFailed = false;

    QPushButton* btnOk = nullptr;      // Tag 100, default, modal result OK
    QPushButton* btnCancel = nullptr;  // Tag 101, modal result Cancel
    QPushButton* btnHelp = nullptr;    // Tag 102

    TChart* Chart() const;
    // The session's linked-windows setting; off when there is no session.
    static bool AttachWin();

    // --- help by page
    int HelpContext() const;
    void SetHelpContext(int context);  // the form's and btnHelp's
    void btnHelpClick();

    // --- the numeric edits
    // The check of a numeric edit: the text less the unit name must be a whole number within the paired
    // up-down's Min..Max; then it is written into the chart, the up-down follows and the edit shows it with
    // its unit. On failure the edit gets OldText back, ValidationFailed is set, the edit takes the focus and
    // the message is shown. Returns true when the value was taken.
    bool CheckNumericEdit(QLineEdit* edit);
    // Whether an edit still shows the text it had when the focus came in (or when its value was last
    // taken): the user has not changed it, and its check writes nothing.
    static bool Unchanged(const QLineEdit* edit);
    // Shows a value in a unit edit and its up-down, writing nothing; an edit without a unit shows the plain
    // number.
    void ShowNumber(QLineEdit* edit, int value);
    TUpDown* UpDownOf(const QLineEdit* edit) const;
    // The steps of a decimal unit edit (NewDecimalUnitEdit) as the number the edit shows: 169 tenths are 16.9.
    static QString DecimalText(int position, int decimals);

    void done(int result) override;

protected:
    // --- what each dialog supplies
    // The section writer and reader pair of the chart parts the dialog edits (Snapshot and restore).
    virtual void WriteSections(TSaveLoad& saveLoad, TStringList* list) = 0;
    virtual void ReadSections(TSaveLoad& saveLoad, const TStringList* list) = 0;

    // --- steps of the life cycle, for the dialog's constructor
    // Reads the form's section with "Buttons" and the message table; when the count is right applies the
    // caption and the Tag captions of the classes (a bit set of TCaptionClass) and then runs extras with the
    // values (tree nodes, radio group items). Out of memory ends the program; other failures are reported
    // with the form's LoadLabel.
    void LoadTexts(unsigned captionClasses, const std::function<void(const TStringList& values)>& extras = {});
    // Writes the edited sections into Snapshot.
    void TakeSnapshot();
    // Centred on the screen: the position the dialog takes with linked windows off.
    void PlaceCentred();
    // Moves the dialog to a screen position (the dialogs' placement arithmetic gives it).
    void PlaceAt(int left, int top);
    // The chart's client origin on the screen.
    QPoint ChartOrigin() const;
    // Runs work inside the catch pattern of the handler named (the label "(#Unknown Error at fmX::name)").
    bool Handle(const QString& handlerName, const std::function<void()>& work);
    TCatchPattern Pattern(const QString& label, bool terminateOnMemory = false) const;

    // --- the controls the dialogs share. Each is made with its object name and Tag; its handler runs
    // through Handle with a label made of the object name and the event, so one handler can serve every
    // control of a class and dispatch on the sender's Tag.
    QLabel* NewLabel(QWidget* parent, const char* name, int tag, const QString& caption, QRect geometry);
    QGroupBox* NewGroupBox(QWidget* parent, const char* name, int tag, const QString& caption, QRect geometry);
    QWidget* NewTabSheet(QTabWidget* pages, const char* name, int tag, const QString& caption);
    // Offers a page on the tab bar or takes it off; a page put back takes its place in the order of creation.
    static void ShowTabSheet(QTabWidget* pages, QWidget* sheet, bool shown);
    // The width the tabs of these pages take side by side, whether they are on the tab bar now or not.
    static int TabsWidth(const QTabWidget* pages, const std::vector<QWidget*>& sheets);
    // Widens the page control, and the dialog with it, so that a row of tabs this wide fits without scroll
    // arrows; the buttons keep to the right edge.
    void FitTabs(QTabWidget* pages, int tabsWidth);
    QCheckBox* NewCheckBox(QWidget* parent, const char* name, int tag, const QString& caption, QRect geometry,
                           std::function<void(QCheckBox*)> onClick);
    QRadioButton* NewRadioButton(QWidget* parent, const char* name, int tag, const QString& caption,
                                 QRect geometry, std::function<void(QRadioButton*)> onClick);
    TColorBox* NewColorBox(QWidget* parent, const char* name, int tag, QRect geometry,
                           std::function<void(TColorBox*)> onSelect);
    // A drop-down list whose item index is the value; onSelect runs on the user's pick.
    QComboBox* NewComboBox(QWidget* parent, const char* name, int tag, const QStringList& items, QRect geometry,
                           std::function<void(QComboBox*)> onSelect);
    // The pen-style list: "Solid", "Dash", "Dot", "DashDot", "DashDotDot", so the item index is the
    // TPenStyle; pictures from the session's ilStyle.
    QComboBox* NewPenStyleBox(QWidget* parent, const char* name, int tag, QRect geometry,
                              std::function<void(QComboBox*)> onSelect);
    // The font button (Tag 103, "Font..."); its handler edits a font with EditFont.
    QPushButton* NewFontButton(QWidget* parent, const char* name, QRect geometry, std::function<void()> onClick);
    // A numeric edit with its up-down (placed at its right, not associated with it) for whole values
    // min..max shown with unit. write puts a value into the chart and does what follows; the up-down's
    // arrows and a passed check both call it.
    QLineEdit* NewUnitEdit(QWidget* parent, const char* editName, const char* upDownName, int tag, QRect geometry,
                           int min, int max, const TUnit& unit, std::function<void(int)> write,
                           TUpDown** upDown = nullptr);
    // A numeric edit for a value the user may type with decimals (a size in centimetres or inches), with its
    // up-down. The up-down counts steps of 10^-decimals of the unit (tenths for decimals 1); min, max and
    // what write gets are steps. The edit shows the steps as a decimal number (DecimalText) and the unit. The
    // check reads the text less the unit with StrToFloat and takes the nearest step (with decimals 0 the
    // value is truncated, as whole units are); out of min..max it gives the range message with the limits
    // in the unit ("between 0.1 and 866.9"). The up-down's limits may be narrowed afterwards.
    QLineEdit* NewDecimalUnitEdit(QWidget* parent, const char* editName, const char* upDownName, int tag,
                                  QRect geometry, int min, int max, int decimals, const TUnit& unit,
                                  std::function<void(int)> write, TUpDown** upDown = nullptr);
    // A numeric edit whose text the dialog converts and checks itself (decimal bounds, date-times), with no
    // up-down: check converts the text and writes it, or throws (EConvertError for no number; ECustomErr1 or
    // ECustomErr2 for a value out of range, whose message onOwn shows with the limits filled in). Entry text,
    // refusal and the OK rule are those of the unit edits.
    QLineEdit* NewCheckedEdit(QWidget* parent, const char* name, int tag, QRect geometry,
                              std::function<void(const QString& text)> check,
                              std::function<void(const Exception& e)> onOwn);
    // The label an unexpected failure of an edit's check is reported with: the form's EditLabel, unless the
    // dialog names its checks apart.
    virtual QString EditExitLabel(const QLineEdit* edit) const;
    TRadioGroup* NewRadioGroup(QWidget* parent, const char* name, int tag, const QString& caption, int columns,
                               const QStringList& items, QRect geometry, std::function<void(TRadioGroup*)> onClick);
    QPushButton* NewButton(QWidget* parent, const char* name, int tag, const QString& caption, QRect geometry);

    // The document's font dialog shows the font; on the user's confirmation the font takes its choice.
    bool EditFont(TTeeFont* font);
    // Fills a pen's colour box, style list, width edit and visibility box (any may be null).
    void LoadPen(const TChartPen* pen, TColorBox* color, QComboBox* style, QLineEdit* width, QCheckBox* visible);

    // Runs each time the dialog is shown; the frame's gives the focus to btnOk. A dialog that fills its
    // controls here does so first and then calls this one.
    virtual void FormShow();

    const TPropertyForm& Form;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TNumericEdit {
        QLineEdit* Edit;
        TUpDown* UpDown;
        const TUnit* Unit;
        std::function<void(int)> Write;
        int Decimals = -1;  // a whole-number edit (StrToInt); 0 or more: a decimal edit's steps
        std::function<void(const QString&)> Check = nullptr;    // NewCheckedEdit's, instead of the up-down
        std::function<void(const Exception&)> OnOwn = nullptr;  // NewCheckedEdit's
    };
    QLineEdit* AddNumericEdit(QWidget* parent, const char* editName, const char* upDownName, int tag,
                              QRect geometry, int min, int max, int decimals, const TUnit& unit,
                              std::function<void(int)> write, TUpDown** upDown);
    // The position a decimal edit's text stands for; raises EConvertError or the unformatted range error.
    int DecimalPosition(const TNumericEdit& n, const QString& text) const;
    const TNumericEdit* NumericEdit(const QObject* edit) const;
    void RunPendingExit();
    void Refuse(QLineEdit* edit);
    void RestoreSnapshot();
    QList<TNumericEdit> NumericEdits;
    QLineEdit* PendingExit = nullptr;
    bool InExit = false;
};

// The controls of a form that take their captions from its language section: those of the classes asked for
// (a bit set of TCaptionClass) that carry a Tag. A radio group is no group box here: its items have keys of
// their own.
QList<QObject*> TaggedControls(const QWidget* form, unsigned captionClasses);
