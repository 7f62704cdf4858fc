// The frame every plain dialog is built with: a box the user cannot resize, its fixed size and help page,
// and the OK, Cancel and Help row, where only the dialogs that say so keep OK answering Enter when focused.
#include "data/uTableInsert.h"
#include "documents/uNameGraph.h"
#include "platform/system.h"
#include "shell/about.h"
#include "shell/uOptions.h"
#include "tests/shell/shell_env.h"

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// One row per dialog: the object name, a factory making a fresh instance, the fixed size, the help
// context (nullopt for a dialog that must carry no HelpContext property at all), whether a Cancel
// and Help pair follows OK, and whether OK keeps autoDefault.
struct TFrameCase {
    const char* Name;
    std::function<std::unique_ptr<QDialog>()> Make;
    QSize Size;
    std::optional<int> HelpContext;
    bool HasCancelAndHelp;
    bool OkAutoDefault;
};

}  // namespace

TEST(DialogKit, PlainDialogFrames)
{
    TShellEnvironment env;
    // fmGraphName and fmAbout are the only rows with OkAutoDefault true; the other two expect OK
    // to stay default without answering Enter when focused.
    const TFrameCase cases[] = {
        {"fmOptions", [] { return std::make_unique<TfmOptions>(nullptr); }, {400, 306}, 20, true, false},
        {"fmTableInsert", [] { return std::make_unique<TfmTableInsert>(); }, {266, 166}, 67, true, false},
        {"fmGraphName", [] { return std::make_unique<TfmGraphName>(); }, {285, 72}, 59, true, true},
        {"fmAbout", [] { return std::make_unique<TfmAbout>(); }, {380, 212}, std::nullopt, false, true},
    };
    // The exact flag set carries no minimize or maximize hint, so the frame shows only a title, a
    // system menu and a close button.
    const Qt::WindowFlags fixedBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                     | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    for (const TFrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<QDialog> dialog = c.Make();
        EXPECT_EQ(dialog->objectName(), c.Name);
        EXPECT_EQ(dialog->windowFlags(), fixedBox);
        // Equal minimum and maximum sizes are what keep the box from being resized; fmOptions, for
        // one, is pinned at 400 x 306.
        EXPECT_EQ(dialog->minimumSize(), c.Size);
        EXPECT_EQ(dialog->maximumSize(), c.Size);
        const QVariant help = dialog->property("HelpContext");
        // An unset dynamic property reads back as an invalid QVariant, so fmAbout passes only if
        // HelpContext was never set on it.
        EXPECT_EQ(help.isValid(), c.HelpContext.has_value());
        if (c.HelpContext) {
            EXPECT_EQ(help.toInt(), *c.HelpContext);
        }

        auto* ok = dialog->findChild<QPushButton*>("btnOk");
        ASSERT_NE(ok, nullptr);
        // Tags 100, 101 and 102 mark OK, Cancel and Help.
        EXPECT_EQ(Tag(ok), 100);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->autoDefault(), c.OkAutoDefault);
        EXPECT_EQ(ok->size(), QSize(75, 25));
        // fmAbout has OK alone, so its checks end here.
        if (!c.HasCancelAndHelp)
            continue;
        auto* cancel = dialog->findChild<QPushButton*>("btnCancel");
        auto* helpButton = dialog->findChild<QPushButton*>("btnHelp");
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(helpButton, nullptr);
        EXPECT_EQ(Tag(cancel), 101);
        EXPECT_EQ(Tag(helpButton), 102);
        for (const QPushButton* b : {cancel, helpButton}) {
            EXPECT_FALSE(b->autoDefault());
            EXPECT_FALSE(b->isDefault());
            EXPECT_EQ(b->y(), ok->y());
            EXPECT_EQ(b->size(), QSize(75, 25));
        }
        EXPECT_LT(ok->x(), cancel->x());
        EXPECT_LT(cancel->x(), helpButton->x());
        // The Help button carries the dialog's own context; the QVariants compare equal, so an
        // unset value on both would match as well.
        EXPECT_EQ(helpButton->property("HelpContext"), help);
    }
}
