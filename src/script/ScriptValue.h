// A value of the script language: a kind and three parts, only one of which the kind names.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

/// The kinds keep their stored numbers: 0 Integer, 1 Float, 2 String.
enum class ValueKind : int32_t { Integer = 0, Float = 1, String = 2 };

/// Operators and built-ins write the kind and the part the kind names; the other parts keep
/// what they held. A variable stores all four parts, and the host reads variables back
/// through the string part alone, so a number assigned over a text leaves that text readable.
struct ScriptValue {
    ValueKind m_eKind = ValueKind::Integer;
    float m_fFloat = 0.0f;
    int32_t m_nInteger = 0;
    std::string m_strString;

    static ScriptValue FromInt(int32_t n) {
        ScriptValue v;
        v.m_nInteger = n;
        return v;
    }
    static ScriptValue FromFloat(float f) {
        ScriptValue v;
        v.SetFloat(f);
        return v;
    }
    static ScriptValue FromString(std::string str) {
        ScriptValue v;
        v.SetString(std::move(str));
        return v;
    }

    void SetInteger(int32_t n) {
        m_eKind = ValueKind::Integer;
        m_nInteger = n;
    }
    void SetFloat(float f) {
        m_eKind = ValueKind::Float;
        m_fFloat = f;
    }
    void SetString(std::string str) {
        m_eKind = ValueKind::String;
        m_strString = std::move(str);
    }

    bool IsInteger() const { return m_eKind == ValueKind::Integer; }
    bool IsFloat() const { return m_eKind == ValueKind::Float; }
    bool IsString() const { return m_eKind == ValueKind::String; }

    /// Integer part, float part, or 0 for a String: what comparisons, indexes and most
    /// built-ins read.
    double NumericReading() const {
        switch (m_eKind) {
        case ValueKind::Integer: return m_nInteger;
        case ValueKind::Float: return m_fFloat;
        case ValueKind::String: break;
        }
        return 0.0;
    }
};

}  // namespace quillet
