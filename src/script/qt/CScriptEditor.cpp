// The script editing pane: Scintilla's C-like lexer with the script language's keyword lists.
#include "script/qt/CScriptEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/CReadFile.h"
#include "platform/FileIo.h"
#include "script/CRegexFunctions.h"
#include "script/ScriptFileText.h"
#include "script/UnicodeFunctions.h"

namespace quillet {

namespace {

using Sci = QsciScintillaBase;

// The component's published numbers, which the settings below rely on.
static_assert(Sci::SCI_GETLENGTH == 2006 && Sci::SCI_GETTEXT == 2182 && Sci::SCI_SETTEXT == 2181);
static_assert(Sci::SCI_REPLACESEL == 2170 && Sci::SCI_GOTOPOS == 2025);
static_assert(Sci::SCI_SETSAVEPOINT == 2014 && Sci::SCI_TEXTWIDTH == 2276);
static_assert(Sci::SCI_SETLEXER == 4001 && Sci::SCI_SETKEYWORDS == 4005 && Sci::SCLEX_CPP == 3);
static_assert(Sci::STYLE_LINENUMBER == 33 && Sci::STYLE_BRACELIGHT == 34 && Sci::SC_EOL_CR == 1);

constexpr int SCRIPT_CODE_PAGE_UTF8 = 65001;
constexpr int SCRIPT_FONT_POINTS = 10;
constexpr long SCRIPT_MARGIN_SYMBOL_WIDTH = 16;
constexpr int SCRIPT_LAST_STYLE = 127;

// Styles of the C-like lexer and their text colours.
struct StyleColour {
    int nStyle;
    int r, g, b;
};
constexpr StyleColour SCRIPT_STYLE_COLOURS[] = {
    {0, 0, 0, 0},       // default
    {1, 0, 128, 0},     // block comment
    {2, 0, 128, 0},     // line comment
    {4, 0, 0, 0},       // number
    {5, 0, 0, 255},     // keyword of list 0: statements
    {6, 200, 20, 0},    // string
    {9, 0, 0, 255},     // preprocessor line ("#" first)
    {10, 0, 0, 0},      // operator
    {11, 128, 128, 128},  // identifier
    {16, 140, 4, 0},    // keyword of list 1: functions
    {19, 160, 0, 160},  // keyword of list 3: constants and variables
};

constexpr const char* SCRIPT_STATEMENT_WORDS =
    "for next to if then else endif print trace input end return goto gosub msg";
constexpr const char* SCRIPT_FUNCTION_WORDS =
    "RND INT FLOAT Char ABS Str Val sin cos MIN MAX RGB Format ReverseFindNumbers FindNumbers "
    "GetRValue GetGValue GetBValue Terminate Left Right Mid LCase UCase Len Trim IsNumeric "
    "Replace Find ReverseFind Delete Insert";
constexpr const char* SCRIPT_VARIABLE_WORDS = "TRUE FALSE false true NULL null";

long ColourRef(int r, int g, int b) { return r | (g << 8) | (b << 16); }

int DecimalDigits(long n) {
    int nDigits = 1;
    while (n >= 10) {
        n /= 10;
        ++nDigits;
    }
    return nDigits;
}

}  // namespace

CScriptEditor::CScriptEditor(QWidget* pParent) : QsciScintillaBase(pParent) {
    // Typed and pasted text arrives as UTF-8; the document keeps whatever bytes it is given.
    SendScintilla(SCI_SETCODEPAGE, SCRIPT_CODE_PAGE_UTF8);
}

void CScriptEditor::keyPressEvent(QKeyEvent* pEvent) {
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    const int nKey = pEvent->key();
    if ((nKey == Qt::Key_Tab || nKey == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        const bool bBack = nKey == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        // The component's own override keeps the focus in an editable text; the widget's rule
        // moves it along the dialog's tab order.
        QAbstractScrollArea::focusNextPrevChild(!bBack);
        pEvent->accept();
        return;
    }
    if (nKey == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        pEvent->ignore();  // the dialog closes, as its Close button does
        return;
    }
    // A mnemonic that matched never gets here; any other Alt+character does nothing.
    const QString strText = pEvent->text();
    if ((modifiers & Qt::AltModifier) && !strText.isEmpty() && strText.at(0).isPrint()) {
        pEvent->ignore();
        return;
    }
    // Ctrl or Ctrl+Shift with a key types nothing, as in Qt's own text fields; where the event
    // carries the key's character (input tools, tests) the component would type it, so only
    // the key goes on, for the command it may be bound to. A formatting character (a
    // zero-width joiner, which some layouts give with Ctrl+Shift) is still typed.
    const bool bCtrl = modifiers == Qt::ControlModifier ||
                       modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (bCtrl && !strText.isEmpty() && strText.at(0).category() != QChar::Other_Format) {
        QKeyEvent keyOnly(pEvent->type(), nKey, pEvent->modifiers(), pEvent->nativeScanCode(),
                          pEvent->nativeVirtualKey(), pEvent->nativeModifiers(), QString(),
                          pEvent->isAutoRepeat(), static_cast<quint16>(pEvent->count()));
        QsciScintillaBase::keyPressEvent(&keyOnly);
        pEvent->setAccepted(keyOnly.isAccepted());
        return;
    }
    QsciScintillaBase::keyPressEvent(pEvent);
}

void CScriptEditor::contextMenuEvent(QContextMenuEvent* pEvent) {
    // The component's own menu shows these entries, but in its Qt 6 build none of them acts:
    // they are wired to a signal Qt 6 no longer has. So the menu is made here, with the keys
    // that do the same.
    const bool bSelection =
        SendScintilla(SCI_GETSELECTIONSTART) != SendScintilla(SCI_GETSELECTIONEND);
    const bool bWritable = SendScintilla(SCI_GETREADONLY) == 0;
    const bool bClipboardText = !QApplication::clipboard()->text().isEmpty();
    struct Entry {
        const char* pText;  // nullptr: a separator
        QKeyCombination keys;
        unsigned int nMessage;
        bool bEnabled;
    };
    const Entry entries[] = {
        {"&Undo", Qt::CTRL | Qt::Key_Z, SCI_UNDO, SendScintilla(SCI_CANUNDO) != 0},
        {"&Redo", Qt::CTRL | Qt::Key_Y, SCI_REDO, SendScintilla(SCI_CANREDO) != 0},
        {nullptr, {}, 0, false},
        {"Cu&t", Qt::CTRL | Qt::Key_X, SCI_CUT, bWritable && bSelection},
        {"&Copy", Qt::CTRL | Qt::Key_C, SCI_COPY, bSelection},
        {"&Paste", Qt::CTRL | Qt::Key_V, SCI_PASTE,
         SendScintilla(SCI_CANPASTE) != 0 && bClipboardText},
        {"Delete", QKeyCombination(Qt::Key_Delete), SCI_CLEAR, bWritable && bSelection},
        {nullptr, {}, 0, false},
        {"Select All", Qt::CTRL | Qt::Key_A, SCI_SELECTALL, true},
    };
    QMenu menu(this);
    for (const Entry& entry : entries) {
        if (entry.pText == nullptr) {
            menu.addSeparator();
            continue;
        }
        const QString strKeys = QKeySequence(entry.keys).toString(QKeySequence::NativeText);
        QAction* pAction =
            menu.addAction(QString::fromLatin1(entry.pText) + QLatin1Char('\t') + strKeys);
        pAction->setEnabled(entry.bEnabled);
        pAction->setData(entry.nMessage);
    }
    if (const QAction* pChosen = menu.exec(pEvent->globalPos()))
        SendScintilla(pChosen->data().toUInt());
    pEvent->accept();
}

void CScriptEditor::AddFunctionKeyword(const std::string& strWord) {
    m_strExtraFunctions += ' ' + strWord;
}

void CScriptEditor::AddVariableKeyword(const std::string& strWord) {
    m_strExtraVariables += ' ' + strWord;
}

void CScriptEditor::SetupStyles() {
    SendScintilla(SCI_CLEARDOCUMENTSTYLE);
    SendScintilla(SCI_SETSTYLEBITS, 7);  // accepted and ignored by current versions: 8 bits always
    SendScintilla(SCI_SETINDENTATIONGUIDES, 0);
    SendScintilla(SCI_SETTABWIDTH, 1);
    SendScintilla(SCI_SETINDENT, 1);
    SendScintilla(SCI_SETCARETPERIOD, 400);

    for (const StyleColour& s : SCRIPT_STYLE_COLOURS)
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(s.nStyle),
                      ColourRef(s.r, s.g, s.b));
    SendScintilla(SCI_STYLESETBOLD, static_cast<unsigned long>(STYLE_BRACELIGHT), 1L);

    SendScintilla(SCI_CONVERTEOLS, static_cast<unsigned long>(SC_EOL_CR));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_CR));

    SendScintilla(SCI_MARKERDEFINE, 0UL, static_cast<long>(SC_MARK_CIRCLE));
    SendScintilla(SCI_MARKERDEFINE, 1UL, static_cast<long>(SC_MARK_ARROWS));

    const std::string strFace = ScriptFontFamily();
    for (int nStyle = 0; nStyle <= SCRIPT_LAST_STYLE; ++nStyle) {
        SetFontName(nStyle, strFace);
        SetFontSize(nStyle, SCRIPT_FONT_POINTS);
    }

    SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_CPP));
    std::string strFunctions = SCRIPT_FUNCTION_WORDS;
    for (const std::string& strName : CRegexFunctions::Names()) strFunctions += ' ' + strName;
    for (const std::string& strName : UnicodeFunctionNames()) strFunctions += ' ' + strName;
    strFunctions += m_strExtraFunctions;
    const std::string strVariables = SCRIPT_VARIABLE_WORDS + m_strExtraVariables;
    SendScintilla(SCI_SETKEYWORDS, uintptr_t{0}, SCRIPT_STATEMENT_WORDS);
    SendScintilla(SCI_SETKEYWORDS, uintptr_t{1}, strFunctions.c_str());
    SendScintilla(SCI_SETKEYWORDS, uintptr_t{3}, strVariables.c_str());

    SetDisplayLineNumbers(true);
    SetDisplayFoldMargin(false);
    SetDisplaySelectionMargin(true);
}

