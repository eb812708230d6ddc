// The script editor: keyword colouring, line ends, margins, and script files in text mode.
#include "script/qt/CScriptEditor.h"

#include "platform/qt/CLatinKeys.h"
#include "support/FileSizeLimit.h"
#include "support/LayoutKeys.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace quillet {
namespace {

using Sci = QsciScintillaBase;
using namespace std::string_literals;

// Set up as the Dided Edoved dialog does it.
class ScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_editor.AddFunctionKeyword("TestFunction");
        for (const char* p : {"FileNumber", "FileName", "FileExt", "FileCount"})
            m_editor.AddVariableKeyword(p);
        m_editor.SetupStyles();
        m_editor.resize(500, 300);
    }
    long Send(unsigned int nMsg, unsigned long w = 0, long l = 0) {
        return m_editor.SendScintilla(nMsg, w, l);
    }
    int StyleAt(const std::string& strText, const std::string& strWord, int nOffset = 0) {
        const size_t nPos = strText.find(strWord);
        EXPECT_NE(nPos, std::string::npos) << strWord;
        return static_cast<int>(Send(Sci::SCI_GETSTYLEAT, nPos + static_cast<size_t>(nOffset)));
    }
    std::string FontOfStyle(int nStyle) {
        char buffer[256] = {};
        m_editor.SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(nStyle),
                               static_cast<void*>(buffer));
        return buffer;
    }
    CScriptEditor m_editor;
    test::TempFolder m_folder;
};

TEST_F(ScriptEditorTest, ColoursKeywordsCommentsStringsAndHashLines) {
    const std::string strText =
        "print Left(FileName, 3)\r"
        "x = TestFunction(1, 2, 3) // a note\r"
        "n = RegexFind(FileName, \"x\") + Len(RegexGroup(FileExt, \"y\", 0))\r"
        "FileName = RegexReplace(FileName, \"a\", \"b\")\r"
        "/* block */\r"
        "s = \"quoted\"\r"
        "#hash line\r"
        "goto 10\r"
        "if TRUE then y = Terminate(null) endif\r"
        "end\r";
    m_editor.SetScriptText(strText);
    Send(Sci::SCI_COLOURISE, 0, -1);
    struct Expect {
        const char* pWord;
        int nStyle;
    };
    const std::vector<Expect> aCases = {
        {"print", 5},        {"goto", 5},       {"end\r", 5},   {"if ", 5},
        {"Left", 16},        {"TestFunction", 16}, {"Terminate", 16},
        {"RegexFind", 16},   {"RegexGroup", 16}, {"RegexReplace", 16},
        {"FileName", 19},    {"TRUE", 19},      {"null", 19},
        {"// a note", 2},    {"/* block */", 1}, {"\"quoted\"", 6},
        {"#hash", 9},        {"x =", 11},       {"3)", 4},      {"(", 10},
    };
    for (const Expect& e : aCases) EXPECT_EQ(StyleAt(strText, e.pWord), e.nStyle) << e.pWord;
    EXPECT_EQ(StyleAt(strText, "#hash line", 6), 9);  // the whole "#" line
    EXPECT_EQ(StyleAt(strText, "a note", 3), 2);

    struct Colour {
        int nStyle;
        long nColourRef;  // 0x00BBGGRR
    };
    const std::vector<Colour> aColours = {
        {0, 0x000000}, {1, 0x008000}, {2, 0x008000}, {5, 0xFF0000},  {6, 0x0014C8},
        {9, 0xFF0000}, {11, 0x808080}, {16, 0x00048C}, {19, 0xA000A0},
    };
    for (const Colour& c : aColours)
        EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(c.nStyle)), c.nColourRef)
            << "style " << c.nStyle;
    EXPECT_EQ(Send(Sci::SCI_STYLEGETBOLD, Sci::STYLE_BRACELIGHT), 1);
    EXPECT_EQ(Send(Sci::SCI_GETLEXER), Sci::SCLEX_CPP);
}

TEST_F(ScriptEditorTest, WordsBeforeSetupStylesOnlyCountFromTheNextSetup) {
    CScriptEditor editor;
    editor.SetupStyles();
    editor.SetScriptText("FileName TestFunction");
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0UL), 11);  // a plain identifier
    editor.AddVariableKeyword("FileName");
    editor.SetupStyles();
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0UL), 19);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 9UL), 11);
}

