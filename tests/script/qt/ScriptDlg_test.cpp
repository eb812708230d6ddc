// The Dided Edoved dialog: runs, Stop, snippets, and the script library on a real folder.
#include "script/qt/CScriptDlg.h"

#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "script/CBasic.h"
#include "script/CRegexFunctions.h"
#include "script/qt/COutputList.h"
#include "script/qt/CScriptEditor.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet {
namespace {

using namespace std::string_literals;
using Dlg = CScriptDlg;

std::string Utf8(const QString& str) { return str.toUtf8().toStdString(); }

class ScriptDlgTest : public ::testing::Test {
protected:
    void SetUp() override { m_strFolder = m_root / "Scripts/"; m_root.MakeFolder("Scripts"); }

    /// Makes the dialog as the name editor does: fields set, then shown.
    void Open(const std::string& strScript, const std::string& strNames = {},
              const std::string& strTestInput = {}, std::string strFolder = {}) {
        if (strFolder.empty()) strFolder = m_strFolder;
        m_pDlg = std::make_unique<Dlg>(m_prompt, m_fs, strFolder);
        m_pDlg->m_strScript = strScript;
        m_pDlg->m_strNames = strNames;
        m_pDlg->m_strTestInput = strTestInput;
        m_pDlg->show();
    }
    template <class T = QWidget>
    T* Get(int nId) const {
        T* p = qobject_cast<T*>(m_pDlg->Control(nId));
        EXPECT_NE(p, nullptr) << nId;
        return p;
    }
    void Click(int nId) { QTest::mouseClick(Get<QPushButton>(nId), Qt::LeftButton); }
    QListWidget* ScriptList() const { return Get<QListWidget>(Dlg::IDC_SCRIPT_LIST); }
    QListWidget* Snippets() const { return Get<QListWidget>(Dlg::IDC_SNIPPETS); }
    QLineEdit* NameBox() const { return Get<QLineEdit>(Dlg::IDC_SCRIPT_NAME); }
    std::string EditorText() const { return m_pDlg->Editor()->ScriptText(); }

    std::vector<std::string> ListTexts(QListWidget* pList) const {
        std::vector<std::string> texts;
        for (int i = 0; i < pList->count(); ++i) texts.push_back(Utf8(pList->item(i)->text()));
        return texts;
    }
    void PickScript(const std::string& strEntry) {
        const QList<QListWidgetItem*> found =
            ScriptList()->findItems(QString::fromUtf8(strEntry.c_str()), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << strEntry;
        ScriptList()->setCurrentItem(found.front());  // a selection change, as a click makes
    }
    std::vector<std::string> OutputLines() const {
        const COutputListModel& model = m_pDlg->OutputList()->Model();
        std::vector<std::string> lines;
        for (int i = 0; i < model.LineCount(); ++i) lines.push_back(model.Line(i));
        return lines;
    }
    bool OutputHas(const std::string& strText) const {
        for (const std::string& line : OutputLines())
            if (line.find(strText) != std::string::npos) return true;
        return false;
    }
    /// Every control whose enabled state follows the runs.
    std::vector<int> CommandControls() const {
        return {Dlg::IDC_RUN_SCRIPT,  Dlg::IDC_CLOSE,       Dlg::IDC_TEST_INPUT,
                Dlg::IDC_TEST_OUTPUT, Dlg::IDC_TEST_RUN,    Dlg::IDC_SAVE_SCRIPT,
                Dlg::IDC_SCRIPT_NAME, Dlg::IDC_DELETE_SCRIPT, Dlg::IDC_SNIPPETS,
                Dlg::IDC_SCRIPT_LIST, Dlg::IDC_SCRIPT_EDITOR};
    }
    bool AllCommandsEnabled() const {
        for (int nId : CommandControls())
            if (!m_pDlg->Control(nId)->isEnabled()) return false;
        return true;
    }

    test::TempFolder m_root;
    std::string m_strFolder;
    CScriptedPrompt m_prompt;
    CPosixFileSystem m_fs;
    std::unique_ptr<Dlg> m_pDlg;
};

TEST_F(ScriptDlgTest, OpensWithItsControlsAndTheOpenersFields) {
    m_pDlg = std::make_unique<Dlg>(m_prompt, m_fs, m_strFolder);
    EXPECT_EQ(m_pDlg->m_strScriptName, "New Script");
    m_pDlg->m_strScript = "print FileName\r\n";
    m_pDlg->m_strScriptName = "Mine";
    m_pDlg->m_strTestInput = "a.txt\r\nb.txt";
    m_pDlg->show();

    EXPECT_EQ(Utf8(m_pDlg->windowTitle()), "Dided Edoved");
    EXPECT_EQ(EditorText(), "print FileName\r\n");
    EXPECT_EQ(Utf8(NameBox()->text()), "Mine");
    EXPECT_EQ(Utf8(Get<QPlainTextEdit>(Dlg::IDC_TEST_INPUT)->toPlainText()), "a.txt\nb.txt");
    struct Button {
        int nId;
        const char* pText;
    } buttons[] = {{Dlg::IDC_RUN_SCRIPT, "&Run Script"},
                   {Dlg::IDC_CLOSE, "&Close"},
                   {Dlg::IDC_STOP, "&Stop"},
                   {Dlg::IDC_SAVE_SCRIPT, "Sa&ve Script"},
                   {Dlg::IDC_DELETE_SCRIPT, "&Delete Script"},
                   {Dlg::IDC_TEST_RUN, "&Test Run Script"}};
    for (const Button& b : buttons) EXPECT_EQ(Utf8(Get<QPushButton>(b.nId)->text()), b.pText);
    EXPECT_TRUE(Get<QPushButton>(Dlg::IDC_RUN_SCRIPT)->isDefault());

    std::vector<std::string> labels;
    for (QLabel* pLabel : m_pDlg->findChildren<QLabel*>()) labels.push_back(Utf8(pLabel->text()));
    for (const char* p : {"&Process all file names with the script:", "Scr&ipts", "Script &Name",
                          "&Help Files (double-click to insert the code)", "Test Inp&ut",
                          "Test &Output"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), p), labels.end()) << p;
    auto groups = m_pDlg->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(Utf8(groups.front()->title()), "Test / Debug");