void CScriptEditor::SetScriptText(std::string_view strText) {
    if (strText.find('\0') == std::string_view::npos) {
        const std::string strCopy(strText);
        SendScintilla(SCI_SETTEXT, strCopy.c_str());
    } else {
        // SCI_SETTEXT stops at a NUL byte; a file holding one must not lose what follows it.
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(strText.size()), strText.data());
        SendScintilla(SCI_ENDUNDOACTION);
    }
    GotoPosition(0);
    setFocus();
}

void CScriptEditor::GetScriptText(std::string& strOut) const {
    const long nLength = SendScintilla(SCI_GETLENGTH);
    if (nLength < 0) return;
    std::string strText(static_cast<size_t>(nLength) + 1, '\0');
    const long nCopied = SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(nLength) + 1,
                                       static_cast<void*>(strText.data()));
    strText.resize(static_cast<size_t>(std::clamp(nCopied, 0L, nLength)));
    strOut = std::move(strText);
}

std::string CScriptEditor::ScriptText() const {
    std::string strText;
    GetScriptText(strText);
    return strText;
}

void CScriptEditor::ReplaceSelection(const std::string& strText) {
    SendScintilla(SCI_REPLACESEL, strText.c_str());
}

void CScriptEditor::GotoPosition(long nPos) {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(nPos));
}

