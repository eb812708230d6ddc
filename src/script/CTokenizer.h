// A character-class tokenizer over one script text: numbers, words, strings, comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet {

/// Character classes, one flag word per byte value.
enum CharClass : uint8_t {
    CT_WHITESPACE = 1,
    CT_DIGIT = 2,
    CT_ALPHA = 4,
    CT_QUOTE = 8,
};

/// Token codes; any other single character is returned as its own code (33 to 127).
enum TokenType : int {
    TT_EOF = -1,
    TT_INTEGER = -2,
    TT_FLOAT = -3,
    TT_WORD = -4,
    TT_STRING = -5,
    TT_EOL = -6,
};

class CTokenizer {
public:
    CTokenizer();
    virtual ~CTokenizer() = default;

    /// The text to read from now on; the read position is set separately.
    void SetText(const std::string& strText);
    const std::string& Text() const { return m_strText; }
    /// Continue at offset (clamped to the end); LineNumber becomes 1 and push-backs are dropped,
    /// so a caller that jumps restores the line itself.
    virtual void SetPosition(std::size_t nOffset);
    void SetEolSignificant(bool bOn) { m_state.bEolSignificant = bOn; }
    bool EolSignificant() const { return m_state.bEolSignificant; }

    virtual int NextToken();
    /// The next NextToken returns the current token again; only one token can be pushed back.
    virtual void PushBack() { m_state.bPushedBack = true; }
    virtual std::string TokenText() const;

    int CurrentToken() const { return m_state.nToken; }
    double NumberValue() const { return m_state.dNumber; }
    const std::string& WordText() const { return m_state.strWord; }
    int LineNumber() const { return m_state.nLineNumber; }
    void SetLineNumber(int nLine) { m_state.nLineNumber = nLine; }
    std::size_t TokenStart() const { return m_state.nTokenStart; }
    bool LineBreakBefore() const { return m_state.bLineBreakBefore; }

    /// Everything the tokenizer knows besides its text, so reading can go on later from here.
    struct State {
        std::size_t nReadOffset = 0;
        int nPeek = ' ';  ///< -1 at the end of the text; a blank after a reset
        bool bPushedBack = false;
        int nToken = TT_EOF;
        std::string strWord;
        double dNumber = 0.0;
        int nLineNumber = 1;
        std::size_t nTokenStart = 0;
        bool bLineBreakBefore = false;
        bool bEolSignificant = false;
    };
    State SaveState() const;
    void RestoreState(const State& state);

    /// The CharClass flags of a byte value; 0 for the end of the text.
    static uint8_t ClassOf(int c);
    /// "%f" of a number in the C locale, as token texts, label keys and print write it.
    static std::string FormatNumber(double d);

private:
    int ReadChar();
    int Scan();
    /// Reads a number; true when it holds a decimal point.
    bool ScanNumber(int c);
    void ScanWord(int c);
    void ScanString(int cQuote);
    /// Skips a { } or /* */ comment body; false when the text ends inside it.
    bool SkipBlockComment(bool bBrace);

    std::string m_strText;
    State m_state;
};

}  // namespace quillet