    EXPECT_EQ(ListTexts(ScriptList()), std::vector<std::string>{"<Current Script>"});
    EXPECT_TRUE(ScriptList()->selectedItems().isEmpty());
    // The editor and the output list take the extra space.
    const QSize editorBefore = m_pDlg->Editor()->size();
    const QSize outputBefore = m_pDlg->OutputList()->size();
    const QSize listBefore = ScriptList()->size();
    m_pDlg->resize(m_pDlg->width() + 200, m_pDlg->height() + 200);
    QApplication::processEvents();
    EXPECT_GT(m_pDlg->Editor()->width(), editorBefore.width());
    EXPECT_GT(m_pDlg->Editor()->height(), editorBefore.height());
    EXPECT_GT(m_pDlg->OutputList()->width(), outputBefore.width());
    EXPECT_GT(m_pDlg->OutputList()->height(), outputBefore.height());
    EXPECT_EQ(ScriptList()->width(), listBefore.width());
}

TEST_F(ScriptDlgTest, TestRunFillsTheTestOutputAndKeepsVariablesBetweenRuns) {
    Open("n = n + 1\r\nFileName = UCase(FileName) + Format(n, 2)\r\n"
         "if TestFunction(1, 2, 3) <> 0 then\r\nFileExt = \"bad\"\r\nendif",
         "", "photo.jpg\r\nREADME\r\narchive.tar.gz");
    NameBox()->setText("Counter");
    EXPECT_FALSE(m_pDlg->Progress()->isTextVisible());  // idle: no empty text field
    Click(Dlg::IDC_TEST_RUN);

    EXPECT_EQ(m_pDlg->m_strTestOutput, "PHOTO01.jpg\r\nREADME02\r\nARCHIVE.TAR03.gz\r\n");
    EXPECT_EQ(Utf8(Get<QPlainTextEdit>(Dlg::IDC_TEST_OUTPUT)->toPlainText()),
              "PHOTO01.jpg\nREADME02\nARCHIVE.TAR03.gz\n");
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{
                                 "\x03" "04,00>Script Test START", "\x03" "05,00>FileCount=3",
                                 "\x03" "06,00>Processing File1: photo.jpg",
                                 "\x03" "06,00>Processing File2: README",
                                 "\x03" "06,00>Processing File3: archive.tar.gz",
                                 "\x03" "04,00>Script Test END "}));
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->m_strScriptName, "Counter");
    EXPECT_EQ(m_pDlg->Progress()->maximum(), 3);
    EXPECT_EQ(m_pDlg->Progress()->value(), 3);
    EXPECT_EQ(Utf8(m_pDlg->Progress()->text()), "3 of 3 files");
    EXPECT_TRUE(m_pDlg->Progress()->isTextVisible());
    EXPECT_TRUE(AllCommandsEnabled());

    // The interpreter lives as long as the dialog: the count goes on.
    Click(Dlg::IDC_TEST_RUN);
    EXPECT_EQ(m_pDlg->m_strTestOutput, "PHOTO04.jpg\r\nREADME05\r\nARCHIVE.TAR06.gz\r\n");
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(ScriptDlgTest, TheBarCountsInTheDigitsOfItsEnglishText) {
    // A user whose language writes other digits (Arabic here) still reads "3 of 3 files".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    Open("FileName = FileName", "", "a\r\nb\r\nc");
    QLocale::setDefault(before);
    Click(Dlg::IDC_TEST_RUN);
    EXPECT_EQ(Utf8(m_pDlg->Progress()->text()), "3 of 3 files");
}

TEST_F(ScriptDlgTest, RunScriptOverAllNamesGivesTheResultAndClosesWithOk) {
    Open("FileExt = UCase(FileExt)\r\nFileName = FileName + \" \"", "a.txt\r\nb.jpg\r\nc");
    Click(Dlg::IDC_RUN_SCRIPT);
    // The spaces after the last name go; a name without a dot gets none.
    EXPECT_EQ(m_pDlg->m_strResult, "a .TXT\r\nb .JPG\r\nc");
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->m_strScript, "FileExt = UCase(FileExt)\r\nFileName = FileName + \" \"");
    EXPECT_TRUE(m_prompt.Beeps().empty());
}