std::string CScriptEditor::ToScriptFile(std::string_view strText) {
    std::string strFile;
    strFile.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] != '\r') {
            strFile += strText[i];
        } else {
            // CR and CR LF are each one line end in the editor, as LF is.
            if (i + 1 < strText.size() && strText[i + 1] == '\n') ++i;
            strFile += '\n';
        }
    }
    return strFile;
}

std::string CScriptEditor::FromScriptFile(std::string_view strFile) {
    std::string strText;
    strText.reserve(strFile.size());
    for (size_t i = 0; i < strFile.size(); ++i) {
        const char c = strFile[i];
        if (c != '\r' && c != '\n') {
            strText += c;
            continue;
        }
        if (c == '\r') {
            // Earlier saves wrote the editor's CR LF as CR CR LF: one line end, as it was.
            if (strFile.substr(i, 3) == "\r\r\n") {
                i += 2;
            } else if (strFile.substr(i, 2) == "\r\n") {
                ++i;
            }
        }
        strText += '\r';  // the line end Enter types
    }
    return strText;
}

FsResult CScriptEditor::LoadFile(const std::string& strPath) {
    if (strPath.empty()) return {true};
    // Only a plain file is a script (a folder or a device is not), and a pipe in the Scripts
    // folder must not freeze the program waiting for a writer.
    CReadFile file;
    if (FsResult opened = file.Open(strPath, CReadFile::Kind::RegularOnly); !opened)
        return opened;
    std::string strFile;
    strFile.reserve(file.SizeHint());
    FsResult read = file.ReadUpTo(strFile, std::numeric_limits<size_t>::max());
    file.Close();
    SetScriptText(FromScriptFile(WithoutByteOrderMark(strFile)));
    SendScintilla(SCI_SETSAVEPOINT);
    GotoPosition(0);
    return read;
}

