#include "tests/data/formula_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QStringList Names(const QComboBox* combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// What became of one run of a small dialog.
struct TRun {
    bool Finished = false;
    int Result = -1;
};

// The folder cannot take a new file (nor lose one) while this lives: read-only for an ordinary user, and
// immutable for root, who writes through permissions. False when neither can be had here.
class TLockedFolder {
public:
    explicit TLockedFolder(const QString& path) : Path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(path + "/probe");
        if (!probe.open(QIODevice::WriteOnly)) {
            Locked = true;
            return;
        }
        probe.close();
        probe.remove();
        Fd = ::open(path.toUtf8().constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (Fd >= 0 && ioctl(Fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            Locked = ioctl(Fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~TLockedFolder()
    {
        if (Fd >= 0) {
            int flags = 0;
            if (ioctl(Fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(Fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(Fd);
        }
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Locked = false;

private:
    QString Path;
    int Fd = -1;
};

}  // namespace

class FormulaListTest : public FormulaTest {
protected:
    void WriteList(const QByteArray& bytes) { Folder.Write(FormulaListName, bytes); }
    QByteArray FileText() const { return Folder.Read(FormulaListName); }

    // Add... with the name typed and OK pressed, the questions answered from Messages' queue.
    TRun Add(const QString& name)
    {
        TRun run;
        Modal.Then([&run, name](QDialog* d) {
            auto* add = qobject_cast<TfmAddFormula*>(d);
            if (!add) {
                ADD_FAILURE() << "not the name dialog";
                return static_cast<int>(mrCancel);
            }
            QObject::connect(add, &QDialog::finished, [&run](int result) {
                run.Finished = true;
                run.Result = result;
            });
            add->show();
            add->edName->setText(name);
            add->btnOk->click();
            return add->result();
        });
        Dialog->btnAdd->click();
        return run;
    }
    // Delete... with the rows of the given lines selected and OK pressed.
    TRun Delete(const QStringList& lines)
    {
        TRun run;
        Modal.Then([&run, lines](QDialog* d) {
            auto* del = qobject_cast<TfmDelFormulas*>(d);
            if (!del) {
                ADD_FAILURE() << "not the deletion dialog";
                return static_cast<int>(mrCancel);
            }
            QObject::connect(del, &QDialog::finished, [&run](int result) {
                run.Finished = true;
                run.Result = result;
            });
            del->show();
            for (int i = 0; i < del->lbxFormulas->count(); ++i)
                del->lbxFormulas->item(i)->setSelected(lines.contains(del->lbxFormulas->item(i)->text()));
            del->btnOk->click();
            return del->result();
        });
        Dialog->btnDelete->click();
        return run;
    }

    ModalHook Modal;
};

TEST_F(FormulaListTest, AddedFormulasAreSortedLinesOfTheFile)
{
    TfmFunction& dialog = Open();
    EXPECT_FALSE(dialog.btnDelete->isEnabled());  // no file: an empty list, without a message
    EXPECT_FALSE(dialog.btnAdd->isEnabled());     // no formula to name
    dialog.edFormula->setText("x*2");
    EXPECT_TRUE(Add("b").Finished);
    dialog.edFormula->setText("sin[x]");
    EXPECT_TRUE(Add("a").Finished);
    dialog.edFormula->setText("x=1");  // a formula may hold "=": only the name ends at the first one
    EXPECT_TRUE(Add("c").Finished);
    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_EQ(FileText(), "a=sin[x]\r\nb=x*2\r\nc=x=1\r\n");
    EXPECT_EQ(Names(dialog.cbFormulaList), QStringList({"a", "b", "c"}));
    // Names are matched with their case: "A" is a formula of its own, added without a question.
    dialog.edFormula->setText("cos[x]");
    EXPECT_TRUE(Add("A").Finished);
    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_EQ(dialog.FormulaList.Count(), 4);
    EXPECT_EQ(dialog.FormulaList.Formula("A"), "cos[x]");
    EXPECT_EQ(dialog.FormulaList.Formula("a"), "sin[x]");
    EXPECT_TRUE(dialog.btnDelete->isEnabled());

    // Read back by the next dialog, and a name picked puts its own formula into the edit.
    TfmFunction& next = Open();
    QStringList names = Names(next.cbFormulaList);
    names.sort();
    EXPECT_EQ(names, QStringList({"A", "a", "b", "c"}));
    const int c = next.cbFormulaList->findText("c");
    next.cbFormulaList->setCurrentIndex(c);
    next.cbFormulaListSelect(c);
    EXPECT_EQ(next.edFormula->text(), "x=1");
    EXPECT_EQ(next.cbFormulaList->currentIndex(), c);  // the pick stays while it writes the edit
    EXPECT_TRUE(next.btnCompute->isEnabled());
    const int upper = next.cbFormulaList->findText("A", Qt::MatchExactly | Qt::MatchCaseSensitive);
    next.cbFormulaListSelect(upper);
    EXPECT_EQ(next.edFormula->text(), "cos[x]");
    next.edFormula->setText("x=12");                   // typing clears it
    EXPECT_EQ(next.cbFormulaList->currentIndex(), -1);
}

TEST_F(FormulaListTest, AddingAnExistingNameAsksFirst)
{
    const struct {
        const char* Name;
        int Answer;
        bool Closed;
        QByteArray File;
    } cases[] = {
        {"Yes replaces the formula", mrYes, true, "a=x+1\r\nsq=x*x*x\r\n"},
        {"No changes nothing", mrNo, true, "sq=x*x\r\na=x+1\r\n"},
        {"Cancel stays for another name", mrCancel, false, "sq=x*x\r\na=x+1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteList("sq=x*x\r\na=x+1\r\n");
        TfmFunction& dialog = Open();
        dialog.edFormula->setText("x*x*x");
        Messages.Clear();
        Messages.Answer(c.Answer);
        const TRun run = Add("sq");
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, BuiltIn("WarSameName", {"sq"}));
        EXPECT_EQ(Messages.Last().Type, mtWarning);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbYes, mbNo, mbCancel}));
        EXPECT_EQ(run.Finished, c.Closed);
        EXPECT_EQ(FileText(), c.File);
        EXPECT_EQ(Names(dialog.cbFormulaList), QStringList({"a", "sq"}));
    }
}

TEST_F(FormulaListTest, NamesThatCannotBeStoredAreRefused)
{
    const struct {
        const char* Typed;
        QString Text;
    } cases[] = {
        {"", BuiltIn("WarBlank")},
        {"   ", BuiltIn("WarBlank")},
        // The file's name ends at the first "=": "a=b" would come back as the name "a".
        {"a=b", BuiltIn("WarNameEqual")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TfmFunction& dialog = Open();
        dialog.edFormula->setText("x");
        Messages.Clear();
        const TRun run = Add(c.Typed);
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Text);
        EXPECT_EQ(Messages.Last().Type, mtWarning);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK}));
        EXPECT_FALSE(run.Finished);  // the dialog stays open
        EXPECT_EQ(dialog.FormulaList.Count(), 0);
        EXPECT_FALSE(QFile::exists(Folder.FilePath(FormulaListName)));
    }
}

TEST_F(FormulaListTest, DeletingAsksByTheNumberSelected)
{
    const QByteArray file = "a=1\r\nb=2\r\nc=3\r\nd=4\r\n";
    const struct {
        const char* Name;
        QStringList Selected;
        int Answer;  // -1: no question
        QString Question;
        bool Closed;
        QByteArray File;
    } cases[] = {
        {"none selected", {}, -1, {}, false, file},
        {"one, Yes", {"b=2"}, mrYes, BuiltIn("WarDelFormula", {"b"}), true, "a=1\r\nc=3\r\nd=4\r\n"},
        {"three, Yes", {"a=1", "c=3", "d=4"}, mrYes, BuiltIn("WarDelFormulas", {3u}), true, "b=2\r\n"},
        {"two, No", {"a=1", "b=2"}, mrNo, BuiltIn("WarDelFormulas", {2u}), true, file},
        {"one, Cancel", {"d=4"}, mrCancel, BuiltIn("WarDelFormula", {"d"}), false, file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteList(file);
        TfmFunction& dialog = Open();
        Messages.Clear();
        if (c.Answer >= 0)
            Messages.Answer(c.Answer);
        const TRun run = Delete(c.Selected);
        if (c.Answer < 0) {
            EXPECT_EQ(Messages.Count(), 0);
        } else {
            ASSERT_EQ(Messages.Count(), 1);
            EXPECT_EQ(Messages.Last().Text, c.Question);
            EXPECT_EQ(Messages.Last().Type, mtWarning);
            EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbYes, mbNo, mbCancel}));
        }
        EXPECT_EQ(run.Finished, c.Closed);
        EXPECT_EQ(FileText(), c.File);
        EXPECT_EQ(dialog.FormulaList.Text().toUtf8(), c.File);
        QStringList names;
        for (const QString& line : QString::fromUtf8(c.File).split("\r\n", Qt::SkipEmptyParts))
            names << TFormulaList::NameOf(line);
        EXPECT_EQ(Names(dialog.cbFormulaList), names);
    }
    // Deleting the last formula disables Delete....
    WriteList("z=1\r\n");
    TfmFunction& dialog = Open();
    Messages.Answer(mrYes);
    Delete({"z=1"});
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    EXPECT_EQ(FileText(), "");
}

