#include "documents/uChild.h"

#include "app/actionlink.h"
#include "app/except.h"
#include "app/loadres.h"
#include "app/session.h"
#include "app/unit.h"
#include "charting/axis.h"
#include "charting/chart.h"
#include "charting/titles.h"
#include "charting/walls.h"
#include "documents/childhost.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <cmath>

namespace {

// The language section's exact size: the five texts, then the context menu's Tags 0 to 15.
constexpr int LanguageEntries = 21;

bool HasExtension(const QString& fileName, const char* extension)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// The window's keys are taken by their place on the keyboard, whatever Shift, Ctrl, Alt or the layout make
// of them: the X keycodes (evdev code + 8) that the X11 and Wayland platforms report. A platform that
// reports no keycode is matched by the key itself, the keypad's digit excluded.
struct TWindowKey {
    Qt::Key Key;
    quint32 KeyCode;
};
constexpr TWindowKey WindowKeys[] = {
    {Qt::Key_Escape, 9},
    {Qt::Key_3, 12},  // the main keyboard's digit row
    {Qt::Key_M, 58},
};

int WindowKeyOf(const QKeyEvent* event)
{
    const quint32 code = event->nativeScanCode();
    for (const TWindowKey& row : WindowKeys) {
        if (code != 0 ? code == row.KeyCode
                      : event->key() == row.Key && !(event->modifiers() & Qt::KeypadModifier))
            return row.Key;
    }
    return 0;
}

}  // namespace

bool IsDocumentFile(const QString& fileName)
{
    return HasExtension(fileName, "zav");
}

bool IsTemplateFile(const QString& fileName)
{
    return HasExtension(fileName, "voz");
}

TfmChild::TfmChild(TChildHost* host, QWidget* parent) : QWidget(parent), Host(host)
{
    setObjectName("fmChild");
    setWindowTitle("Chart");
    resize(632, 457);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);

    // The chart keeps its own size (the user drags it): a chart larger than the window scrolls, so its
    // far edges and their resize handles stay within reach.
    ChartScroll = new QScrollArea(this);
    ChartScroll->setObjectName("ChartScroll");
    ChartScroll->setFrameShape(QFrame::NoFrame);
    ChartScroll->setFocusPolicy(Qt::NoFocus);
    ChartScroll->setWidgetResizable(false);
    ChartScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChartScroll);

    Chart1 = new TChart(this);
    ChartScroll->setWidget(Chart1);
    Chart1->setObjectName("Chart1");
    Chart1->Left = 0;
    Chart1->Top = 0;
    Chart1->Width = 429;
    Chart1->Height = 313;
    // Design values that no template overrides.
    Chart1->BevelOuter = bvNone;
    Chart1->BorderStyle = bsSingle;
    Chart1->AnimatedZoomSteps = 10;
    Chart1->PrintProportional = false;
    // Design values that hold until the default template is read.
    Chart1->Foot->Visible = false;
    Chart1->RightAxis->Visible = false;
    Chart1->TopAxis->Visible = false;
    Chart1->Chart3DPercent = 50;
    Chart1->View3DOptions->Elevation = 327;
    Chart1->View3DOptions->Rotation = 327;
    Chart1->View3DOptions->Perspective = 0;
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guarded({.Label = "(#UnknownError at fmChild::PopupMenuPopup)", .Messages = Messages.get()}, [&] {
            PopupMenuPopup();
            PopupMenu->popup(Chart1->mapToGlobal(pos));
        });
    });

    auto memo = [this](QPlainTextEdit*& field, const char* name, int tag) {
        field = new QPlainTextEdit(Chart1);
        field->setObjectName(name);
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setTabChangesFocus(false);  // WantTabs
        field->hide();
        SetTag(field, tag);
    };
    memo(mmTitle, "mmTitle", 1);
    memo(mmFoot, "mmFoot", 2);
    BuildPopupMenu();
    ConnectChartMouse();
    ConnectTitleEditors();

    // Fields: the five texts are in place already; then the language texts, then the drag markers.
    LoadMesResources();
    LastDragPos.setX(-1);
    CrossPos.setX(-1);
    MarkerPos.setX(-1);
}