TEST_F(ScriptDlgTest, FileFactsReadEachLinesFileInRunScriptAndNoFileInTestRun) {
    test::TempFolder files;
    files.WriteFile("one.txt", "1");
    files.WriteFile("three.txt", "333");
    Open("FileName = FileName + \"_\" + FileSize()", "first.txt\r\nsecond.txt\r\nthird.txt",
         "one.txt");
    // The lines stand for the files as read, whatever the lines say now; the third has none.
    std::vector<int> asked;
    m_pDlg->m_fnFileOfLine = [&](int nLine) {
        asked.push_back(nLine);
        if (nLine == 0) return files / "one.txt";
        if (nLine == 1) return files / "three.txt";
        return std::string();
    };
    Click(Dlg::IDC_TEST_RUN);
    EXPECT_EQ(m_pDlg->m_strTestOutput, "one_.txt\r\n");
    EXPECT_TRUE(asked.empty()) << "the test lines stand for no file";
    Click(Dlg::IDC_RUN_SCRIPT);
    EXPECT_EQ(m_pDlg->m_strResult, "first_1.txt\r\nsecond_3.txt\r\nthird_.txt");
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

TEST_F(ScriptDlgTest, RunScriptInsideExecEndsTheModalLoopWithOk) {
    m_pDlg = std::make_unique<Dlg>(m_prompt, m_fs, m_strFolder);
    m_pDlg->m_strScript = "FileName = LCase(FileName)";
    m_pDlg->m_strNames = "ONE.txt\r\nTWO.txt";
    QTimer::singleShot(0, m_pDlg.get(), [this] { Click(Dlg::IDC_RUN_SCRIPT); });
    EXPECT_EQ(m_pDlg->exec(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_strResult, "one.txt\r\ntwo.txt");
}

TEST_F(ScriptDlgTest, NoNamesCloseWithAnEmptyResult) {
    Open("x = 1");
    Click(Dlg::IDC_RUN_SCRIPT);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_strResult, "");
    EXPECT_EQ(Utf8(m_pDlg->Progress()->text()), "0 of 0 files");
}

TEST_F(ScriptDlgTest, AnErrorKeepsTheDialogOpenAndTheNamesUntaken) {
    Open("FileName = UCase(FileName)\r\nif FileNumber == 2 then\r\nx = 1 / 0\r\nendif",
         "a\r\nb\r\nc");
    Click(Dlg::IDC_RUN_SCRIPT);
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_NE(m_pDlg->result(), QDialog::Accepted);
    EXPECT_TRUE(OutputHas("Divizion by zero"));
    EXPECT_TRUE(OutputHas("Processing File3: c"));
    EXPECT_EQ(OutputLines().back(), "\x03" "00,05 Errors in Script! - nothing was done");
    EXPECT_EQ(m_prompt.Beeps().size(), 1u);
    EXPECT_TRUE(AllCommandsEnabled());

    // Mended, the same dialog runs again and closes.
    m_pDlg->Editor()->SetScriptText("FileName = UCase(FileName)");
    Click(Dlg::IDC_RUN_SCRIPT);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_strResult, "A\r\nB\r\nC");
}

TEST_F(ScriptDlgTest, StopDuringALongScriptEndsTheRunAsAnError) {
    Open("for i = 1 to 200000000\r\nx = i\r\nnext i", "a\r\nb\r\nc");
    struct Seen {
        bool bFired = false, bRunning = false, bCommandsOff = true, bStopOn = false;
        bool bStillOpenAfterClose = false;
        int nMaximum = 0;
    } seen;
    auto stopper = [&] {
        seen.bFired = true;
        seen.bRunning = m_pDlg->IsRunning();
        for (int nId : CommandControls())
            if (m_pDlg->Control(nId)->isEnabled()) seen.bCommandsOff = false;
        seen.bStopOn = m_pDlg->Control(Dlg::IDC_STOP)->isEnabled();
        seen.nMaximum = m_pDlg->Progress()->maximum();
        // Escape and the close box cannot take the dialog away under the script.
        m_pDlg->reject();
        seen.bStillOpenAfterClose = m_pDlg->isVisible();
        Click(Dlg::IDC_STOP);
    };
    // Once the first file is under way, Stop a little later, from inside the script's drains.
    std::function<void()> watch = [&] {
        if (OutputHas("Processing File1")) QTimer::singleShot(50, m_pDlg.get(), stopper);
        else QTimer::singleShot(0, m_pDlg.get(), watch);
    };
    QTimer::singleShot(0, m_pDlg.get(), watch);
    Click(Dlg::IDC_RUN_SCRIPT);

    ASSERT_TRUE(seen.bFired);
    EXPECT_TRUE(seen.bRunning);
    EXPECT_TRUE(seen.bCommandsOff);
    EXPECT_TRUE(seen.bStopOn);
    EXPECT_TRUE(seen.bStillOpenAfterClose);
    EXPECT_EQ(seen.nMaximum, 3);
    EXPECT_TRUE(OutputHas("Script has been terminated"));
    EXPECT_TRUE(OutputHas("\x03" "04,00>BREAK "));
    EXPECT_FALSE(OutputHas("Processing File2"));
    EXPECT_EQ(OutputLines().back(), "\x03" "00,05 Errors in Script! - nothing was done");
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_FALSE(m_pDlg->IsRunning());
    EXPECT_TRUE(AllCommandsEnabled());
}

TEST_F(ScriptDlgTest, StopBetweenFilesClosesWithTheNamesDoneSoFar) {
    Open("FileName = UCase(FileName)", "a\r\nb\r\nc\r\nd");
    // Checked at every drain of the run: Stop as soon as the first file is done.
    std::function<void()> watch = [&] {
        if (m_pDlg->Progress()->value() >= 1) Click(Dlg::IDC_STOP);
        else QTimer::singleShot(0, m_pDlg.get(), watch);
    };
    QTimer::singleShot(0, m_pDlg.get(), watch);
    Click(Dlg::IDC_RUN_SCRIPT);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_strResult, "A");
    EXPECT_TRUE(OutputHas("\x03" "04,00>BREAK "));
}

TEST_F(ScriptDlgTest, AThousandFilesPaintTheBarAndTheOutputAtAPaceAndEndOnTheLastCount) {
    std::string strNames;
    for (int i = 0; i < 1000; ++i) strNames += "f" + std::to_string(i) + "\r\n";
    Open("FileName = UCase(FileName)", "", strNames);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pDlg.get()));
    struct CPaints : QObject {
        bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
            if (pEvent->type() == QEvent::Paint) ++m_nPaints[pWatched];
            return false;
        }
        std::map<QObject*, int> m_nPaints;
    } paints;
    m_pDlg->Progress()->installEventFilter(&paints);
    m_pDlg->OutputList()->viewport()->installEventFilter(&paints);
    QElapsedTimer clock;
    clock.start();
    Click(Dlg::IDC_TEST_RUN);
    const qint64 nBound = 2 * (clock.elapsed() / CPaintPacer::PERIOD_MS + 2);
    EXPECT_LE(paints.m_nPaints[m_pDlg->Progress()], nBound);
    EXPECT_LE(paints.m_nPaints[m_pDlg->OutputList()->viewport()], nBound);

    // The end of the run paints what it ended with.
    paints.m_nPaints.clear();
    QApplication::processEvents();
    EXPECT_EQ(Utf8(m_pDlg->Progress()->text()), "1000 of 1000 files");
    EXPECT_EQ(paints.m_nPaints[m_pDlg->Progress()], 1);
    EXPECT_EQ(paints.m_nPaints[m_pDlg->OutputList()->viewport()], 1);
    EXPECT_EQ(OutputLines().back(), "\x03" "04,00>Script Test END ");
}