TEST_F(ScriptEditorTest, EveryStyleUsesOneFixedPitchFontAtTenPoints) {
    const std::string strFace = CScriptEditor::ScriptFontFamily();
    RecordProperty("ScriptFont", strFace);
    EXPECT_TRUE(QFontInfo(QFont(QString::fromStdString(strFace))).fixedPitch()) << strFace;
    for (int nStyle : {0, 5, 11, 19, 32, 33, 127}) {
        EXPECT_EQ(FontOfStyle(nStyle), strFace) << "style " << nStyle;
        EXPECT_EQ(Send(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(nStyle)), 10);
    }
}

TEST_F(ScriptEditorTest, TheFontIsTheFirstCandidateThatQtConfirmsFixedPitch) {
    // A proportional family is passed over, whatever else a machine has installed.
    EXPECT_EQ(CScriptEditor::FirstFixedPitchFamily(
                  {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}),
              "DejaVu Sans Mono");
    EXPECT_EQ(CScriptEditor::FirstFixedPitchFamily({QStringLiteral("DejaVu Sans")}), "");
    // The real family of what a name resolved to, so that Scintilla gets the font Qt checked.
    EXPECT_EQ(CScriptEditor::FirstFixedPitchFamily({QStringLiteral("dejavu sans mono")}),
              "DejaVu Sans Mono");
    // "monospace" resolves by the user's language too: in Hebrew, with only DejaVu installed,
    // to the proportional DejaVu Sans, which is passed over.
    const std::string strMono = CScriptEditor::FirstFixedPitchFamily({QStringLiteral("monospace")});
    if (QFontInfo(QFont(QStringLiteral("monospace"))).fixedPitch()) {
        ASSERT_FALSE(strMono.empty());
        EXPECT_TRUE(QFontInfo(QFont(QString::fromStdString(strMono))).fixedPitch()) << strMono;
        EXPECT_NE(strMono, "monospace");
    } else {
        EXPECT_EQ(strMono, "");
    }
}

TEST_F(ScriptEditorTest, EnterInsertsACarriageReturnOnly) {
    EXPECT_EQ(Send(Sci::SCI_GETEOLMODE), Sci::SC_EOL_CR);
    m_editor.SetScriptText("ab");
    m_editor.GotoPosition(1);
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_editor.ScriptText(), "a\rb");

    // Saved with the platform's line ends, read back as typed.
    const std::string strPath = m_folder / "typed.txt";
    ASSERT_TRUE(m_editor.SaveFile(strPath));
    EXPECT_EQ(m_folder.ReadFile("typed.txt"), "a\nb");
    m_editor.SetScriptText("other");
    ASSERT_TRUE(m_editor.LoadFile(strPath));
    EXPECT_EQ(m_editor.ScriptText(), "a\rb");
}

TEST_F(ScriptEditorTest, TypedCharactersArriveAsUtf8) {
    m_editor.SetScriptText("");
    QTest::keyClicks(&m_editor, "print \"");
    for (const char* p : {"\xc3\xa9", "\xe2\x82\xac"}) {  // keys that QTest cannot name
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(p));
        QCoreApplication::sendEvent(&m_editor, &press);
    }
    QTest::keyClick(&m_editor, '"');
    EXPECT_EQ(m_editor.ScriptText(), "print \"\xc3\xa9\xe2\x82\xac\"");
}

TEST_F(ScriptEditorTest, CtrlWithALetterRunsItsCommandButNeverTypesTheLetter) {
    // QTest hands such a key over with its letter as text, as some input tools do; a
    // keyboard on X11 or Wayland sends a control character, which the component skips.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string strText;      // after, from "abc" with the caret after "a"
        long nSelStart, nSelEnd;  // after
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, "abc", 1, 1},
        {Qt::Key_Q, Qt::ControlModifier, "abc", 1, 1},
        {Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, "abc", 1, 1},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "abc", 1, 1},
        // keys bound to a command still do it
        {Qt::Key_A, Qt::ControlModifier, "abc", 0, 3},
        {Qt::Key_Backspace, Qt::ControlModifier, "bc", 0, 0},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "abc", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        m_editor.SetScriptText("abc");
        Send(Sci::SCI_EMPTYUNDOBUFFER);
        m_editor.GotoPosition(1);
        QTest::keyClick(&m_editor, c.key, c.modifiers);
        EXPECT_EQ(m_editor.ScriptText(), c.strText);
        EXPECT_EQ(Send(Sci::SCI_GETSELECTIONSTART), c.nSelStart);
        EXPECT_EQ(Send(Sci::SCI_GETSELECTIONEND), c.nSelEnd);
    }
    QTest::keyClicks(&m_editor, "B");  // a plain letter is still typed, over the selection
    EXPECT_EQ(m_editor.ScriptText(), "aB");
}

