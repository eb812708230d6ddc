// The evaluator of compiled expressions: each node as the text's recursive descent computed it.
#include <cstdio>

#include "script/CBasic.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptOperators.h"

namespace quillet {

using namespace scriptnum;

const ScriptValue& CBasic::EvalRef(const Expr& e, ScriptValue& temp) {
    switch (e.eOp) {
    case ExprOp::Constant: return e.constant;
    case ExprOp::Variable: return ExistingSlot(e.nSlot, e.pos).value;
    default: Eval(e, temp); return temp;
    }
}

std::string CBasic::ElementName(const std::string& strBase, const ScriptValue& index) {
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "[%d]", TruncToInt32(index.NumericReading()));
    std::string strName;
    strName.reserve(strBase.size() + static_cast<std::size_t>(n));
    strName += strBase;
    strName.append(buf, static_cast<std::size_t>(n));
    return strName;
}

void CBasic::Eval(const Expr& e, ScriptValue& out) {
    switch (e.eOp) {
    case ExprOp::Constant: out = e.constant; return;
    case ExprOp::Variable: out = ExistingSlot(e.nSlot, e.pos).value; return;
    case ExprOp::Element: {
        ScriptValue temp;
        std::string strName = ElementName(e.strText, EvalRef(*e.aChild[0], temp));
        out = ExistingSlot(SlotOf(strName), e.pos).value;
        return;
    }
    case ExprOp::Negate:
        Eval(*e.aChild[0], out);
        if (out.IsInteger()) {
            out.m_nInteger = WrapNeg(out.m_nInteger);
        } else if (out.IsFloat()) {
            out.m_fFloat = -out.m_fFloat;
        } else {
            RaiseAt(e.pos, e.strText);
        }
        return;
    case ExprOp::Binary: {
        Eval(*e.aChild[0], out);
        ScriptValue temp;
        const ScriptValue& right = EvalRef(*e.aChild[1], temp);
        if (e.nOperator == '^') m_nFaultLine = LineAt(e.pos);  // a stop inside the power
        if (const char* szError = scriptops::Apply(out, right, e.nOperator, PollFromPower, this))
            RaiseAt(e.pos, szError);
        return;
    }
    case ExprOp::Builtin: {
        ScriptValue aTemp[3];
        const ScriptValue* aArgs[3] = {};
        for (int i = 0; i < e.nChildren; ++i) {
            // A variable's own value serves unless a host function, evaluated later, could
            // change it before the call.
            if (e.bCallsHost) {
                Eval(*e.aChild[i], aTemp[i]);
                aArgs[i] = &aTemp[i];
            } else {
                aArgs[i] = &EvalRef(*e.aChild[i], aTemp[i]);
            }
        }
        if (const char* szError = e.pBuiltin->fnCall(out, aArgs)) RaiseAt(e.pos, szError);
        return;
    }
    case ExprOp::Host: CallHost(e, out); return;
    case ExprOp::Terminate: m_bTerminateRequested = true; return;
    case ExprOp::Fail: {
        for (int i = 0; i < e.nChildren; ++i) {
            ScriptValue temp;
            Eval(*e.aChild[i], temp);
        }
        RaiseAt(e.pos, e.strText);
    }
    }
}

void CBasic::CallHost(const Expr& e, ScriptValue& out) {
    // Held for the call: the callback may register functions and so replace its own entry.
    std::shared_ptr<const HostFunctionEntry> pEntry = e.pHost;
    ScriptValue aArgs[4];
    for (int i = 0; i < e.nChildren; ++i) Eval(*e.aChild[i], aArgs[i]);
    m_nFaultLine = LineAt(e.pos);
    if (m_bBeforeHostCallDue) {
        m_bBeforeHostCallDue = false;
        if (m_fnBeforeHostCall) m_fnBeforeHostCall();
    }
    if (pEntry->fnCallback) {
        pEntry->fnCallback(e.strText, out,
                           std::span<const ScriptValue>(aArgs, static_cast<std::size_t>(e.nChildren)));
    }
    if (out.m_strString.size() > scriptops::MAX_STRING_LENGTH) RaiseAt(e.pos, scriptops::TOO_LONG);
}

}  // namespace quillet