FsResult CScriptEditor::SaveFile(const std::string& strPath) const {
    // A failed save never destroys the script it was to overwrite; the file keeps its mode.
    return ReplaceFile(strPath, ToScriptFile(ScriptText()), 0666, SaveKind::UserFile);
}

int CScriptEditor::LineNumberChars() const {
    return DecimalDigits(SendScintilla(SCI_GETLINECOUNT)) + 2;
}

int CScriptEditor::LineNumberMarginWidth() const {
    const long nNineWidth =
        SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER), "9");
    return LineNumberChars() * static_cast<int>(nNineWidth) + 4;
}

void CScriptEditor::SetDisplayLineNumbers(bool bOn) {
    if (bOn == m_bLineNumbers) return;
    m_bLineNumbers = bOn;
    // Measured once, when switched on: not widened as the text grows.
    SendScintilla(SCI_SETMARGINWIDTHN, 0UL, static_cast<long>(bOn ? LineNumberMarginWidth() : 0));
}

void CScriptEditor::SetDisplaySelectionMargin(bool bOn) {
    m_bSelectionMargin = bOn;
    SendScintilla(SCI_SETMARGINWIDTHN, 1UL, bOn ? SCRIPT_MARGIN_SYMBOL_WIDTH : 0L);
}

void CScriptEditor::SetDisplayFoldMargin(bool bOn) {
    m_bFoldMargin = bOn;
    SendScintilla(SCI_SETMARGINWIDTHN, 2UL, bOn ? SCRIPT_MARGIN_SYMBOL_WIDTH : 0L);
}

void CScriptEditor::SetFontName(int nStyle, const std::string& strFace) {
    SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(nStyle), strFace.c_str());
}

void CScriptEditor::SetFontSize(int nStyle, int nPoints) {
    SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(nStyle), static_cast<long>(nPoints));
}

std::string CScriptEditor::FirstFixedPitchFamily(const std::vector<QString>& candidates) {
    // A family name may resolve to another font (fontconfig's aliases); only what QFontInfo
    // says of the font actually chosen counts, and its real family is what Scintilla gets.
    for (const QString& candidate : candidates) {
        const QFontInfo info{QFont(candidate)};
        if (info.fixedPitch()) return info.family().toStdString();
    }
    return {};
}

std::string CScriptEditor::ScriptFontFamily() {
    static const std::string strFamily = [] {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // "Courier" first, as on the original platform; DejaVu Sans Mono is what tools/setup
        // installs everywhere, so the choice is the same on every machine that lacks Courier.
        std::string family = FirstFixedPitchFamily(
            {QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono"), system.family(),
             QStringLiteral("monospace")});
        return family.empty() ? system.family().toStdString() : family;
    }();
    return strFamily;
}

}  // namespace quillet