/// An entry of a menu as the user reads it: without its mnemonic and its key.
QString EntryText(const QAction* pAction) {
    return pAction->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

TEST_F(ScriptEditorTest, TheContextMenuEditsTheScriptAsItsKeysDo) {
    m_editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_editor));
    // Opens the menu a right click gives and notes its entries; chooses pEntry unless null.
    std::map<QString, bool> enabled;
    auto rightClick = [&](const char* pEntry) {
        enabled.clear();
        QTimer::singleShot(0, &m_editor, [&, pEntry] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(pMenu, nullptr);
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->isSeparator()) continue;
                enabled[EntryText(pAction)] = pAction->isEnabled();
                if (pEntry != nullptr && EntryText(pAction) == QLatin1String(pEntry))
                    pMenu->setActiveAction(pAction);
            }
            if (pEntry == nullptr) {
                pMenu->close();
                return;
            }
            ASSERT_NE(pMenu->activeAction(), nullptr) << pEntry;
            QTest::keyClick(pMenu, Qt::Key_Return);
        });
        const QPoint at(60, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_editor.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(m_editor.viewport(), &event);
    };
    const std::vector<QString> entries = {QStringLiteral("Undo"), QStringLiteral("Redo"),
                                          QStringLiteral("Cut"), QStringLiteral("Copy"),
                                          QStringLiteral("Paste"), QStringLiteral("Delete"),
                                          QStringLiteral("Select All")};
    // A fresh text without a selection, history or clipboard offers only Select All.
    QApplication::clipboard()->clear();
    m_editor.SetScriptText("abc def");
    Send(Sci::SCI_EMPTYUNDOBUFFER);
    rightClick(nullptr);
    for (const QString& entry : entries)
        EXPECT_EQ(enabled[entry], entry == QLatin1String("Select All")) << entry.toStdString();

    struct Case {
        const char* pEntry;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        long nSelStart, nSelEnd;  // before; equal: the caret there
        std::string strText;      // after
        long nAfterStart, nAfterEnd;
        const char* pClipboard;   // after, where the entry puts something there
        const test::LayoutKey* pRussian;  // the key's place under a Russian layout alone
    };
    const Case cases[] = {
        {"Select All", Qt::Key_A, Qt::ControlModifier, 2, 2, "abc def", 0, 7, nullptr,
         &test::RU_A},
        {"Cut", Qt::Key_X, Qt::ControlModifier, 0, 3, " def", 0, 0, "abc", &test::RU_X},
        {"Copy", Qt::Key_C, Qt::ControlModifier, 4, 7, "abc def", 4, 7, "def", &test::RU_C},
        {"Paste", Qt::Key_V, Qt::ControlModifier, 3, 3, "abcxy def", 5, 5, nullptr,
         &test::RU_V},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 3, 4, "abcdef", 3, 3, nullptr, nullptr},
        {"Undo", Qt::Key_Z, Qt::ControlModifier, 0, 0, "abc def", 0, 0, nullptr, &test::RU_Z},
        {"Redo", Qt::Key_Y, Qt::ControlModifier, 0, 0, "Xabc def", 1, 1, nullptr,
         &test::RU_Y},
    };
    enum class By { MENU, KEY, RUSSIAN_KEY };
    // The program's filter of keys under other layouts, as the application installs it.
    CLatinKeys latinKeys;
    qApp->installEventFilter(&latinKeys);
    for (const By by : {By::MENU, By::KEY, By::RUSSIAN_KEY}) {
        for (const Case& c : cases) {
            if (by == By::RUSSIAN_KEY && c.pRussian == nullptr) continue;
            SCOPED_TRACE(std::string(c.pEntry) + (by == By::MENU  ? " from the menu"
                                                  : by == By::KEY ? " by its key"
                                                                  : " under a Russian layout"));
            QApplication::clipboard()->setText(QStringLiteral("xy"));
            m_editor.SetScriptText("abc def");
            Send(Sci::SCI_EMPTYUNDOBUFFER);
            if (c.pEntry == std::string("Undo") || c.pEntry == std::string("Redo")) {
                m_editor.GotoPosition(0);
                QTest::keyClicks(&m_editor, "X");
                if (c.pEntry == std::string("Redo")) Send(Sci::SCI_UNDO);
            }
            Send(Sci::SCI_SETSEL, static_cast<unsigned long>(c.nSelStart), c.nSelEnd);
            if (by == By::MENU) {
                rightClick(c.pEntry);
                EXPECT_TRUE(enabled[QLatin1String(c.pEntry)]);
            } else if (by == By::KEY) {
                QTest::keyClick(&m_editor, c.key, c.modifiers);
            } else {
                test::PressLayoutKey(&m_editor, *c.pRussian, c.modifiers);
            }
            EXPECT_EQ(m_editor.ScriptText(), c.strText);
            EXPECT_EQ(Send(Sci::SCI_GETSELECTIONSTART), c.nAfterStart);
            EXPECT_EQ(Send(Sci::SCI_GETSELECTIONEND), c.nAfterEnd);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                      c.pClipboard != nullptr ? c.pClipboard : "xy");
        }
    }
    qApp->removeEventFilter(&latinKeys);
}