const std::vector<std::string> EXPECTED_SNIPPETS = {
    "FileNumber",
    "FileCount",
    "FileName",
    "FileExt",
    "if...then...else...endif",
    "for...next",
    "print \"Text:\", variable",
    "nLength = Len(string) // length of string",
    "string = Left(string, 4)",
    "string = Right(string, 4)",
    "string = Mid(string, nPosition, nCount) // nCount=0 ->till end",
    "string = LCase(string) // lower case",
    "string = UCase(string) // upper case",
    "string = Str(nNumber) // number to string",
    "nNumber = Val(string) // string to number",
    "string = Char(byte)",
    "string = Format(nNumber, nStringLength) //(123,5) -> '00123'",
    "nPosition = Find(string, sub_string)",
    "nPosition = ReverseFind(string, sub_string)",
    "string = Replace(string, old_string, new_string) // all occurrences",
    "string = Delete(string, nPosition, nCount)",
    "string = Insert(string, nPosition, sub_string)",
    "string = FindNumbers(string) // extract first set of numbers from left",
    "string = ReverseFindNumbers(string) // extract first set of numbers from right",
    "string = Trim(string) // trim spaces from left and right",
    "bool = IsNumeric(string)",
    "nPosition = RegexFind(string, \"\\\\d+\") // first match of a pattern, -1: none",
    "string = RegexReplace(string, \"^IMG_(\\\\d+)\", \"Photo-$1\") // $1: group 1",
    "string = RegexGroup(string, \"(\\\\d+)\", 1) // group 1 of the first match",
    "string = FileSize() // size of the file in bytes, as digits",
    "string = FileDate(\"%Y-%m-%d\") // date the file was last modified",
    "string = PhotoDate(\"%Y-%m-%d_%H%M%S\") // date the photo was taken",
    "string = PhotoTag(\"Exif.Image.Model\") // an EXIF, IPTC or XMP value",
    "string = AudioTag(\"artist\") // artist, title, album, track, year, genre, comment",
    "string = NFC(string) // accented letters composed, as most systems write them",
    "string = NFD(string) // accented letters decomposed, as macOS writes them",
    "string = RemoveAccents(string) // letters without their accents",
    "string = ToAscii(string) // transliterated, '_' for the rest",
    "string = SafeName(string) // safe for Windows and FAT volumes",
    "goto 100  // jumps to label 100",
    "100 a = 1 // label 100 ",
    "gosub 100  // jumps to subroutine label 100",
    "100 a = 1 // subroutine 100 \r\nreturn  //return from subroutine ",
    "end // end of script, put subroutines after this",
};

TEST_F(ScriptDlgTest, TheDialogFitsA1280By800ScreenAtEveryScaleWithItsButtonsWhole) {
    Open("print FileName");
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        // The screen's free area below a 30-pixel panel, in the logical pixels of the scale.
        const QRect available(0, int(30 / scale), int(1280 / scale), int(770 / scale));
        m_pDlg->FitToScreen(available);
        m_pDlg->layout()->activate();
        EXPECT_TRUE(available.contains(m_pDlg->frameGeometry()))
            << m_pDlg->width() << "x" << m_pDlg->height();
        if (scale == 1.0) {
            EXPECT_EQ(m_pDlg->size(), QSize(906, 590));
        }
        for (int nId : {Dlg::IDC_RUN_SCRIPT, Dlg::IDC_CLOSE, Dlg::IDC_STOP}) {
            const QWidget* pButton = m_pDlg->Control(nId);
            EXPECT_GE(pButton->height(), pButton->sizeHint().height()) << nId;
            EXPECT_TRUE(m_pDlg->rect().contains(
                QRect(pButton->mapTo(m_pDlg.get(), QPoint(0, 0)), pButton->size())))
                << nId;
        }
        EXPECT_GT(m_pDlg->Editor()->height(), 0);
        EXPECT_GT(m_pDlg->OutputList()->height(), 0);
    }
}

TEST_F(ScriptDlgTest, SnippetListHoldsItsEntriesInOrder) {
    Open("");
    EXPECT_EQ(Snippets()->count(), int(EXPECTED_SNIPPETS.size()));
    EXPECT_EQ(ListTexts(Snippets()), EXPECTED_SNIPPETS);
}

