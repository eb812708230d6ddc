// A character-class tokenizer over one script text: numbers, words, strings, comments.
#include "script/CTokenizer.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quillet {

namespace {

constexpr std::array<uint8_t, 256> BuildCharClasses() {
    std::array<uint8_t, 256> a{};
    for (int c = 0; c <= 32; ++c) a[c] = CT_WHITESPACE;
    for (int c = '0'; c <= '9'; ++c) a[c] = CT_DIGIT;
    for (int c = 'a'; c <= 'z'; ++c) a[c] = CT_ALPHA;
    for (int c = 'A'; c <= 'Z'; ++c) a[c] = CT_ALPHA;
    for (int c = 128; c <= 255; ++c) a[c] = CT_ALPHA;
    a['"'] = CT_QUOTE;
    a['\''] = CT_QUOTE;
    return a;
}

constexpr std::array<uint8_t, 256> CHAR_CLASSES = BuildCharClasses();

bool IsOctalDigit(int c) { return c >= '0' && c <= '7'; }

}  // namespace

uint8_t CTokenizer::ClassOf(int c) { return c < 0 ? 0 : CHAR_CLASSES[c & 0xFF]; }

CTokenizer::CTokenizer() = default;

void CTokenizer::SetText(const std::string& strText) {
    m_strText = strText;
    SetPosition(0);
}

void CTokenizer::SetPosition(std::size_t nOffset) {
    m_state.nReadOffset = nOffset < m_strText.size() ? nOffset : m_strText.size();
    m_state.nPeek = ' ';
    m_state.bPushedBack = false;
    m_state.nLineNumber = 1;
}

CTokenizer::State CTokenizer::SaveState() const { return m_state; }

void CTokenizer::RestoreState(const State& state) { m_state = state; }

int CTokenizer::ReadChar() {
    if (m_state.nReadOffset >= m_strText.size()) return -1;
    return static_cast<unsigned char>(m_strText[m_state.nReadOffset++]);
}

std::string CTokenizer::FormatNumber(double d) {
    // Not printf: the window's toolkit puts the C library into the user's locale, whose decimal
    // mark may be a comma. to_chars writes "%f"'s digits (six decimals, "inf", "nan") in any.
    char buf[320];  // the longest: a sign, 309 digits, the point and six decimals
    const std::to_chars_result result =
        std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
    return std::string(buf, result.ptr);
}

std::string CTokenizer::TokenText() const {
    switch (m_state.nToken) {
    case TT_EOF: return "EOF";
    case TT_EOL: return "EOL";
    case TT_INTEGER:
    case TT_FLOAT: return FormatNumber(m_state.dNumber);
    case TT_WORD:
    case TT_STRING: return m_state.strWord;
    default: break;
    }
    if (m_state.nToken >= 0 && m_state.nToken < 256) {
        return std::string{'\'', static_cast<char>(m_state.nToken), '\''};
    }
    return std::string();
}

int CTokenizer::NextToken() {
    if (m_state.bPushedBack) {
        m_state.bPushedBack = false;
        return m_state.nToken;
    }
    m_state.nToken = Scan();
    return m_state.nToken;
}

bool CTokenizer::SkipBlockComment(bool bBrace) {
    int c = ReadChar();
    for (;;) {
        if (c < 0) return false;
        if (c == '\n') ++m_state.nLineNumber;
        if (bBrace) {
            if (c == '}') return true;
            c = ReadChar();
        } else if (c == '*') {
            c = ReadChar();
            if (c == '/') return true;
        } else {
            c = ReadChar();
        }
    }
}

