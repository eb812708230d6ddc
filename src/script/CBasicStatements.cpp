// The statements of the script language as compiled: assignment, print, trace, IF, FOR, GOTO,
// GOSUB.
#include "platform/IUserPrompt.h"
#include "script/CBasic.h"
#include "script/IOutputSink.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptOperators.h"

namespace quillet {

Stmt* CBasic::Leave(StmtExit& exit) {
    m_nLine = m_nStatementLine + exit.pos.nLines;
    m_bBreakBefore = exit.pos.bBreakBefore;
    if (ProgramIsStale()) {
        const CBasicLexer::LexState& state = *exit.pState;  // the old program stays till the end
        m_pRunProgram = &ProgramFor(m_pRunProgram->Text());
        return m_pRunProgram->From(state);
    }
    return m_pRunProgram->Follow(exit);
}

Stmt* CBasic::Jump(std::size_t nOffset, int nLine, bool bBreakBefore) {
    // The tokenizer restarts at the offset with the recorded line; its line-break flag is still
    // the one of the last token read.
    m_nLine = nLine;
    m_bBreakBefore = bBreakBefore;
    if (ProgramIsStale()) m_pRunProgram = &ProgramFor(m_pRunProgram->Text());
    return m_pRunProgram->At(nOffset);
}

std::string CBasic::PrintText(const Stmt& s) {
    std::string strText;
    for (const PrintItem& item : s.aItems) {
        if (item.pExpr == nullptr) {
            if (strText.size() + item.strLiteral.size() > scriptops::MAX_STRING_LENGTH)
                RaiseAt(item.pos, scriptops::TOO_LONG);
            strText += item.strLiteral;
            continue;
        }
        ScriptValue temp;
        const ScriptValue& value = EvalRef(*item.pExpr, temp);
        const std::string strNumber = value.IsString() ? std::string() : scriptops::FormatValue(value);
        const std::string& strItem = value.IsString() ? value.m_strString : strNumber;
        if (strText.size() + strItem.size() > scriptops::MAX_STRING_LENGTH)
            RaiseAt(item.pos, scriptops::TOO_LONG);
        strText += strItem;
    }
    if (s.bFails) RaiseAt(s.posFail, s.strFail);
    return strText;
}

Stmt* CBasic::Execute(Stmt& s) {
    switch (s.eOp) {
    case StmtOp::Nothing: return Leave(s.aExit[0]);
    case StmtOp::End: return nullptr;
    case StmtOp::Fail: {
        ScriptValue temp;
        Eval(*s.pValue, temp);
        return nullptr;  // not reached: a Fail expression always raises
    }
    // assignment -> word [ "[" additive "]" ] "=" expression EOL
    case StmtOp::Assign: {
        uint32_t nSlot = s.nSlot;
        if (s.pIndex != nullptr) {
            ScriptValue temp;
            std::string strName = ElementName(s.strName, EvalRef(*s.pIndex, temp));
            nSlot = SlotOf(strName);
        }
        // The value arrives fresh, in the storage the last assignment left behind.
        ScriptValue& value = m_assigned;
        value.m_eKind = ValueKind::Integer;
        value.m_fFloat = 0.0f;
        value.m_nInteger = 0;
        value.m_strString.clear();
        Eval(*s.pValue, value);
        WriteSlot(nSlot, std::move(value), true, s.posWrite);
        if (s.bFails) RaiseAt(s.posFail, s.strFail);
        return Leave(s.aExit[0]);
    }
    case StmtOp::HostCall: {
        ScriptValue dropped;
        Eval(*s.pValue, dropped);
        return Leave(s.aExit[0]);
    }
    // print -> "print" [ "msg" ] item { ("," | ";") item } EOL
    case StmtOp::Print: {
        std::string strText = PrintText(s);
        if (m_pOutputSink != nullptr && !s.bMsg) {
            m_pOutputSink->AddLine(strText);
        } else if (m_pPrompt != nullptr &&
                   m_pPrompt->MessageBox(strText + "\n\nContinue Script?",
                                         PromptButtons::OkCancel) == PromptAnswer::Cancel) {
            m_bCancelRequested = true;
        }
        return Leave(s.aExit[0]);
    }
    // trace -> "trace" item { ("," | ";") item } EOL; nothing is evaluated without an output sink
    case StmtOp::Trace: {
        if (m_pOutputSink == nullptr) return Leave(s.aExit[1]);
        std::string strText = PrintText(s);
        if (m_pOutputSink != nullptr) m_pOutputSink->AddLine(strText);
        return Leave(s.aExit[0]);
    }
    // if -> "if" expression "then"; a false condition skips to its ELSE or ENDIF
    case StmtOp::If: {
        ScriptValue temp;
        const ScriptValue& condition = EvalRef(*s.pValue, temp);
        bool bTrue = condition.IsInteger() && condition.m_nInteger != 0;
        if (s.bFails) RaiseAt(s.posFail, s.strFail);
        if (bTrue) return Leave(s.aExit[0]);
        if (s.bSkipFails) RaiseAt(s.posSkipFail, s.strSkipFail);
        return Leave(s.aExit[1]);
    }
    // else: reached after a true branch; skips to the matching ENDIF
    case StmtOp::Else:
        if (s.bSkipFails) RaiseAt(s.posSkipFail, s.strSkipFail);
        return Leave(s.aExit[0]);
    // for -> "for" word "=" expression "to" expression
    case StmtOp::For: {
        ScriptValue start;
        Eval(*s.pValue, start);
        if (!start.IsInteger()) RaiseAt(s.posCheck, s.strCheck);
        const int32_t nStart = start.m_nInteger;
        WriteSlot(s.nSlot, std::move(start), true, s.posCheck);
        if (s.bFails) RaiseAt(s.posFail, s.strFail);
        ScriptValue temp;
        const ScriptValue& end = EvalRef(*s.pEnd, temp);
        if (!end.IsInteger()) RaiseAt(s.posEnd, s.strEndCheck);
        const int32_t nEnd = end.m_nInteger;
        if (nEnd < nStart) {
            if (s.bSkipFails) RaiseAt(s.posSkipFail, s.strSkipFail);
            return Leave(s.aExit[1]);
        }
        if (m_aLoopStack.size() >= static_cast<std::size_t>(MAX_NESTING)) {
            RaiseAt(s.posEnd, "Maximum " + std::to_string(MAX_NESTING) + " nested loops reached");
        }
        m_aLoopStack.push_back(
            LoopEntry{s.nSlot, nEnd, s.nOffset, m_nStatementLine + s.posResume.nLines});
        return Leave(s.aExit[0]);
    }
    // next -> "next" [ rest of the line, unchecked ]
    case StmtOp::Next: {
        if (m_aLoopStack.empty()) RaiseAt(s.posWrite, "Too many NEXT");
        LoopEntry entry = m_aLoopStack.back();
        m_aLoopStack.pop_back();
        ScriptValue& variable = ExistingSlot(entry.nSlot, s.posWrite).value;
        variable.m_nInteger = scriptnum::WrapAdd(variable.m_nInteger, 1);
        if (entry.nEnd < variable.m_nInteger) return Leave(s.aExit[0]);
        m_aLoopStack.push_back(entry);
        return Jump(entry.nOffset, entry.nLine, s.posWrite.bBreakBefore);
    }
    // goto -> "goto" integer
    case StmtOp::Goto: {
        const bool bStale = ProgramIsStale();
        if (s.pTarget != nullptr && !bStale) {
            m_nLine = s.nTargetLine;
            m_bBreakBefore = s.posWrite.bBreakBefore;
            return s.pTarget;
        }
        Stmt* pTarget = Jump(s.nTargetOffset, s.nTargetLine, s.posWrite.bBreakBefore);
        if (!bStale) s.pTarget = pTarget;
        return pTarget;
    }
    // gosub -> "gosub" integer
    case StmtOp::Gosub:
        if (m_aSubroutineStack.size() >= static_cast<std::size_t>(MAX_NESTING)) {
            RaiseAt(s.posWrite,
                    "Maximum " + std::to_string(MAX_NESTING) + " recursive levels reached in GOSUB");
        }
        m_aSubroutineStack.push_back(
            ReturnEntry{s.nOffset, m_nStatementLine + s.posResume.nLines});
        return Jump(s.nTargetOffset, s.nTargetLine, s.posWrite.bBreakBefore);
    // return -> "return"
    case StmtOp::Return: {
        if (m_aSubroutineStack.empty()) {
            RaiseAt(s.posWrite, "Return without calling GOSUB.\nDid you forgot to put END in the "
                                "main program?");
        }
        ReturnEntry entry = m_aSubroutineStack.back();
        m_aSubroutineStack.pop_back();
        return Jump(entry.nOffset, entry.nLine, s.posWrite.bBreakBefore);
    }
    }
    return nullptr;
}

}  // namespace quillet
