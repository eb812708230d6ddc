// The lexer: token codes and texts, strings and escapes, comments, line counting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/CBasicLexer.h"

namespace quillet {
namespace {

/// "code:text" for every token up to the end of the text, blank-separated.
std::string Tokens(const std::string& strText, bool bEol = false) {
    CBasicLexer lexer;
    lexer.SetText(strText);
    lexer.SetPosition(0);
    lexer.SetEolSignificant(bEol);
    std::string strOut;
    for (int i = 0; i < 100; ++i) {
        int t = lexer.NextToken();
        if (!strOut.empty()) strOut += ' ';
        strOut += std::to_string(t) + ":" + lexer.TokenText();
        if (t == TT_EOF) break;
    }
    return strOut;
}

struct TokenCase {
    const char* szText;
    const char* szTokens;
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, ScansTheText) {
    EXPECT_EQ(Tokens(GetParam().szText), GetParam().szTokens) << GetParam().szText;
}

INSTANTIATE_TEST_SUITE_P(
    Lexer, TokenTable,
    ::testing::Values(
        TokenCase{"", "-1:EOF"},
        TokenCase{"PRINT x", "-4:PRINT -4:x -1:EOF"},
        TokenCase{"file_no = 1", "-4:file 95:'_' -4:no 61:'=' -2:1.000000 -1:EOF"},
        TokenCase{"1.2.3", "-3:1.200000 46:'.' -2:3.000000 -1:EOF"},
        TokenCase{"5. .5 0100", "-3:5.000000 46:'.' -2:5.000000 -2:100.000000 -1:EOF"},
        TokenCase{"0.125", "-3:0.125000 -1:EOF"},
        TokenCase{"x-1", "-4:x 45:'-' -2:1.000000 -1:EOF"},
        TokenCase{"a2b $", "-4:a2b 36:'$' -1:EOF"},
        TokenCase{"\xC3\xA9t\xC3\xA9 x", "-4:\xC3\xA9t\xC3\xA9 -4:x -1:EOF"},
        TokenCase{"a <> b", "-4:a -53:<> -4:b -1:EOF"},
        TokenCase{"a != b", "-4:a -53:<> -4:b -1:EOF"},
        TokenCase{"a ! = b", "-4:a -53:<> -4:b -1:EOF"},
        TokenCase{"< = = = > = <= >= ==", "-51:<= -52:== -50:>= -51:<= -50:>= -52:== -1:EOF"},
        TokenCase{"a<b >c !d =e", "-4:a 60:'<' -4:b 62:'>' -4:c 33:'!' -4:d 61:'=' -4:e -1:EOF"},
        TokenCase{"< /* c */ >", "-53:<> -1:EOF"},
        TokenCase{"<\n=", "-51:<= -1:EOF"},
        TokenCase{"print input if then endif for next to goto gosub return end else trace",
                  "-10:print -11:input -12:if -13:then -15:endif -16:for -17:next -18:to "
                  "-19:goto -20:gosub -21:return -22:end -23:else -24:trace -1:EOF"},
        TokenCase{"Print IF msg TRUE Len", "-4:Print -4:IF -4:msg -4:TRUE -4:Len -1:EOF"},
        TokenCase{"'He said \"hi\"'", "-5:He said \"hi\" -1:EOF"},
        TokenCase{"\"it's\"x", "-5:it's -4:x -1:EOF"},
        TokenCase{"'C:\\temp'", "-5:C:\temp -1:EOF"},
        TokenCase{"'C:\\\\temp'", "-5:C:\\temp -1:EOF"},
        TokenCase{"'\\a\\b\\f\\n\\r\\t\\v'", "-5:\a\b\f\n\r\t\v -1:EOF"},
        TokenCase{"'\\q\\'\\\"'", "-5:q'\" -1:EOF"},
        TokenCase{"'abc", "-5:abc -1:EOF"},
        TokenCase{"'abc\nx", "-5:abc -4:x -1:EOF"},
        // An escaped line break of any form is one line feed, and the string goes on.
        TokenCase{"'ab\\\nx'", "-5:ab\nx -1:EOF"},
        TokenCase{"'ab\\\r\nx' y", "-5:ab\nx -4:y -1:EOF"},
        TokenCase{"'ab\\\rx\\\n\\\n'", "-5:ab\nx\n\n -1:EOF"},
        TokenCase{"'ab\\", "-5:ab -1:EOF"},
        TokenCase{"x = 5 // five\ny", "-4:x 61:'=' -2:5.000000 -4:y -1:EOF"},
        TokenCase{"x = 5 { five }", "-4:x 61:'=' -2:5.000000 -1:EOF"},
        TokenCase{"x = /* five */ 5", "-4:x 61:'=' -2:5.000000 -1:EOF"},
        TokenCase{"a/*b", "-4:a -1:EOF"},
        TokenCase{"a { b", "-4:a -1:EOF"},
        TokenCase{"a / *b", "-4:a 47:'/' 42:'*' -4:b -1:EOF"},
        TokenCase{"a/b", "-4:a 47:'/' -4:b -1:EOF"},
        TokenCase{"/* ** */ x /***/ y", "-4:x -4:y -1:EOF"},
        TokenCase{"( ) [ ] , ; ^ % & |",
                  "40:'(' 41:')' 91:'[' 93:']' 44:',' 59:';' 94:'^' 37:'%' 38:'&' 124:'|' "
                  "-1:EOF"}));

// Escapes put NUL bytes into strings, which the table's C strings cannot hold.
TEST(Lexer, OctalEscapeEndsAtThreeDigitsOrAtANonDigit) {
    EXPECT_EQ(Tokens(std::string("'\\101\\7x\\1012\\08'")),
              std::string("-5:A\ax" "A2") + std::string(1, '\0') + "8 -1:EOF");
}

TEST(Lexer, LineBreaksEndTokensOnlyWhileSignificant) {
    EXPECT_EQ(Tokens("a\r\nb\rc\n\nd", true),
              "-4:a -6:EOL -4:b -6:EOL -4:c -6:EOL -6:EOL -4:d -1:EOF");
    EXPECT_EQ(Tokens("'abc\nx", true), "-5:abc -6:EOL -4:x -1:EOF");
    EXPECT_EQ(Tokens("'ab\\\r\ncd'\nx", true), "-5:ab\ncd -6:EOL -4:x -1:EOF");
    EXPECT_EQ(Tokens("a // note\r\nb", true), "-4:a -6:EOL -4:b -1:EOF");
    EXPECT_EQ(Tokens("a { \n } b", true), "-4:a -4:b -1:EOF");
    // A significant line break parts the two characters of an operator.
    EXPECT_EQ(Tokens("a <\n= b", true), "-4:a 60:'<' -6:EOL 61:'=' -4:b -1:EOF");
}

struct LineCase {
    const char* szText;
    std::vector<int> aLines;  // LineNumber of every token up to EOF
};

class LineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTable, CountsLineBreaks) {
    CBasicLexer lexer;
    lexer.SetText(GetParam().szText);
    std::vector<int> aLines;
    while (lexer.NextToken() != TT_EOF) aLines.push_back(lexer.LineNumber());
    EXPECT_EQ(aLines, GetParam().aLines) << GetParam().szText;
}

INSTANTIATE_TEST_SUITE_P(
    Lexer, LineTable,
    ::testing::Values(LineCase{"a\r\nb\r\nc", {1, 2, 3}}, LineCase{"a\nb\nc", {1, 2, 3}},
                      LineCase{"a\rb\rc", {1, 2, 3}}, LineCase{"a\r\n\nb\r\r\nc", {1, 3, 5}},
                      LineCase{"{\r\n}\nb", {3}}, LineCase{"{\r}b", {1}},
                      LineCase{"/*\r\r*/b\n/*\n\n*/c", {1, 4}},
                      LineCase{"a // x\r\nb", {1, 2}}, LineCase{"'open\nb", {1, 2}},
                      LineCase{"'a\\\r\nb\\\rc\\\nd' e", {4, 4}}));

TEST(Lexer, TokenStartAndLineBreakBefore) {
    CBasicLexer lexer;
    lexer.SetText("  ab 'cd'\n{\n} x <= y");
    ASSERT_EQ(lexer.NextToken(), TT_WORD);
    EXPECT_EQ(lexer.TokenStart(), 2u);
    EXPECT_FALSE(lexer.LineBreakBefore());
    ASSERT_EQ(lexer.NextToken(), TT_STRING);
    EXPECT_EQ(lexer.TokenStart(), 5u);
    ASSERT_EQ(lexer.NextToken(), TT_WORD);
    EXPECT_EQ(lexer.TokenStart(), 14u);
    EXPECT_TRUE(lexer.LineBreakBefore());  // the line feed before the comment
    EXPECT_EQ(lexer.LineNumber(), 3);
    ASSERT_EQ(lexer.NextToken(), OP_LE);
    EXPECT_FALSE(lexer.LineBreakBefore());

    lexer.SetText("a {\n} b");
    lexer.NextToken();
    lexer.NextToken();
    EXPECT_FALSE(lexer.LineBreakBefore());  // only a comment's line feed: counted, not a break
    EXPECT_EQ(lexer.LineNumber(), 2);
}

TEST(Lexer, PushBackAndSetPosition) {
    CBasicLexer lexer;
    lexer.SetText("if x\nthen");
    EXPECT_EQ(lexer.NextToken(), KW_IF);
    lexer.PushBack();
    EXPECT_EQ(lexer.NextToken(), KW_IF);
    EXPECT_EQ(lexer.NextToken(), TT_WORD);
    EXPECT_EQ(lexer.NextToken(), KW_THEN);
    EXPECT_EQ(lexer.LineNumber(), 2);
    lexer.PushBack();
    lexer.SetPosition(3);  // drops the push-back and restarts the line count
    EXPECT_EQ(lexer.NextToken(), TT_WORD);
    EXPECT_EQ(lexer.WordText(), "x");
    EXPECT_EQ(lexer.LineNumber(), 1);
    lexer.SetPosition(1000);
    EXPECT_EQ(lexer.NextToken(), TT_EOF);
}

TEST(Lexer, TokenTextOfAPushedBackLookAhead) {
    // "<" looks at the next token; the operator's own text is kept.
    CBasicLexer lexer;
    lexer.SetText("< x");
    EXPECT_EQ(lexer.NextToken(), '<');
    EXPECT_EQ(lexer.TokenText(), "'<'");
    EXPECT_EQ(lexer.NextToken(), TT_WORD);
    EXPECT_EQ(lexer.TokenText(), "x");
}

TEST(Lexer, HugeAndLongNumbers) {
    CBasicLexer lexer;
    lexer.SetText("99999999999 " + std::string(400, '9') + " 0." + std::string(400, '0') + "1");
    EXPECT_EQ(lexer.NextToken(), TT_INTEGER);
    EXPECT_EQ(lexer.TokenText(), "99999999999.000000");
    EXPECT_EQ(lexer.NextToken(), TT_INTEGER);
    EXPECT_EQ(lexer.TokenText(), "inf");
    EXPECT_EQ(lexer.NextToken(), TT_FLOAT);
    EXPECT_EQ(lexer.TokenText(), "0.000000");
}

}  // namespace
}  // namespace quillet