TEST_F(ScriptEditorTest, SetupConvertsExistingLineEndsToCarriageReturns) {
    CScriptEditor editor;
    editor.SetScriptText("a\r\nb\nc");
    editor.SetupStyles();
    EXPECT_EQ(editor.ScriptText(), "a\rb\rc");
}

TEST_F(ScriptEditorTest, TextIsSetReadAndReplacedAsBytes) {
    const std::string strText = "print \"\xc3\xa9t\xc3\xa9\"\r\n\xff end";  // invalid byte kept
    m_editor.SetScriptText(strText);
    EXPECT_EQ(m_editor.ScriptText(), strText);
    EXPECT_EQ(Send(Sci::SCI_GETCURRENTPOS), 0);

    m_editor.SetScriptText("abc");
    Send(Sci::SCI_SETSEL, 1, 2);
    m_editor.ReplaceSelection("XY");
    EXPECT_EQ(m_editor.ScriptText(), "aXYc");
    m_editor.GotoPosition(0);
    m_editor.ReplaceSelection("FileName ");
    EXPECT_EQ(m_editor.ScriptText(), "FileName aXYc");
    m_editor.SetScriptText("");
    EXPECT_EQ(m_editor.ScriptText(), "");
}

TEST_F(ScriptEditorTest, SettingTheTextGivesTheEditorTheFocus) {
    QWidget window;
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    CScriptEditor editor(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
    editor.SetScriptText("print 1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus(); }));
}

TEST_F(ScriptEditorTest, ASavedFileHasLineFeedsAndLoadsBackLineForLine) {
    // every kind of line break a script may hold, a NUL byte and UTF-8
    const std::string strText = "a\rb\r\nc\nd\r\r\n\xc3\xa9\0z\n"s;
    m_editor.SetScriptText(strText);
    ASSERT_EQ(m_editor.ScriptText(), strText);
    const long nLines = Send(Sci::SCI_GETLINECOUNT);
    const std::string strPath = m_folder / "all.txt";
    ASSERT_TRUE(m_editor.SaveFile(strPath));
    EXPECT_EQ(m_folder.ReadFile("all.txt"), "a\nb\nc\nd\n\n\xc3\xa9\0z\n"s);
    m_editor.SetScriptText("something else");
    ASSERT_TRUE(m_editor.LoadFile(strPath));
    EXPECT_EQ(m_editor.ScriptText(), "a\rb\rc\rd\r\r\xc3\xa9\0z\r"s);
    EXPECT_EQ(Send(Sci::SCI_GETLINECOUNT), nLines);
    EXPECT_EQ(Send(Sci::SCI_GETMODIFY), 0);  // a save point after loading
    EXPECT_EQ(Send(Sci::SCI_GETCURRENTPOS), 0);
}

TEST_F(ScriptEditorTest, FilesFromElsewhereAndFromEarlierSavesReadAlike) {
    const struct {
        const char* pszFrom;
        std::string strFile;
    } cases[] = {
        {"Linux", "for i= 0 to 100\n\t//loop body\n\nnext i\n"},
        {"Windows", "for i= 0 to 100\r\n\t//loop body\r\n\r\nnext i\r\n"},
        {"classic Mac", "for i= 0 to 100\r\t//loop body\r\rnext i\r"},
        // CR LF in the editor was saved as CR CR LF, typed CR as CR
        {"an earlier save", "for i= 0 to 100\r\r\n\t//loop body\r\r\r\nnext i\r\r\n"},
        // a Windows editor's UTF-8 mark: not a part of the first word
        {"a marked file", "\xEF\xBB\xBF" "for i= 0 to 100\r\n\t//loop body\r\n\r\nnext i\r\n"},
    };
    for (const auto& c : cases) {
        m_folder.WriteFile("script.txt", c.strFile);
        m_editor.SetScriptText("old");
        ASSERT_TRUE(m_editor.LoadFile(m_folder / "script.txt"));
        EXPECT_EQ(m_editor.ScriptText(), "for i= 0 to 100\r\t//loop body\r\rnext i\r")
            << c.pszFrom;
        ASSERT_TRUE(m_editor.SaveFile(m_folder / "again.txt"));
        EXPECT_EQ(m_folder.ReadFile("again.txt"), "for i= 0 to 100\n\t//loop body\n\nnext i\n")
            << c.pszFrom;
    }
}

TEST_F(ScriptEditorTest, LoadFileFailuresLeaveTheTextAlone) {
    m_editor.SetScriptText("kept");
    EXPECT_TRUE(m_editor.LoadFile(""));  // no path: nothing to do
    EXPECT_FALSE(m_editor.LoadFile(m_folder / "missing.txt"));
    m_folder.MakeFolder("folder.txt");
    EXPECT_FALSE(m_editor.LoadFile(m_folder / "folder.txt"));
    EXPECT_EQ(m_editor.ScriptText(), "kept");

    m_folder.WriteFile("empty.txt", "");
    EXPECT_TRUE(m_editor.LoadFile(m_folder / "empty.txt"));  // an empty script empties the editor
    EXPECT_EQ(m_editor.ScriptText(), "");

    // A file that opens but fails to read: false, and what was read (nothing) is shown.
    m_editor.SetScriptText("kept");
    EXPECT_FALSE(m_editor.LoadFile("/proc/self/mem"));
    EXPECT_EQ(m_editor.ScriptText(), "");
}

TEST_F(ScriptEditorTest, SaveFileReportsEveryFailure) {
    m_editor.SetScriptText("print 1\n");
    m_folder.MakeFolder("sub");
    const struct {
        std::string strPath;
        int nError;
    } cases[] = {
        {m_folder / "no such folder/x.txt", ENOENT},
        {m_folder / "sub", EISDIR},
        {"/dev/full", ENOSPC},  // opened, but the write fails: no space
    };
    for (const auto& c : cases) {
        const FsResult result = m_editor.SaveFile(c.strPath);
        EXPECT_FALSE(result) << c.strPath;
        EXPECT_EQ(result.nError, c.nError) << c.strPath;
    }
    m_folder.WriteFile("old.txt", "a much longer old text than the new one\r\n");
    EXPECT_TRUE(m_editor.SaveFile(m_folder / "old.txt"));
    EXPECT_EQ(m_folder.ReadFile("old.txt"), "print 1\n");  // truncated, not overlaid
}

TEST_F(ScriptEditorTest, FailedSaveKeepsTheScriptItWasToOverwrite) {
    m_folder.WriteFile("old.txt", "print \"old\"\r\n");
    m_editor.SetScriptText(std::string(4096, 'x'));
    FsResult saved100;
    {
        test::ScopedFileSizeLimit limit(100);  // the write fails half way, as on a full disk
        ASSERT_TRUE(limit.IsSet());
        saved100 = m_editor.SaveFile(m_folder / "old.txt");
    }
    EXPECT_FALSE(saved100);
    EXPECT_EQ(saved100.nError, EFBIG);
    EXPECT_EQ(m_folder.ReadFile("old.txt"), "print \"old\"\r\n");
    EXPECT_EQ(m_folder.EntryCount(), 1u) << "no temporary file is left behind";
}

TEST_F(ScriptEditorTest, PipeInTheScriptsFolderIsNoScript) {
    const std::string pipe = m_folder / "pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    m_editor.SetScriptText("kept");
    EXPECT_FALSE(m_editor.LoadFile(pipe));  // returns at once instead of waiting for a writer
    EXPECT_EQ(m_editor.ScriptText(), "kept");
}

TEST_F(ScriptEditorTest, MarginsAreSetUpAndTheNumberMarginIsNotWidenedLater) {
    const long nNine =
        m_editor.SendScintilla(Sci::SCI_TEXTWIDTH, uintptr_t{Sci::STYLE_LINENUMBER}, "9");
    ASSERT_GT(nNine, 0);
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 0), 3 * nNine + 4);  // fits three digits
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 1), 16);
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 2), 0);

    m_editor.SetScriptText(std::string(2000, '\r'));
    m_editor.SetDisplayLineNumbers(true);  // unchanged state: not measured again
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 0), 3 * nNine + 4);
    m_editor.SetDisplayLineNumbers(false);
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 0), 0);
    m_editor.SetDisplayLineNumbers(true);
    EXPECT_EQ(m_editor.LineNumberChars(), 6);  // 2001 lines: four digits and two
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 0), 6 * nNine + 4);

    m_editor.SetDisplaySelectionMargin(false);
    m_editor.SetDisplayFoldMargin(true);
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 1), 0);
    EXPECT_EQ(Send(Sci::SCI_GETMARGINWIDTHN, 2), 16);
}

