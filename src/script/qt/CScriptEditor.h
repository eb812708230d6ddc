// The script editing pane of the Dided Edoved dialog: Scintilla set up for the script language.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <string>
#include <string_view>

namespace quillet {

/// Talks to the component only through its published message numbers. The text is UTF-8 bytes
/// (code page 65001); line breaks typed are a single CR.
class CScriptEditor : public QsciScintillaBase {
    Q_OBJECT
public:
    explicit CScriptEditor(QWidget* pParent = nullptr);

    /// Words appended to the function and the variable keyword lists; they take effect at the
    /// next SetupStyles.
    void AddFunctionKeyword(const std::string& strWord);
    void AddVariableKeyword(const std::string& strWord);
    /// Lexer, colours, keyword lists, line ends, markers, font and margins.
    void SetupStyles();

    /// Replaces the whole text, puts the caret at the start and takes the focus.
    void SetScriptText(std::string_view strText);
    void GetScriptText(std::string& strOut) const;
    std::string ScriptText() const;
    /// Replaces the selection, or inserts at the caret when nothing is selected.
    void ReplaceSelection(const std::string& strText);
    void GotoPosition(long nPos);

    /// Reads a script file in text mode (CR LF read as LF). An empty path changes nothing and
    /// succeeds; a file that cannot be opened leaves the text as it was. A read error gives false,
    /// but what was read is shown.
    bool LoadFile(const std::string& strPath);
    /// Writes the text in text mode (LF written as CR LF); false when the file cannot be written.
    bool SaveFile(const std::string& strPath) const;

    /// The text-mode rules of script files: LF is written as CR LF, and CR LF is read as LF;
    /// every other byte is unchanged. Reading back what was written gives the text again.
    static std::string ToTextModeFile(std::string_view strText);
    static std::string FromTextModeFile(std::string_view strFile);

    /// Decimal digits of the line count plus two: what the line-number margin is made to fit.
    int LineNumberChars() const;
    int LineNumberMarginWidth() const;
    void SetDisplayLineNumbers(bool bOn);
    void SetDisplaySelectionMargin(bool bOn);
    void SetDisplayFoldMargin(bool bOn);
    void SetFontName(int nStyle, const std::string& strFace);
    void SetFontSize(int nStyle, int nPoints);

    /// "Courier" when it is installed, else the system's fixed-width family, so every style
    /// stays fixed-pitch.
    static std::string ScriptFontFamily();

private:
    std::string m_strExtraFunctions;  // each word preceded by a blank
    std::string m_strExtraVariables;
    bool m_bLineNumbers = false;
    bool m_bSelectionMargin = true;
    bool m_bFoldMargin = false;
};

}  // namespace quillet