TEST_F(ScriptDlgTest, DoubleClickInsertsTheSnippetAtTheCaretOrOverTheSelection) {
    Open("ab");
    struct Case {
        const char* entry;
        std::string inserted;
    } cases[] = {
        {"for...next", "for i= 0 to 100\r\n\t//loop body\r\nnext i\r\n"},
        {"if...then...else...endif",
         "if CONDITION then\r\n\t//TRUE code\r\nelse\r\n\t//FALSE code\r\nendif\r\n"},
        {"FileName", "FileName "},
        {"FileNumber", "FileNumber "},
        {"string = Trim(string) // trim spaces from left and right",
         "string = Trim(string) // trim spaces from left and right\r\n"},
        {"100 a = 1 // subroutine 100 \r\nreturn  //return from subroutine ",
         "100 a = 1 // subroutine 100 \r\nreturn  //return from subroutine \r\n"},
    };
    for (const Case& c : cases) {
        m_pDlg->Editor()->SetScriptText("ab");
        m_pDlg->Editor()->GotoPosition(1);
        const auto at = std::find(EXPECTED_SNIPPETS.begin(), EXPECTED_SNIPPETS.end(), c.entry);
        ASSERT_NE(at, EXPECTED_SNIPPETS.end()) << c.entry;
        Snippets()->setCurrentRow(int(at - EXPECTED_SNIPPETS.begin()));
        m_pDlg->OnInsertSnippet();
        EXPECT_EQ(EditorText(), "a" + c.inserted + "b") << c.entry;
    }

    // A real double click; it replaces the selection.
    m_pDlg->Editor()->SetScriptText("x OLD y");
    m_pDlg->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2, 5);
    QListWidgetItem* pItem = Snippets()->item(3);
    Snippets()->scrollToItem(pItem);
    const QPoint centre = Snippets()->visualItemRect(pItem).center();
    QTest::mouseClick(Snippets()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(Snippets()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(EditorText(), "x FileExt  y");

    // Without a selection nothing is inserted.
    Snippets()->clearSelection();
    m_pDlg->OnInsertSnippet();
    EXPECT_EQ(EditorText(), "x FileExt  y");

    // A double click that comes without its press first (as QTest sends one) on an entry
    // other than the one pressed last inserts that entry; a right double click inserts nothing.
    m_pDlg->Editor()->SetScriptText("z");
    const QPoint countCentre = Snippets()->visualItemRect(Snippets()->item(1)).center();
    QTest::mouseDClick(Snippets()->viewport(), Qt::LeftButton, {}, countCentre);
    EXPECT_EQ(EditorText(), "FileCount z");
    QTest::mouseClick(Snippets()->viewport(), Qt::RightButton, {}, countCentre);
    QTest::mouseDClick(Snippets()->viewport(), Qt::RightButton, {}, countCentre);
    EXPECT_EQ(EditorText(), "FileCount z");
}

TEST(ScriptDlgSnippets, TheRegexSnippetsRunAsTheyAreInserted) {
    // Their patterns are written as a script string needs them: "\\d" for \d.
    std::string strScript = "string = \"IMG_0042\"\r\n";
    for (const std::string& strEntry : CScriptDlg::SnippetEntries())
        if (strEntry.find("Regex") != std::string::npos)
            strScript += CScriptDlg::SnippetText(strEntry);
    CBasic basic;
    CRegexFunctions::Register(basic);
    basic.Run(strScript);
    EXPECT_EQ(basic.ErrorLine(), -1) << strScript;
    ASSERT_NE(basic.FindVariable("nPosition"), nullptr);
    EXPECT_EQ(basic.FindVariable("nPosition")->m_nInteger, 4);
    EXPECT_EQ(basic.GetVariableString("string"), "0042");  // replaced, then its number taken
}

TEST_F(ScriptDlgTest, SaveWritesTheFileAndAsksBeforeOverwriting) {
    Open("FileName = UCase(FileName)\r");
    NameBox()->setText("Upper");
    Click(Dlg::IDC_SAVE_SCRIPT);
    EXPECT_TRUE(m_prompt.Messages().empty());
    EXPECT_EQ(m_root.ReadFile("Scripts/Upper.txt"), "FileName = UCase(FileName)\n");
    EXPECT_EQ(ListTexts(ScriptList()),
              (std::vector<std::string>{"<Current Script>", "Upper.txt"}));

    m_pDlg->Editor()->SetScriptText("changed\n");
    {
        // Selected without a pick, so the editor keeps its text.
        const QSignalBlocker blocker(ScriptList());
        ScriptList()->setCurrentRow(1);
    }
    m_root.WriteFile("Scripts/Later.txt", "later");  // a refill would list it
    m_prompt.QueueAnswer(PromptAnswer::No);
    Click(Dlg::IDC_SAVE_SCRIPT);
    // No leaves the list as it was: not refilled, the selection kept.
    EXPECT_EQ(ListTexts(ScriptList()),
              (std::vector<std::string>{"<Current Script>", "Upper.txt"}));
    EXPECT_EQ(ScriptList()->currentRow(), 1);
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    const CScriptedPrompt::Message& question = m_prompt.Messages()[0];
    EXPECT_EQ(question.strText,
              "Style already Exist\nDo you want to overwrite the existing style: 'Upper' ?");
    EXPECT_EQ(question.buttons, PromptButtons::YesNo);
    EXPECT_EQ(question.icon, PromptIcon::None);
    EXPECT_EQ(question.strCaption, "Quillet");
    EXPECT_EQ(m_root.ReadFile("Scripts/Upper.txt"), "FileName = UCase(FileName)\n");

    m_prompt.QueueAnswer(PromptAnswer::Yes);
    Click(Dlg::IDC_SAVE_SCRIPT);
    EXPECT_EQ(m_root.ReadFile("Scripts/Upper.txt"), "changed\n");
    EXPECT_EQ(ListTexts(ScriptList()),
              (std::vector<std::string>{"<Current Script>", "Later.txt", "Upper.txt"}));
    EXPECT_EQ(m_prompt.Messages().size(), 2u);
}

TEST_F(ScriptDlgTest, AnEmptyNameSavesAsDotTxt) {
    Open("x = 1");
    NameBox()->setText("");
    Click(Dlg::IDC_SAVE_SCRIPT);
    EXPECT_EQ(m_root.ReadFile("Scripts/.txt"), "x = 1");
    EXPECT_EQ(ListTexts(ScriptList()), (std::vector<std::string>{"<Current Script>", ".txt"}));
    m_pDlg->Editor()->SetScriptText("other");
    NameBox()->setText("Other");
    PickScript(".txt");
    EXPECT_EQ(Utf8(NameBox()->text()), "");
    EXPECT_EQ(EditorText(), "x = 1");
}

TEST_F(ScriptDlgTest, PickingScriptsHoldsTheCurrentOneUntilItIsPickedAgain) {
    m_root.WriteFile("Scripts/A.txt", "text A\r\n");
    m_root.WriteFile("Scripts/B.txt", "text B");
    Open("original", "", "n.txt");

    // Before anything was picked "<Current Script>" keeps the text.
    PickScript("<Current Script>");
    EXPECT_EQ(EditorText(), "original");
    EXPECT_EQ(Utf8(NameBox()->text()), "New Script");

    PickScript("A.txt");
    EXPECT_EQ(EditorText(), "text A\r");  // the editor's own line end
    EXPECT_EQ(Utf8(NameBox()->text()), "A");
    m_pDlg->Editor()->SetScriptText("edited A");
    PickScript("B.txt");
    EXPECT_EQ(EditorText(), "text B");
    EXPECT_EQ(m_pDlg->m_strScriptName, "B");
    PickScript("<Current Script>");
    EXPECT_EQ(EditorText(), "original");
    EXPECT_EQ(m_pDlg->m_strScriptName, "New Script");
    EXPECT_EQ(m_root.ReadFile("Scripts/A.txt"), "text A\r\n");
    EXPECT_EQ(Utf8(Get<QPlainTextEdit>(Dlg::IDC_TEST_INPUT)->toPlainText()), "n.txt");

    // A vanished file sets the name but leaves the editor.
    ::unlink((m_root / "Scripts/A.txt").c_str());
    PickScript("A.txt");
    EXPECT_EQ(Utf8(NameBox()->text()), "A");
    EXPECT_EQ(EditorText(), "original");
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(ScriptDlgTest, OnlyTheLeftButtonPicksAScript) {
    m_root.WriteFile("Scripts/A.txt", "text A");
    Open("original");
    QListWidget* list = ScriptList();
    const QPoint at = list->visualItemRect(list->item(1)).center();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(list->viewport(), button, {}, at);
        QTest::mouseDClick(list->viewport(), button, {}, at);
        EXPECT_EQ(EditorText(), "original") << button;
        EXPECT_TRUE(list->selectedItems().isEmpty()) << button;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(EditorText(), "text A");
    EXPECT_EQ(Utf8(NameBox()->text()), "A");
}

TEST_F(ScriptDlgTest, DeleteAsksRemovesAndRefills) {
    m_root.WriteFile("Scripts/A.txt", "a");
    m_root.WriteFile("Scripts/B.txt", "b");
    Open("keep me");
    NameBox()->setText("Kept name");

    // Nothing or "<Current Script>" selected: nothing happens.
    Click(Dlg::IDC_DELETE_SCRIPT);
    PickScript("<Current Script>");
    Click(Dlg::IDC_DELETE_SCRIPT);
    EXPECT_TRUE(m_prompt.Messages().empty());
    NameBox()->setText("Kept name");

    PickScript("A.txt");
    m_pDlg->Editor()->SetScriptText("keep me");
    m_prompt.QueueAnswer(PromptAnswer::No);
    Click(Dlg::IDC_DELETE_SCRIPT);
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    EXPECT_EQ(m_prompt.Messages()[0].strText, "Do you want to delete the script\nA.txt");
    EXPECT_EQ(m_prompt.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(m_root.Exists("Scripts/A.txt"));

    m_prompt.QueueAnswer(PromptAnswer::Yes);
    Click(Dlg::IDC_DELETE_SCRIPT);
    EXPECT_FALSE(m_root.Exists("Scripts/A.txt"));
    EXPECT_EQ(ListTexts(ScriptList()), (std::vector<std::string>{"<Current Script>", "B.txt"}));
    EXPECT_EQ(EditorText(), "keep me");
    EXPECT_EQ(Utf8(NameBox()->text()), "A");

    // A file that vanished: no question, nothing removed, the list refilled.
    PickScript("B.txt");
    ::unlink((m_root / "Scripts/B.txt").c_str());
    m_prompt.ClearRecord();
    Click(Dlg::IDC_DELETE_SCRIPT);
    EXPECT_TRUE(m_prompt.Messages().empty());
    EXPECT_EQ(ListTexts(ScriptList()), std::vector<std::string>{"<Current Script>"});
}

TEST_F(ScriptDlgTest, DeleteThatLeavesTheEntryBehindSaysSo) {
    m_root.WriteFile("Scripts/A.txt", "a");
    Open("");
    PickScript("A.txt");
    // Replaced by a folder after the list was filled: unlink cannot remove it.
    ::unlink((m_root / "Scripts/A.txt").c_str());
    m_root.MakeFolder("Scripts/A.txt");
    Click(Dlg::IDC_DELETE_SCRIPT);
    EXPECT_EQ(m_prompt.Texts(),
              (std::vector<std::string>{
                  "Do you want to delete the script\nA.txt",
                  "The script A.txt can't be removed from " + m_strFolder + ": Is a directory"}));
    EXPECT_TRUE(m_root.Exists("Scripts/A.txt"));
}

TEST_F(ScriptDlgTest, AScriptFolderThatCannotBeWrittenSaysCannotWrite) {
    m_root.WriteFile("plain-file");
    const struct {
        std::string strFolder;
        const char* pszReason;
    } cases[] = {
        {m_root / "plain-file/Scripts/", "Not a directory"},
        {m_root / "missing/Scripts/", "No such file or directory"},
    };
    for (const auto& c : cases) {
        m_prompt.ClearRecord();
        Open("x = 1", "", "", c.strFolder);
        NameBox()->setText("Mine");
        Click(Dlg::IDC_SAVE_SCRIPT);
        EXPECT_EQ(m_prompt.Texts(),
                  std::vector<std::string>{"Cannot Write\nThe script Mine.txt can't be saved in " +
                                           c.strFolder + ": " + c.pszReason});
        EXPECT_EQ(m_prompt.Messages().at(0).buttons, PromptButtons::Ok);
        EXPECT_EQ(ListTexts(ScriptList()), std::vector<std::string>{"<Current Script>"});
    }
    EXPECT_FALSE(m_root.Exists("missing"));  // a missing folder is not made by saving
}

/// Runs body as a user who may not write to a folder of mode 0555: the test's own user, or
/// "nobody" in a child process when the tests run as root. What body returned, or nothing when
/// root cannot give up its rights here.
std::optional<std::string> AsUnprivilegedUser(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0 || geteuid() == 0)
            _exit(77);
        const std::string result = body();
        const bool written = write(fds[1], result.data(), result.size()) == ssize_t(result.size());
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

TEST_F(ScriptDlgTest, AReadOnlyScriptFolderNamesTheFolderAndTheReason) {
    m_root.WriteFile("Scripts/A.txt", "print 1");
    ASSERT_EQ(chmod(m_root.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_strFolder.c_str(), 0555), 0);
    Open("x = 1");
    const std::optional<std::string> messages = AsUnprivilegedUser([this] {
        NameBox()->setText("Mine");
        m_pDlg->OnSaveScript();
        PickScript("A.txt");
        m_prompt.QueueAnswer(PromptAnswer::Yes);
        m_pDlg->OnDeleteScript();
        std::string all;
        for (const std::string& text : m_prompt.Texts()) all += text + "\n--\n";
        return all;
    });
    chmod(m_strFolder.c_str(), 0755);
    if (!messages) GTEST_SKIP() << "running as root, which cannot become another user here";
    EXPECT_EQ(*messages, "Cannot Write\nThe script Mine.txt can't be saved in " + m_strFolder +
                             ": Permission denied\n--\n"
                             "Do you want to delete the script\nA.txt\n--\n"
                             "The script A.txt can't be removed from " + m_strFolder +
                             ": Permission denied\n--\n");
    EXPECT_TRUE(m_root.Exists("Scripts/A.txt"));
    EXPECT_FALSE(m_root.Exists("Scripts/Mine.txt"));
}

TEST_F(ScriptDlgTest, ScriptListIsInLowerCasedByteOrder) {
    for (const char* p : {"b.txt", "_u.txt", "A.txt", "10.txt", "Zeta.txt", "a.txt", "c.md"})
        m_root.WriteFile("Scripts/"s + p);
    m_root.MakeFolder("Scripts/d.txt");
    // "A.txt" and "a.txt" compare equal and keep the order the folder lists them in.
    std::vector<DirEntry> entries;
    ASSERT_TRUE(m_fs.ListFolder(m_strFolder, entries));
    std::vector<std::string> equal;
    for (const DirEntry& entry : entries)
        if (entry.strName == "A.txt" || entry.strName == "a.txt") equal.push_back(entry.strName);
    ASSERT_EQ(equal.size(), 2u);
    Open("");
    EXPECT_EQ(ListTexts(ScriptList()),
              (std::vector<std::string>{"<Current Script>", "10.txt", "_u.txt", equal[0],
                                        equal[1], "b.txt", "Zeta.txt"}));
    EXPECT_TRUE(ScriptList()->selectedItems().isEmpty());
}

const std::vector<std::string> INVALID_NAME_TEXTS{
    "Invalid script name\nA script name cannot contain '/' and cannot be '.' or '..'."};

TEST_F(ScriptDlgTest, NamesThatLeaveTheScriptFolderAreRefused) {
    m_root.WriteFile("victim.txt", "keep");
    Open("evil");
    const std::string names[] = {"../victim", "../escape", "sub/x", "/tmp/quillet-x", ".", "..",
                                 "nul\0cut"s};
    for (const std::string& name : names) {
        m_prompt.ClearRecord();
        NameBox()->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        Click(Dlg::IDC_SAVE_SCRIPT);
        EXPECT_EQ(m_prompt.Texts(), INVALID_NAME_TEXTS) << name;
    }
    EXPECT_EQ(m_root.ReadFile("victim.txt"), "keep");
    EXPECT_FALSE(m_root.Exists("escape.txt"));
    EXPECT_FALSE(m_root.Exists("Scripts/nul.txt"));
    EXPECT_FALSE(m_root.Exists("Scripts/..txt"));
    EXPECT_FALSE(m_root.Exists("Scripts/...txt"));
    EXPECT_EQ(ListTexts(ScriptList()), std::vector<std::string>{"<Current Script>"});

    // An entry naming a path outside the folder is never deleted.
    auto* pItem = new QListWidgetItem(QStringLiteral("../victim.txt"));
    pItem->setData(Qt::UserRole, QByteArray("../victim.txt"));
    ScriptList()->addItem(pItem);
    {
        const QSignalBlocker blocker(ScriptList());
        ScriptList()->setCurrentItem(pItem);
    }
    m_prompt.ClearRecord();
    Click(Dlg::IDC_DELETE_SCRIPT);
    EXPECT_EQ(m_prompt.Texts(), INVALID_NAME_TEXTS);
    EXPECT_EQ(m_root.ReadFile("victim.txt"), "keep");
}

TEST_F(ScriptDlgTest, CloseKeepsTheEditedScriptButNotTheNames) {
    Open("old", "a.txt");
    m_pDlg->Editor()->GotoPosition(3);
    QTest::keyClicks(m_pDlg->Editor(), " = 1");
    Click(Dlg::IDC_CLOSE);
    EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->m_strScript, "old = 1");
    EXPECT_EQ(m_pDlg->m_strResult, "");

    // Escape closes the same way.
    Open("first", "a.txt");
    m_pDlg->Editor()->SetScriptText("second");
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_EQ(m_pDlg->m_strScript, "second");

    // Closed before it was ever shown, the opener's script stays.
    m_pDlg = std::make_unique<Dlg>(m_prompt, m_fs, m_strFolder);
    m_pDlg->m_strScript = "never shown";
    m_pDlg->reject();
    EXPECT_EQ(m_pDlg->m_strScript, "never shown");
}

/// The dialog shown and active, as the user has it, with the focus where it starts.
class ScriptDlgKeyboardTest : public ScriptDlgTest {
protected:
    void OpenActive(const std::string& strScript) {
        Open(strScript, "a.txt");
        m_pDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_pDlg->Editor()->hasFocus(); }));
    }
    std::string FocusName() const {
        QWidget* pFocus = QApplication::focusWidget();
        return pFocus != nullptr ? Utf8(pFocus->objectName()) : "(none)";
    }
    void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(nKey), modifiers);
    }
};

