// The script language's lexer: keywords and two-character operators on top of CTokenizer.
#include "script/CBasicLexer.h"

namespace quillet {

namespace {

struct Keyword {
    std::string_view strWord;
    int nCode;
};

/// Exact, lower-case matches only: "Print" and "PRINT" are words.
constexpr Keyword KEYWORDS[] = {
    {"print", KW_PRINT}, {"input", KW_INPUT},   {"if", KW_IF},     {"then", KW_THEN},
    {"endif", KW_ENDIF}, {"for", KW_FOR},       {"next", KW_NEXT}, {"to", KW_TO},
    {"goto", KW_GOTO},   {"gosub", KW_GOSUB},   {"return", KW_RETURN}, {"end", KW_END},
    {"else", KW_ELSE},   {"trace", KW_TRACE},
};

}  // namespace

int CBasicLexer::KeywordCode(std::string_view strWord) {
    // Fourteen short entries: comparing lengths first beats hashing every word.
    for (const Keyword& k : KEYWORDS) {
        if (k.strWord.size() == strWord.size() && k.strWord == strWord) return k.nCode;
    }
    return TT_WORD;
}

CBasicLexer::CBasicLexer() = default;

void CBasicLexer::SetPosition(std::size_t nOffset) {
    CTokenizer::SetPosition(nOffset);
    m_bLexPushedBack = false;
}

int CBasicLexer::CombineOperator(int t) {
    int tNext = CTokenizer::NextToken();
    switch (t) {
    case '!':
        if (tNext == '=') return OP_NE;
        break;
    case '<':
        if (tNext == '=') return OP_LE;
        if (tNext == '>') return OP_NE;
        break;
    case '=':
        if (tNext == '=') return OP_EQ;
        break;
    case '>':
        if (tNext == '=') return OP_GE;
        break;
    default: break;
    }
    CTokenizer::PushBack();
    return t;
}

int CBasicLexer::NextToken() {
    if (m_bLexPushedBack) {
        m_bLexPushedBack = false;
        return m_nLexToken;
    }
    int t = CTokenizer::NextToken();
    switch (t) {
    case '!':
    case '<':
    case '=':
    case '>': t = CombineOperator(t); break;
    case TT_WORD: t = KeywordCode(WordText()); break;
    default: break;
    }
    m_nLexToken = t;
    return t;
}

std::string CBasicLexer::TokenText() const {
    switch (m_nLexToken) {
    case OP_NE: return "<>";
    case OP_EQ: return "==";
    case OP_LE: return "<=";
    case OP_GE: return ">=";
    default: break;
    }
    if (m_nLexToken >= 0 && m_nLexToken < 256) {
        return std::string{'\'', static_cast<char>(m_nLexToken), '\''};
    }
    for (const Keyword& k : KEYWORDS) {
        if (k.nCode == m_nLexToken) return std::string(k.strWord);
    }
    // Words, strings, numbers and the ends: the tokenizer still holds this very token.
    return CTokenizer::TokenText();
}

}  // namespace quillet