TfmChild::~TfmChild()
{
    // The chart's series go after this body has run: they must find no one listening.
    SeriesWatch.reset();
    Guarded({.Label = "(#UnknownError at fmChild::FormDestroy)", .Messages = Messages.get()},
            [this] { DeleteBackupFile(); });
    SavedColors.Clear();
    SavedColorEachPoint.Clear();
    SelectedSeries.clear();
    RememberedSelection.clear();
    if (Host)
        Host->ChildDestroyed(this);
}

void TfmChild::BuildPopupMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    auto item = [this](QAction*& field, const char* name, int tag, QAction* action, const char* caption) {
        field = PopupMenu->addAction(QString::fromUtf8(caption));
        field->setObjectName(name);
        if (action)
            LinkToAction(field, action);
        SetTag(field, tag);
        MenuItems << field;
    };
    auto separator = [this] {
        QAction* sep = PopupMenu->addSeparator();
        SetTag(sep, 0);
        MenuItems << sep;
    };
    auto act = [this](TChildHost::TCommand command) { return Host ? Host->CommandAction(command) : nullptr; };

    item(ppmAddGraph, "ppmAddGraph", 1, act(TChildHost::cmAddGraph), "Add Series...");
    item(ppmData, "ppmData", 2, act(TChildHost::cmData), "Data...");
    separator();
    item(ppmCut, "ppmCut", 3, act(TChildHost::cmCut), "&Cut");
    item(ppmCopy, "ppmCopy", 4, act(TChildHost::cmCopy), "Copy");
    item(ppmPasteAll, "ppmPasteAll", 5, act(TChildHost::cmPasteAll), "Paste");
    item(ppmPasteData, "ppmPasteData", 6, act(TChildHost::cmPasteData), "Paste Data");
    item(ppmDelete, "ppmDelete", 7, act(TChildHost::cmDelete), "Delete");
    separator();
    // The marker is set by the mouse interaction, which connects this item.
    item(ppmNewMarker, "ppmNewMarker", 8, nullptr, "New Marker");
    item(ppmSelectAll, "ppmSelectAll", 9, act(TChildHost::cmSelectAll), "Select All");
    separator();
    item(ppmCanvas, "ppmCanvas", 10, act(TChildHost::cmCanvas), "Canvas...");
    item(ppmTitle, "ppmTitle", 11, act(TChildHost::cmTitle), "Title and Foot...");
    item(ppmLegend, "ppmLegend", 12, act(TChildHost::cmLegend), "Legend...");
    item(ppmAxis, "ppmAxis", 13, act(TChildHost::cmAxis), "Axes...");
    item(ppmWalls, "ppmWalls", 14, act(TChildHost::cmWalls), "3D Walls...");
    item(ppmSeries, "ppmSeries", 15, act(TChildHost::cmSeries), "Series...");
}

void TfmChild::LoadMesResources()
{
    Messages = std::make_unique<TStringList>();
    // Out of memory shows the fixed text: the message table may not exist yet.
    Guarded({.Label = "(#UnknownError at fmChild::LoadMesResources)"}, [this] {
        TLoadResourcesINI resources("fmChild");
        resources.LoadResources(*Messages);
        const TStringList& values = *resources.Values;
        if (values.Count() != LanguageEntries)
            return;
        ModifiedText = values.Values("Modified");
        SavedText = values.Values("Saved");
        OpenedText = values.Values("Opened");
        WidthText = values.Values("Width");
        HeightText = values.Values("Height");
        ApplyTagTexts(values, MenuItems);
    });
}

// ---------------------------------------------------------------------------------------------------------
void TfmChild::SetState(std::uint8_t state)
{
    State = state;
    ShowStateWord();
}

void TfmChild::ShowStateWord()
{
    if (State > dsOpened)
        return;
    const QString words[] = {ModifiedText, SavedText, OpenedText};
    ShowStatusText(1, words[State]);
}

bool TfmChild::CrossHairOn() const
{
    return Host && Host->CrossHairOn();
}

void TfmChild::ShowStatusText(int panel, const QString& text)
{
    if (Host)
        Host->SetStatusText(panel, text);
}