TEST_F(ScriptDlgKeyboardTest, CtrlTabLeavesTheEditorAndTabFollowsTheScreen) {
    OpenActive("ab");
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(FocusName(), "scriptList");
    m_pDlg->Editor()->setFocus();
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), "stop");  // backwards from the first control: the last one
    m_pDlg->Editor()->setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);  // as some keyboards send it
    EXPECT_EQ(FocusName(), "stop");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "scriptEditor");
    // Inside the editor Tab is still a tab, and none of the Ctrl+Tab presses typed anything.
    Press(Qt::Key_Tab);
    EXPECT_EQ(EditorText(), "\tab");

    // Right-hand column top to bottom, then the buttons along the bottom, then round again.
    Press(Qt::Key_Tab, Qt::ControlModifier);
    std::vector<std::string> order = {FocusName()};
    for (int i = 0; i < 11; ++i) {
        Press(Qt::Key_Tab);
        order.push_back(FocusName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"scriptList", "scriptName", "saveScript",
                                               "deleteScript", "snippets", "testInput",
                                               "testOutput", "testRun", "close", "runScript",
                                               "stop", "scriptEditor"}));
}

TEST_F(ScriptDlgKeyboardTest, EscapeClosesAsCloseDoesFromTheEditorAndFromAList) {
    for (const char* pszFrom : {"scriptEditor", "scriptList", "testInput"}) {
        OpenActive("edited");
        m_pDlg->findChild<QWidget*>(pszFrom)->setFocus();
        ASSERT_EQ(FocusName(), pszFrom);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(m_pDlg->isVisible()) << pszFrom;
        EXPECT_EQ(m_pDlg->result(), QDialog::Rejected) << pszFrom;
        EXPECT_EQ(m_pDlg->m_strScript, "edited") << pszFrom;
        EXPECT_EQ(m_pDlg->m_strResult, "") << pszFrom;
    }
}

