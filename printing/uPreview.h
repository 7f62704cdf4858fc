// The preview window: a picture at the size it will have on paper, measured at the screen's resolution,
// either of one chart (opened by a click on its cell in the print layout window) or of the whole page shown
// there (opened by the layout window's page picture button). The picture is drawn once, when the window is
// created. Uses the layout window, the charts and app/'s language files.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class TfmPreview;

class TfmView : public QDialog {
    Q_OBJECT
public:
    explicit TfmView(TfmPreview* owner);

    // Components. The form scrolls: they lie on Content, inside ScrollBox.
    QScrollArea* ScrollBox = nullptr;
    QWidget* Content = nullptr;
    QFrame* Panel = nullptr;   // the picture's frame
    QLabel* Image = nullptr;   // the picture; fills Panel
    QFrame* Panel1 = nullptr;  // strip along the bottom of the whole page
    QPushButton* btnOk = nullptr;

    // State.
    TfmPreview* Owner = nullptr;
    QRect PictureRect;     // (0, 0, width, height) of the picture in screen pixels
    QString CaptionText;   // the whole page's caption; the language file's, empty without one
    QImage Picture;
    bool WidthLimited = false, HeightLimited = false;

    void LoadMesResources();
    void FormCreate();
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowChart();
    void ShowPage();
    void PlaceContent();
    QString ChartHint, PageHint;
};