int CTokenizer::Scan() {
    m_state.bLineBreakBefore = false;
    m_state.strWord.clear();
    int c = m_state.nPeek;
    for (;;) {
        if (c < 0) {
            m_state.nPeek = -1;
            m_state.nTokenStart = m_strText.size();
            return TT_EOF;
        }
        uint8_t cls = CHAR_CLASSES[c];
        if (cls & CT_WHITESPACE) {
            if (c == '\r' || c == '\n') {
                m_state.nTokenStart = m_state.nReadOffset - 1;
                ++m_state.nLineNumber;
                m_state.bLineBreakBefore = true;
                if (c == '\r') {
                    c = ReadChar();
                    if (c == '\n') c = ReadChar();
                    if (m_state.bEolSignificant) {
                        m_state.nPeek = c;
                        return TT_EOL;
                    }
                    continue;
                }
                if (m_state.bEolSignificant) {
                    m_state.nPeek = ' ';
                    return TT_EOL;
                }
            }
            c = ReadChar();
            continue;
        }
        if (c == '{') {
            if (!SkipBlockComment(true)) {
                m_state.nPeek = -1;
                m_state.nTokenStart = m_strText.size();
                return TT_EOF;
            }
            c = ReadChar();
            continue;
        }
        if (c == '/') {
            std::size_t nSlash = m_state.nReadOffset - 1;
            int cNext = ReadChar();
            if (cNext == '*') {
                if (!SkipBlockComment(false)) {
                    m_state.nPeek = -1;
                    m_state.nTokenStart = m_strText.size();
                    return TT_EOF;
                }
                c = ReadChar();
                continue;
            }
            if (cNext == '/') {
                do {
                    c = ReadChar();
                } while (c >= 0 && c != '\r' && c != '\n');
                continue;
            }
            m_state.nTokenStart = nSlash;
            m_state.nPeek = cNext;
            return '/';
        }
        break;
    }

    m_state.nTokenStart = m_state.nReadOffset - 1;
    uint8_t cls = CHAR_CLASSES[c];
    if (cls & CT_DIGIT) {
        return ScanNumber(c) ? TT_FLOAT : TT_INTEGER;
    }
    if (cls & CT_ALPHA) {
        ScanWord(c);
        return TT_WORD;
    }
    if (cls & CT_QUOTE) {
        ScanString(c);
        return TT_STRING;
    }
    m_state.nPeek = ' ';
    return c;
}

bool CTokenizer::ScanNumber(int c) {
    double dValue = 0.0;
    int nDecimals = 0;
    bool bPoint = false;
    for (;;) {
        if (c >= '0' && c <= '9') {
            dValue = dValue * 10.0 + (c - '0');
            if (bPoint) ++nDecimals;
        } else if (c == '.' && !bPoint) {
            bPoint = true;
        } else {
            break;
        }
        c = ReadChar();
    }
    if (nDecimals > 0) dValue /= std::pow(10.0, nDecimals);
    m_state.dNumber = dValue;
    m_state.nPeek = c;
    return bPoint;
}

void CTokenizer::ScanWord(int c) {
    std::size_t nStart = m_state.nReadOffset - 1;
    do {
        c = ReadChar();
    } while (c >= 0 && (CHAR_CLASSES[c] & (CT_ALPHA | CT_DIGIT)));
    std::size_t nEnd = c < 0 ? m_state.nReadOffset : m_state.nReadOffset - 1;
    m_state.strWord.assign(m_strText, nStart, nEnd - nStart);
    m_state.nPeek = c;
}

void CTokenizer::ScanString(int cQuote) {
    int c = ReadChar();
    for (;;) {
        if (c < 0 || c == '\r' || c == '\n') {
            // An unterminated string ends at the line break, which is then read as usual.
            m_state.nPeek = c;
            return;
        }
        if (c == cQuote) {
            m_state.nPeek = ' ';
            return;
        }
        if (c != '\\') {
            m_state.strWord.push_back(static_cast<char>(c));
            c = ReadChar();
            continue;
        }
        c = ReadChar();
        switch (c) {
        case 'a': m_state.strWord.push_back('\a'); break;
        case 'b': m_state.strWord.push_back('\b'); break;
        case 'f': m_state.strWord.push_back('\f'); break;
        case 'n': m_state.strWord.push_back('\n'); break;
        case 'r': m_state.strWord.push_back('\r'); break;
        case 't': m_state.strWord.push_back('\t'); break;
        case 'v': m_state.strWord.push_back('\v'); break;
        case -1: continue;  // the text ends inside the string
        case '\r':
        case '\n':
            // An escaped line break, whatever its form, is one line feed of the string; the
            // line still counts, so later error lines stay right.
            m_state.strWord.push_back('\n');
            ++m_state.nLineNumber;
            if (c == '\r') {
                c = ReadChar();
                if (c == '\n') c = ReadChar();
                continue;
            }
            break;
        default:
            if (IsOctalDigit(c)) {
                int nCode = 0;
                for (int i = 0; i < 3 && IsOctalDigit(c); ++i) {
                    nCode = nCode * 8 + (c - '0');
                    c = ReadChar();
                }
                m_state.strWord.push_back(static_cast<char>(nCode & 0xFF));
                continue;  // c is the next character of the string
            }
            m_state.strWord.push_back(static_cast<char>(c));
            break;
        }
        c = ReadChar();
    }
}

}  // namespace quillet