TEST_F(FormulaListTest, HandEditedFilesAreReadAsTheyStand)
{
    // LF or CR LF, blank lines, a line without "=" (an empty name), a byte order mark, names in any order.
    WriteList("\xEF\xBB\xBFzeta=x\nno equals sign\r\n\r\n\xC3\xA9t\xC3\xA9=x^2\r\nalpha=x=2\n");
    TfmFunction& dialog = Open();
    EXPECT_EQ(Messages.Count(), 0);
    QStringList names = Names(dialog.cbFormulaList);
    names.sort();
    EXPECT_EQ(names, QStringList({"", "alpha", "zeta", QString::fromUtf8("\xC3\xA9t\xC3\xA9")}));
    EXPECT_EQ(dialog.FormulaList.Count(), 4);
    EXPECT_EQ(dialog.FormulaList.Formula("alpha"), "x=2");
    EXPECT_EQ(dialog.FormulaList.Formula(QString::fromUtf8("\xC3\xA9t\xC3\xA9")), "x^2");
}

TEST_F(FormulaListTest, UnreadableFileSaysSo)
{
    // A folder by the list's name exists and cannot be read as a file.
    ASSERT_TRUE(QDir(Folder.Path()).mkdir(FormulaListName));
    TfmFunction& dialog = Open();
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, "Can't open the ExpList.frm File!");
    EXPECT_EQ(Messages.Last().Type, mtError);
    EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
    EXPECT_EQ(Messages.Last().HelpContext, 77);
    EXPECT_EQ(dialog.FormulaList.Count(), 0);
}