QString TfmChild::ChartSizeText() const
{
    const int kind = SessionUnit();
    double sizeX = 1, sizeY = 1;
    UnitsPerPixelXY(TUnitScale(Screen().PixelsPerInch, static_cast<TUnitKind>(kind)), sizeX, sizeY);
    // Inches and centimetres to one decimal (a half to the even tenth), the other units whole.
    auto shown = [kind](double value) {
        if (kind == ukInches || kind == ukCentimetres)
            return std::nearbyint(value / 0.1) * 0.1;
        return std::floor(value);
    };
    const QString unit = UnitName(kind);
    const int width = Chart1->Width, height = Chart1->Height;
    return WidthText + " " + FloatToStr(shown(width * sizeX)) + " " + unit + "   " + HeightText + " " +
           FloatToStr(shown(height * sizeY)) + " " + unit;
}

void TfmChild::ShowChartSize()
{
    ShowStatusText(0, ChartSizeText());
}

int TfmChild::IndexOfSeries(const TChartSeries* series) const
{
    return Chart1->SeriesIndexOf(series);
}

// ---------------------------------------------------------------------------------------------------------
bool TfmChild::SaveAs()
{
    if (!Host)
        return false;
    TSaveDialog& dialog = Host->DocumentSaveDialog();
    dialog.FileName = FileName;
    if (!dialog.Execute(this))
        return false;
    if (dialog.FilterIndex != 1 && dialog.FilterIndex != 2)
        return false;
    const QString oldName = FileName;
    FileName = dialog.FileName;
    // A write that failed leaves the document as it was, name included, so the window can stay open.
    if (!ChartToFile(dialog.FilterIndex == 2, false)) {
        FileName = oldName;
        return false;
    }
    return true;
}

void TfmChild::DeleteBackupFile()
{
    // A chart never saved has no folder and so no backup.
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isAbsolute())
        return;
    const QString backup = info.path() + "/~" + info.fileName();
    if (QFileInfo(backup).isFile() && !QFile::remove(backup))
        MessageDlg(Format(Messages->Values("ErrFileDelete"), {info.fileName()}), mtError, {mbOK}, 0);
}

// ---------------------------------------------------------------------------------------------------------
void TfmChild::FormActivate()
{
    ShowStateWord();
    ShowChartSize();
}

void TfmChild::HideMemos()
{
    mmTitle->hide();
    mmFoot->hide();
}

void TfmChild::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    HideMemos();
}

void TfmChild::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    HideMemos();
}

void TfmChild::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Guarded({.Label = "(#UnknownError at fmChild::FormKeyDown)", .Messages = Messages.get()},
            [&] {
                const int key = WindowKeyOf(event);
                handled = key != 0 && FormKeyDown(key, event->modifiers());
            });
    if (!handled)
        QWidget::keyPressEvent(event);
}

bool TfmChild::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        if (!SelectedSeries.isEmpty())
            UnselectAllSeries();
        ResetDragPoints();
        return true;
    case Qt::Key_M:
        SetMarker();
        return true;
    case Qt::Key_3:
        Chart1->View3D = !Chart1->View3D;
        ResetDragPoints();
        SetState(dsModified);
        return true;
    default:
        return false;
    }
}

void TfmChild::PopupMenuPopup()
{
    ppmNewMarker->setVisible(MouseMode == 15);
    ppmTitle->setVisible(ClickedPart == 1 || ClickedPart == 2);
    ppmLegend->setVisible(ClickedPart == 3);
    ppmAxis->setVisible(ClickedPart == 4);
    ppmWalls->setVisible(ClickedPart == 5);
    ppmSeries->setVisible(ClickedPart == 6);
    HideMemos();
}

bool TfmChild::FormCloseQuery()
{
    if (State != dsModified)
        return true;
    const QString text = Format(Messages->Values("WarSaveChange"), {QFileInfo(FileName).fileName()});
    const int answer = MessageDlg(text, mtWarning, {mbYes, mbNo, mbCancel}, 0);
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    // A selected series is written in its own colours, never in the selection colour.
    TSelectionBracket bracket(this);
    // A chart never saved goes through Save As; a failed write keeps the window and the document as they are.
    if (!IsDocumentFile(FileName) && !IsTemplateFile(FileName))
        return SaveAs();
    return ChartToFile(IsTemplateFile(FileName), false);
}

void TfmChild::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    Guarded({.Label = "(#UnknownError at fmChild::FormCloseQuery)", .Messages = Messages.get()},
            [&] { canClose = FormCloseQuery(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}