TEST_F(ScriptDlgKeyboardTest, EscapeDuringARunLeavesTheDialogOpen) {
    Open("for i = 1 to 200000000\r\nx = i\r\nnext i", "a\r\nb");
    bool bFired = false, bStillOpen = false;
    std::function<void()> watch = [&] {
        if (!OutputHas("Processing File1")) {
            QTimer::singleShot(0, m_pDlg.get(), watch);
            return;
        }
        bFired = true;
        QTest::keyClick(m_pDlg->Control(Dlg::IDC_STOP), Qt::Key_Escape);
        bStillOpen = m_pDlg->isVisible();
        m_pDlg->OnStop();
    };
    QTimer::singleShot(0, m_pDlg.get(), watch);
    Click(Dlg::IDC_RUN_SCRIPT);
    ASSERT_TRUE(bFired);
    EXPECT_TRUE(bStillOpen);
    EXPECT_TRUE(m_pDlg->isVisible());
}

TEST_F(ScriptDlgKeyboardTest, EnterOnASnippetInsertsItAndRunsNothing) {
    for (int nKey : {Qt::Key_Return, Qt::Key_Enter}) {
        OpenActive("ab");
        m_pDlg->m_strNames = "a.txt";
        m_pDlg->Editor()->GotoPosition(1);
        Snippets()->setFocus();
        Snippets()->setCurrentRow(2);  // "FileName", reached with the arrow keys
        Press(nKey);
        EXPECT_TRUE(m_pDlg->isVisible()) << nKey;
        EXPECT_EQ(EditorText(), "aFileName b") << nKey;
        EXPECT_EQ(FocusName(), "snippets") << nKey;  // the next entry is one key away
        EXPECT_FALSE(OutputHas("Script")) << nKey;  // no run started
        m_pDlg->reject();
    }
    // Elsewhere Enter is still the dialog's default button.
    OpenActive("FileName = \"x\"");
    m_pDlg->m_strNames = "a.txt";
    NameBox()->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(m_pDlg->m_strResult, "x.txt");
}