TEST_F(FormulaListTest, AFifoByTheListsNameIsRefusedAtOnce)
{
    FifoGuard fifo(Folder.FilePath(FormulaListName));
    ASSERT_TRUE(fifo.Made());
    TfmFunction& dialog = Open();
    EXPECT_FALSE(fifo.Released()) << "the dialog waited on the FIFO";
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, "Can't open the ExpList.frm File!");
    EXPECT_EQ(dialog.FormulaList.Count(), 0);
}

TEST_F(FormulaListTest, ASaveOnAFullDiskKeepsTheOldFile)
{
    WriteList("old=x\r\n");
    TfmFunction& dialog = Open();
    dialog.edFormula->setText("x+1");
    {
        // The new list does not fit; the old one is shorter than the limit.
        FileSizeLimit full(10);
        ASSERT_TRUE(full.Active());
        EXPECT_TRUE(Add("new").Finished);
    }
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, "Can't save the ExpList.frm File!");
    EXPECT_EQ(FileText(), "old=x\r\n");
    EXPECT_EQ(QDir(Folder.Path()).entryList({"*ExpList*"}, QDir::Files | QDir::Hidden), QStringList{"ExpList.frm"});
}

TEST_F(FormulaListTest, FailedSaveKeepsTheOldFile)
{
    WriteList("old=x\r\n");
    TfmFunction& dialog = Open();
    dialog.edFormula->setText("x+1");
    {
        TLockedFolder locked(Folder.Path());
        if (!locked.Locked)
            GTEST_SKIP() << "the folder cannot be locked here";
        const TRun run = Add("new");
        EXPECT_TRUE(run.Finished);
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, "Can't save the ExpList.frm File!");
        EXPECT_EQ(Messages.Last().Type, mtError);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
        EXPECT_EQ(Messages.Last().HelpContext, 78);
    }
    // The file keeps its old content, the list in memory the change, which the next save writes.
    EXPECT_EQ(FileText(), "old=x\r\n");
    EXPECT_EQ(dialog.FormulaList.Lines(), QStringList({"new=x+1", "old=x"}));
    dialog.edFormula->setText("x+2");
    Add("newer");
    EXPECT_EQ(FileText(), "new=x+1\r\nnewer=x+2\r\nold=x\r\n");
}

TEST_F(FormulaListTest, ShippedListComputes)
{
    // Every formula of the list the program ships is a formula the library computes over a plain range.
    ASSERT_TRUE(QFile::copy(RAVUVI_SOURCE_DIR "/resources/ExpList.frm", Folder.FilePath(FormulaListName)));
    UseLibrary(RealCompute);
    TfmFunction& dialog = Open();
    ASSERT_GE(dialog.cbFormulaList->count(), 5);
    // Opened with an empty f(x), the list shows no formula as chosen.
    EXPECT_TRUE(dialog.edFormula->text().isEmpty());
    EXPECT_EQ(dialog.cbFormulaList->currentIndex(), -1);
    EXPECT_TRUE(dialog.cbFormulaList->currentText().isEmpty());
    for (int i = 0; i < dialog.cbFormulaList->count(); ++i) {
        SCOPED_TRACE(dialog.cbFormulaList->itemText(i).toStdString());
        dialog.cbFormulaListSelect(i);
        SetRange(0.5, 10, 20);
        dialog.btnComputeClick();
        EXPECT_EQ(dialog.Results->Count(), 21);
    }
    EXPECT_EQ(Messages.Count(), 0);
}
