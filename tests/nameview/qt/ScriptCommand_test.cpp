// The name editor's Dided Edoved command: what it gives the dialog and what it takes back.
#include "QuilletViewFixture.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptNames.h"
#include "script/qt/CScriptDlg.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

using ScriptCommandTest = test::QuilletViewFixture;

TEST_F(ScriptCommandTest, GivesTrimmedNamesAndSevenTestLines) {
    Load({" a.txt", "b.txt ", "c", "d", "e", "f", "g", "h", "i"});
    ScriptDialogExchange seen;
    m_View.SetScriptDialogRunner([&](ScriptDialogExchange& exchange) {
        seen = exchange;
        return false;
    });
    m_View.OnCommand(ID_SCRIPT_DIALOG);
    EXPECT_EQ(seen.strScript, SCRIPT_DEFAULT_TEXT);
    EXPECT_EQ(seen.strScriptName, "New Script");
    EXPECT_EQ(seen.strNames, "a.txt\r\nb.txt\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni");
    EXPECT_EQ(seen.strTestInput, "a.txt\r\nb.txt\r\nc\r\nd\r\ne\r\nf\r\ng");
}

TEST_F(ScriptCommandTest, CancelKeepsTheTextAndTheEditedScript) {
    Load({"a.txt", "b.txt"});
    m_View.SetScriptDialogRunner([](ScriptDialogExchange& exchange) {
        exchange.strScript = "FileName = \"x\"";
        exchange.strScriptName = "mine";
        exchange.strResult = "never.txt";
        return false;
    });
    m_View.OnScriptDialog();
    EXPECT_EQ(Text(), (Lines{"a.txt", "b.txt"}));
    EXPECT_FALSE(m_Doc.m_TextBuffer.CanUndo());
    EXPECT_EQ(m_View.m_strScript, "FileName = \"x\"");
    EXPECT_EQ(m_View.m_strScriptName, "mine");

    ScriptDialogExchange seen;
    m_View.SetScriptDialogRunner([&](ScriptDialogExchange& exchange) {
        seen = exchange;
        return false;
    });
    m_View.OnScriptDialog();
    EXPECT_EQ(seen.strScript, "FileName = \"x\"");
    EXPECT_EQ(seen.strScriptName, "mine");
}

TEST_F(ScriptCommandTest, OkReplacesTheTextInTwoUndoStepsAndMarksChanges) {
    Load({"a.txt", "b.txt", "c.txt"});
    m_View.SetScriptDialogRunner([](ScriptDialogExchange& exchange) {
        exchange.strResult = "a.txt\r\nB.txt\r\nc.md";
        return true;
    });
    m_View.OnScriptDialog();
    const CTextBuffer& buffer = m_Doc.m_TextBuffer;
    EXPECT_EQ(Text(), (Lines{"a.txt", "B.txt", "c.md"}));
    EXPECT_FALSE(buffer.LineFlags(0) & LINE_CHANGED);
    EXPECT_TRUE(buffer.LineFlags(1) & LINE_CHANGED);
    EXPECT_TRUE(buffer.LineFlags(2) & LINE_CHANGED);
    EXPECT_EQ(m_View.GetCaret(), TextPos(4, 2));
    EXPECT_FALSE(m_View.HasSelection());

    std::string description;
    buffer.UndoDescription(description);
    EXPECT_EQ(description, "Paste");
    m_View.OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), (Lines{""}));
    m_View.OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), (Lines{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(buffer.LineFlags(1) & LINE_CHANGED);
}

TEST_F(ScriptCommandTest, TheResultReachesTheBufferWholeAndUntouchedNamesStayUnchanged) {
    Load({" a.txt", "b.txt\t", "c", "d"});
    m_View.SetScriptDialogRunner([](ScriptDialogExchange& exchange) {
        // The script changed c alone, to a name holding a NUL byte.
        exchange.strResult = "a.txt\r\nb.txt\r\na2" + std::string(1, '\0') + "zz\r\nd";
        return true;
    });
    m_View.OnScriptDialog();
    EXPECT_EQ(Text(), (Lines{" a.txt", "b.txt\t", std::string("a2\0zz", 5), "d"}));
    const CTextBuffer& buffer = m_Doc.m_TextBuffer;
    EXPECT_FALSE(buffer.LineFlags(0) & LINE_CHANGED);
    EXPECT_FALSE(buffer.LineFlags(1) & LINE_CHANGED);
    EXPECT_TRUE(buffer.LineFlags(2) & LINE_CHANGED);
    EXPECT_FALSE(buffer.LineFlags(3) & LINE_CHANGED);
}

TEST_F(ScriptCommandTest, RealDialogRunsTheScriptOverEveryName) {
    test::TempFolder scripts;
    // The real dialog, with its library in a temporary folder, run from the command and
    // accepted by pressing "Run Script" once it is shown.
    Load({"one.txt", "two.txt"});
    m_View.SetScriptDialogRunner([&](ScriptDialogExchange& exchange) {
        CScriptDlg dialog(m_Prompt, m_FileSystem, scripts.Path(), &m_View);
        dialog.m_strScript = "FileName = UCase(FileName)";
        dialog.m_strNames = exchange.strNames;
        dialog.m_strTestInput = exchange.strTestInput;
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
        });
        const bool ok = dialog.exec() == QDialog::Accepted;
        exchange.strScript = dialog.m_strScript;
        exchange.strResult = dialog.m_strResult;
        return ok;
    });
    m_View.OnScriptDialog();
    EXPECT_EQ(Text(), (Lines{"ONE.txt", "TWO.txt"}));
    EXPECT_EQ(m_View.m_strScript, "FileName = UCase(FileName)");
}

}  // namespace
}  // namespace quillet