TEST_F(ScriptDlgKeyboardTest, EveryButtonAndLabelHasItsOwnMnemonic) {
    OpenActive("");
    std::vector<std::pair<QChar, std::string>> letters;
    auto take = [&](const QString& strText) {
        const qsizetype at = strText.indexOf('&');
        ASSERT_TRUE(at >= 0 && at + 1 < strText.size()) << Utf8(strText);
        EXPECT_EQ(strText.indexOf('&', at + 1), -1) << Utf8(strText);
        letters.emplace_back(strText.at(at + 1).toLower(), Utf8(strText));
    };
    for (QPushButton* pButton : m_pDlg->findChildren<QPushButton*>()) take(pButton->text());
    for (QLabel* pLabel : m_pDlg->findChildren<QLabel*>()) {
        take(pLabel->text());
        EXPECT_NE(pLabel->buddy(), nullptr) << Utf8(pLabel->text());
    }
    EXPECT_EQ(letters.size(), 12u);
    for (size_t i = 0; i < letters.size(); ++i)
        for (size_t j = i + 1; j < letters.size(); ++j)
            EXPECT_NE(letters[i].first, letters[j].first)
                << letters[i].second << " and " << letters[j].second;
}

TEST_F(ScriptDlgKeyboardTest, AltWithALetterReachesAMnemonicAndNeverTypesIt) {
    OpenActive("x");
    // Alt+letter of a label moves to its control; of a button, presses it.
    Press(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "scriptName");
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "scriptEditor");
    NameBox()->setText("Saved by keyboard");
    Press(Qt::Key_V, Qt::AltModifier);  // a button's mnemonic clicks it a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_root.Exists("Scripts/Saved by keyboard.txt"); }));
    EXPECT_EQ(m_root.ReadFile("Scripts/Saved by keyboard.txt"), "x");
    // A letter that is no mnemonic does nothing at all, with or without Shift.
    Press(Qt::Key_Q, Qt::AltModifier);
    Press(Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(EditorText(), "x");
    EXPECT_TRUE(m_pDlg->isVisible());
    QTest::keyClicks(m_pDlg->Editor(), "y");  // plain letters are still typed
    EXPECT_EQ(EditorText(), "yx");
}

}  // namespace
}  // namespace quillet