TEST_F(ScriptEditorTest, SetupFixesTabsIndentCaretAndMarkers) {
    EXPECT_EQ(Send(Sci::SCI_GETTABWIDTH), 1);
    EXPECT_EQ(Send(Sci::SCI_GETINDENT), 1);
    EXPECT_EQ(Send(Sci::SCI_GETINDENTATIONGUIDES), 0);
    EXPECT_EQ(Send(Sci::SCI_GETCARETPERIOD), 400);
    EXPECT_EQ(Send(Sci::SCI_MARKERSYMBOLDEFINED, 0), Sci::SC_MARK_CIRCLE);
    EXPECT_EQ(Send(Sci::SCI_MARKERSYMBOLDEFINED, 1), Sci::SC_MARK_ARROWS);
    // numbers and operators stay black, as plain text does
    for (int nStyle : {4, 10})
        EXPECT_EQ(Send(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(nStyle)), 0)
            << "style " << nStyle;
}

TEST(ScriptFileLineEnds, WritesLineFeedsAndReadsEveryKindAsOneLineEnd) {
    struct Case {
        std::string strIn, strOut;
    };
    const Case aWrites[] = {
        {"", ""},          {"a\nb", "a\nb"},     {"a\rb", "a\nb"},        {"a\r\nb", "a\nb"},
        {"\n\n", "\n\n"},  {"a\r", "a\n"},       {"\r\r\n\n", "\n\n\n"}, {"\n\r", "\n\n"},
        {"a\0\rb"s, "a\0\nb"s},
    };
    for (const Case& c : aWrites) EXPECT_EQ(CScriptEditor::ToScriptFile(c.strIn), c.strOut);
    const Case aReads[] = {
        {"", ""},           {"a\nb", "a\rb"},       {"a\rb", "a\rb"},    {"a\r\nb", "a\rb"},
        {"a\r\r\nb", "a\rb"}, {"a\r\r\r\nb", "a\r\rb"}, {"\n\r", "\r\r"},  {"a\r", "a\r"},
        {"\r\n\r\n", "\r\r"}, {"a\0\nb"s, "a\0\rb"s},
    };
    for (const Case& c : aReads) EXPECT_EQ(CScriptEditor::FromScriptFile(c.strIn), c.strOut);
}

}  // namespace
}  // namespace quillet
