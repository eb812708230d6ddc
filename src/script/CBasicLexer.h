// The script language's lexer: keywords and two-character operators on top of CTokenizer.
#pragma once

#include <string>
#include <string_view>

#include "script/CTokenizer.h"

namespace quillet {

enum KeywordToken : int {
    KW_PRINT = -10,
    KW_INPUT = -11,
    KW_IF = -12,
    KW_THEN = -13,
    KW_ENDIF = -15,
    KW_FOR = -16,
    KW_NEXT = -17,
    KW_TO = -18,
    KW_GOTO = -19,
    KW_GOSUB = -20,
    KW_RETURN = -21,
    KW_END = -22,
    KW_ELSE = -23,
    KW_TRACE = -24,
};

enum OperatorToken : int {
    OP_GE = -50,
    OP_LE = -51,
    OP_EQ = -52,
    OP_NE = -53,
};

class CBasicLexer : public CTokenizer {
public:
    CBasicLexer();

    void SetPosition(std::size_t nOffset) override;
    int NextToken() override;
    void PushBack() override { m_bLexPushedBack = true; }
    std::string TokenText() const override;
    int CurrentToken() const { return m_nLexToken; }
    struct LexState {
        CTokenizer::State tokenizer;
        int nLexToken = TT_EOF;
        bool bLexPushedBack = false;
    };
    LexState SaveLexState() const { return LexState{SaveState(), m_nLexToken, m_bLexPushedBack}; }
    void RestoreLexState(const LexState& state) {
        RestoreState(state.tokenizer);
        m_nLexToken = state.nLexToken;
        m_bLexPushedBack = state.bLexPushedBack;
    }

    /// The keyword's token code, or TT_WORD when the word is none.
    static int KeywordCode(std::string_view strWord);

private:
    /// The two characters of an operator are two tokens, so blanks and comments may part them.
    int CombineOperator(int t);

    int m_nLexToken = TT_EOF;
    bool m_bLexPushedBack = false;
};

}  // namespace quillet
