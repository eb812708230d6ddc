// The reference interpreter's statements: assignment, print, trace, IF, FOR, GOTO, GOSUB.
#include <cstdio>

#include "platform/IUserPrompt.h"
#include "reference/CTextBasic.h"
#include "script/IOutputSink.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptOperators.h"

namespace quillet::reference {

namespace {

/// Turns end-of-line significance on for one statement and off again, also on an error.
class CEolScope {
public:
    explicit CEolScope(CBasicLexer& lexer) : m_lexer(lexer) { m_lexer.SetEolSignificant(true); }
    ~CEolScope() { m_lexer.SetEolSignificant(false); }
    CEolScope(const CEolScope&) = delete;
    CEolScope& operator=(const CEolScope&) = delete;

private:
    CBasicLexer& m_lexer;
};

}  // namespace

bool CTextBasic::ExecuteStatement(int nToken) {
    ApplyPendingFunctions();
    switch (nToken) {
    case TT_WORD:
        m_lexer.PushBack();
        DoAssignment();
        return true;
    case KW_PRINT: DoPrint(); return true;
    case KW_TRACE: DoTrace(); return true;
    case KW_IF: DoIf(); return true;
    case KW_ELSE: DoElse(); return true;
    case KW_ENDIF: return true;
    case KW_FOR: DoFor(); return true;
    case KW_NEXT: DoNext(); return true;
    case KW_GOTO: DoGoto(); return true;
    case KW_GOSUB: DoGosub(); return true;
    case KW_RETURN: DoReturn(); return true;
    case TT_INTEGER: return true;  // a label, or one read again after a jump
    case KW_END:
    case TT_EOF: return false;
    default:
        // Also "input": it has no statement, and taking it for one would read it forever.
        RaiseError("Unexpected command " + m_lexer.TokenText());
    }
}

void CTextBasic::JumpTo(std::size_t nOffset, int nLine) {
    m_lexer.SetPosition(nOffset);
    m_lexer.SetLineNumber(nLine);
}

void CTextBasic::SkipRestOfLine() {
    CEolScope eol(m_lexer);
    int t;
    do {
        t = m_lexer.NextToken();
    } while (t != TT_EOL && t != TT_EOF);
}

// assignment -> word [ "[" additive "]" ] "=" expression EOL
void CTextBasic::DoAssignment() {
    CEolScope eol(m_lexer);
    m_lexer.NextToken();
    std::string strName = m_lexer.WordText();
    auto itFunction = m_mapFunctions.find(strName);
    if (itFunction != m_mapFunctions.end()) {
        HostFunctionEntry entry = itFunction->second;
        ScriptValue dropped;
        CallHostFunction(strName, entry, dropped);
        return;
    }
    int t = m_lexer.NextToken();
    if (t == '[') {
        strName += IndexSuffix();
        if (m_lexer.NextToken() != ']') RaiseError("Missing matching ']'");
        t = m_lexer.NextToken();
    }
    if (t != '=') RaiseError("Expecting '='");
    ScriptValue value;
    EvalExpression(value);
    WriteVariable(strName, value, true);
    t = m_lexer.NextToken();
    if (t != TT_EOL && t != TT_EOF) RaiseError("Too many parameters");
}

std::string CTextBasic::ReadPrintItems(bool bAllowMsg, bool& bMsg) {
    std::string strText;
    bool bFirst = true;
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_STRING) {
            CheckLength(strText.size() + m_lexer.WordText().size());
            strText += m_lexer.WordText();
        } else if (bFirst && bAllowMsg && t == TT_WORD && m_lexer.WordText() == "msg") {
            bMsg = true;
            bFirst = false;
            continue;  // "msg" is no item: the first item follows without a separator
        } else {
            m_lexer.PushBack();
            ScriptValue value;
            EvalExpression(value);
            std::string strItem = scriptops::FormatValue(value);
            CheckLength(strText.size() + strItem.size());
            strText += strItem;
        }
        bFirst = false;
        t = m_lexer.NextToken();
        if (t == ',' || t == ';') continue;
        if (t == TT_EOL || t == TT_EOF) return strText;
        RaiseError("print, multiple parameters must have ',' between them.");
    }
}

// print -> "print" [ "msg" ] item { ("," | ";") item } EOL
void CTextBasic::DoPrint() {
    CEolScope eol(m_lexer);
    bool bMsg = false;
    std::string strText = ReadPrintItems(true, bMsg);
    if (m_pOutputSink != nullptr && !bMsg) {
        m_pOutputSink->AddLine(strText);
        return;
    }
    if (m_pPrompt != nullptr &&
        m_pPrompt->MessageBox(strText + "\n\nContinue Script?", PromptButtons::OkCancel) ==
            PromptAnswer::Cancel) {
        m_bCancelRequested = true;
    }
}

// trace -> "trace" item { ("," | ";") item } EOL; nothing is evaluated without an output sink
void CTextBasic::DoTrace() {
    if (m_pOutputSink == nullptr) {
        SkipRestOfLine();
        return;
    }
    CEolScope eol(m_lexer);
    bool bMsg = false;
    std::string strText = ReadPrintItems(false, bMsg);
    if (m_pOutputSink != nullptr) m_pOutputSink->AddLine(strText);
}

