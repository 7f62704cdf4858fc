#include "shell/about.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "platform/colors.h"
#include "platform/system.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// "fmAbout" and "Buttons" together: the caption and the four shared buttons.
constexpr int LanguageEntries = 5;

// Changes only the window-text colour, on a copy of the label's palette that is then set back.
void SetTextColor(QLabel* label, TColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(color));
    label->setPalette(palette);
}

}  // namespace

TfmAbout::TfmAbout(QWidget* owner) : QDialog(owner)
{
    SetupFixedDialog(this, "fmAbout", "About", QSize(380, 212));

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, 8, 364, 162);
    Panel1->setAutoFillBackground(true);
    QPalette cream = Panel1->palette();
    cream.setColor(QPalette::Window, ColorToQColor(clCream));
    Panel1->setPalette(cream);

    // Creates a label on the panel with its object name and place, and stores it in the given
    // member.
    auto label = [this](QLabel*& field, const char* name, const QString& text, const QRect& rect) {
        field = new QLabel(text, Panel1);
        field->setObjectName(name);
        field->setGeometry(rect);
        return field;
    };

    label(ProgramIcon, "ProgramIcon", QString(), QRect(12, 12, 96, 96));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // Read through the image reader's JPEG support; a logo that cannot be read leaves the place empty.
    QImageReader logo(QString::fromLatin1(LogoResource));
    const QImage picture = logo.read();
    if (!picture.isNull())
        ProgramIcon->setPixmap(QPixmap::fromImage(picture));

    label(lbProduct, "lbProduct", "Ravuvi", QRect(122, 16, 230, 28));
    QFont productFont("Arial");
    productFont.setBold(true);
    productFont.setPixelSize(21);
    lbProduct->setFont(productFont);
    SetTextColor(lbProduct, clNavy);

    label(Label1, "Label1", QString::fromLatin1(ProductVersion), QRect(122, 48, 230, 18));
    label(lbCopyright, "lbCopyright", QString::fromUtf8(MakerCopyright), QRect(122, 70, 230, 36));
    SetTag(lbCopyright, 1);
    lbCopyright->setFont(QFont("Arial"));
    lbCopyright->setWordWrap(true);

    for (QLabel** link : {&lbEmail, &lbHttp}) {
        const bool mail = link == &lbEmail;
        // The mail link sits at y 116 and the web link at y 136, both 340 wide.
        label(*link, mail ? "lbEmail" : "lbHttp", QString::fromLatin1(mail ? MakerEmail : MakerHttp),
              QRect(12, mail ? 116 : 136, 340, 18));
        QFont underlined = (*link)->font();
        underlined.setUnderline(true);
        (*link)->setFont(underlined);
        SetTextColor(*link, clTeal);
        (*link)->setCursor(Qt::PointingHandCursor);
        // A link is reached with Tab too, and opened with Enter or Space.
        (*link)->setFocusPolicy(Qt::StrongFocus);
        (*link)->installEventFilter(this);
    }

    btnOk = NewDialogButton(this, "btnOk", 100, "Ok", QRect(152, 178, 75, 25));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Tab runs from OK to the mail link to the web link.
    setTabOrder(btnOk, lbEmail);
    setTabOrder(lbEmail, lbHttp);

    LoadMesResources();

    // Centred on the screen, whoever owns it.
    CentreOnScreen(this);
}

void TfmAbout::LoadMesResources()
{
    // The labels are not translated.
    Guarded({.Label = "(#UnknownError at fmAbout::LoadMesResources)"},
            [this] { LoadDialogTexts(this, "fmAbout", "Buttons", LanguageEntries, nullptr, {btnOk}); });
}

void TfmAbout::lbEmailClick()
{
    // A failing shell call is not reported.
    OpenShellLink("mailto:" + QString::fromLatin1(MakerEmail));
}

void TfmAbout::lbHttpClick()
{
    OpenShellLink(QString::fromLatin1(MakerHttp));
}

void TfmAbout::lbHttpMouseEnter(QLabel* sender)
{
    SetLinkColor(sender, true);
}

void TfmAbout::lbHttpMouseLeave(QLabel* sender)
{
    SetLinkColor(sender, false);
}

void TfmAbout::SetLinkColor(QLabel* label, bool hot)
{
    // A null label is ignored. Blue marks the hot link, and teal matches the colour set at
    // construction.
    if (label)
        SetTextColor(label, hot ? clBlue : clTeal);
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    if (link && (link == lbEmail || link == lbHttp)) {
        auto open = [this, link] {
            Guarded({.Label = link == lbEmail ? "(#UnknownError at fmAbout::lbEmailClick)"
                                              : "(#UnknownError at fmAbout::lbHttpClick)"},
                    [this, link] { link == lbEmail ? lbEmailClick() : lbHttpClick(); });
        };
        switch (event->type()) {
        case QEvent::Enter:
            lbHttpMouseEnter(link);
            break;
        case QEvent::Leave:
            lbHttpMouseLeave(link);
            break;
        case QEvent::MouseButtonRelease:
            // The release must fall inside the label, so a press dragged off the link opens
            // nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                && link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                open();
                // The handled release or key is consumed. Enter and Leave fall through to the base
                // filter after recolouring.
                return true;
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
