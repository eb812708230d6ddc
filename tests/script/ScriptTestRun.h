// Test support for the interpreter: a recording output sink and one-call runs of a script.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "script/CBasic.h"
#include "script/IOutputSink.h"

namespace quillet::testing {

class CRecordingSink : public IOutputSink {
public:
    void AddLine(const std::string& line) override { m_aLines.push_back(line); }
    std::vector<std::string> m_aLines;
};

/// "I:5", "F:2.500000" or "S:text": the kind and the part the kind names.
inline std::string Describe(const ScriptValue& v) {
    switch (v.m_eKind) {
    case ValueKind::Integer: return "I:" + std::to_string(v.m_nInteger);
    case ValueKind::Float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "F:%f", v.m_fFloat);
        return buf;
    }
    case ValueKind::String: break;
    }
    return "S:" + v.m_strString;
}

/// The error line's prefix as the output list receives it.
inline const std::string ERROR_PREFIX = "\x03" "00,04>Error on line:";

/// An interpreter with an output sink; Run returns the lines written during that run.
class CScriptHost {
public:
    CScriptHost() {
        m_basic.SetOutputSink(&m_sink);
        m_basic.Reset();
    }
    std::vector<std::string> Run(const std::string& strScript) {
        m_sink.m_aLines.clear();
        m_basic.SetErrorLine(-1);
        m_basic.Run(strScript);
        return m_sink.m_aLines;
    }
    /// Runs "x = <expression>" and describes x, or gives "error: <message>".
    std::string Eval(const std::string& strExpression) {
        m_basic.Reset();
        auto aLines = Run("x = " + strExpression);
        if (!aLines.empty()) return Error(aLines);
        const ScriptValue* pValue = m_basic.FindVariable("x");
        return pValue ? Describe(*pValue) : std::string("no x");
    }
    /// "error: <message>" from the last line when it is an error line; else the lines joined.
    static std::string Error(const std::vector<std::string>& aLines) {
        const std::string& strLast = aLines.back();
        if (strLast.compare(0, ERROR_PREFIX.size(), ERROR_PREFIX) == 0) {
            std::size_t nBlank = strLast.find(' ', ERROR_PREFIX.size());
            return "error: " + strLast.substr(nBlank + 1);
        }
        std::string str;
        for (const auto& s : aLines) str += s + "|";
        return str;
    }
    CBasic m_basic;
    CRecordingSink m_sink;
};

}  // namespace quillet::testing