// if -> "if" expression "then"; a false condition skips to its ELSE or ENDIF
void CTextBasic::DoIf() {
    ScriptValue condition;
    EvalExpression(condition);
    int t = m_lexer.NextToken();
    if (t != KW_THEN) {
        if (t == '=') RaiseError("Syntax error. Use '==' as is equal opernad, not '='");
        RaiseError("IF: Missing then");
    }
    if (condition.IsInteger() && condition.m_nInteger != 0) return;
    int nDepth = 0;
    for (;;) {
        t = m_lexer.NextToken();
        if (t == TT_EOF) RaiseError("IF: missing ENDIF");
        if (t == KW_IF) {
            ++nDepth;
        } else if (t == KW_ENDIF) {
            if (nDepth == 0) return;
            --nDepth;
        } else if (t == KW_ELSE && nDepth == 0) {
            return;
        }
    }
}

// else: reached after a true branch; skips to the matching ENDIF
void CTextBasic::DoElse() {
    int nDepth = 0;
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_EOF) RaiseError("IF: missing matching ENDIF");
        if (t == KW_IF) {
            ++nDepth;
        } else if (t == KW_ENDIF) {
            if (nDepth == 0) return;
            --nDepth;
        }
    }
}

// for -> "for" word "=" expression "to" expression
void CTextBasic::DoFor() {
    if (m_lexer.NextToken() != TT_WORD) {
        RaiseError("FOR-NEXT Syntax error. Expecting Variable: " + m_lexer.TokenText());
    }
    std::string strName = m_lexer.WordText();
    if (m_lexer.NextToken() != '=') RaiseError("FOR-NEXT Syntax error, expecting '='");
    ScriptValue start;
    EvalExpression(start);
    if (!start.IsInteger()) {
        RaiseError("FOR-NEXT Syntax error, expecting integer value: " + m_lexer.TokenText());
    }
    WriteVariable(strName, start, true);
    if (m_lexer.NextToken() != KW_TO) {
        RaiseError("FOR-NEXT Syntax error, expecting TO: " + m_lexer.TokenText());
    }
    ScriptValue end;
    EvalExpression(end);
    if (!end.IsInteger()) {
        RaiseError("FOR-NEXT Syntax error, expecting integer value after TO: " +
                   m_lexer.TokenText());
    }
    if (end.m_nInteger < start.m_nInteger) {
        int nDepth = 0;
        for (;;) {
            int t = m_lexer.NextToken();
            if (t == TT_EOF) RaiseError("FOR-NEXT Syntax error, No matching NEXT");
            if (t == KW_FOR) {
                ++nDepth;
            } else if (t == KW_NEXT) {
                SkipRestOfLine();
                if (nDepth == 0) return;
                --nDepth;
            }
        }
    }
    if (m_aLoopStack.size() >= static_cast<std::size_t>(MAX_NESTING)) {
        RaiseError("Maximum " + std::to_string(MAX_NESTING) + " nested loops reached");
    }
    // The body's first token has been read and pushed back: it is the resume point.
    m_aLoopStack.push_back(
        LoopEntry{strName, end.m_nInteger, m_lexer.TokenStart(), m_lexer.LineNumber()});
}

// next -> "next" [ rest of the line, unchecked ]
void CTextBasic::DoNext() {
    if (m_aLoopStack.empty()) RaiseError("Too many NEXT");
    LoopEntry entry = std::move(m_aLoopStack.back());
    m_aLoopStack.pop_back();
    auto it = m_mapVariables.find(entry.strVariable);
    if (it == m_mapVariables.end()) {
        ReadVariable(entry.strVariable);
        it = m_mapVariables.find(entry.strVariable);
    }
    ScriptValue& variable = it->second;
    variable.m_nInteger = scriptnum::WrapAdd(variable.m_nInteger, 1);
    if (entry.nEnd < variable.m_nInteger) {
        SkipRestOfLine();
        return;
    }
    std::size_t nOffset = entry.nOffset;
    int nLine = entry.nLine;
    m_aLoopStack.push_back(std::move(entry));
    JumpTo(nOffset, nLine);
}

// goto -> "goto" integer
void CTextBasic::DoGoto() {
    if (m_lexer.NextToken() != TT_INTEGER) RaiseError("GOTO needs a numerical label");
    std::string strKey = m_lexer.TokenText();
    auto it = m_mapLabels.find(strKey);
    if (it == m_mapLabels.end()) RaiseError("GOTO the label is not found: " + strKey);
    JumpTo(it->second.nOffset, it->second.nLine);
}

// gosub -> "gosub" integer
void CTextBasic::DoGosub() {
    if (m_lexer.NextToken() != TT_INTEGER) RaiseError("GOSUB needs integer number as label");
    std::string strKey = m_lexer.TokenText();
    auto it = m_mapLabels.find(strKey);
    if (it == m_mapLabels.end()) RaiseError("GOSUB can't find the label: " + strKey);
    if (m_aSubroutineStack.size() >= static_cast<std::size_t>(MAX_NESTING)) {
        RaiseError("Maximum " + std::to_string(MAX_NESTING) +
                   " recursive levels reached in GOSUB");
    }
    m_aSubroutineStack.push_back(ReturnEntry{m_lexer.TokenStart(), m_lexer.LineNumber()});
    JumpTo(it->second.nOffset, it->second.nLine);
}

// return -> "return"
void CTextBasic::DoReturn() {
    if (m_aSubroutineStack.empty()) {
        RaiseError("Return without calling GOSUB.\nDid you forgot to put END in the main "
                   "program?");
    }
    ReturnEntry entry = m_aSubroutineStack.back();
    m_aSubroutineStack.pop_back();
    JumpTo(entry.nOffset, entry.nLine);
}

}  // namespace quillet::reference
