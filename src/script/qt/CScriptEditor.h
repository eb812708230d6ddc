// The script editing pane of the Dided Edoved dialog: Scintilla set up for the script language.
#pragma once

#include <QString>
#include <Qsci/qsciscintillabase.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/IFileSystem.h"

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

    /// Reads a script file; its line ends, whichever kind, become the editor's own. An empty
    /// path changes nothing and succeeds; a file that cannot be opened (or is no plain file)
    /// leaves the text as it was. A read error fails, but what was read is shown.
    FsResult LoadFile(const std::string& strPath);
    /// Writes the text with LF line ends; fails, with the system's errno, when the file cannot
    /// be written.
    FsResult SaveFile(const std::string& strPath) const;

    /// Script files have LF line ends: every CR LF, CR and LF of the text is written as LF;
    /// every other byte is unchanged.
    static std::string ToScriptFile(std::string_view strText);
    /// Reading takes CR LF, CR and LF (and the CR CR LF of earlier saves) as one line end
    /// each, and gives it as CR, the editor's own.
    static std::string FromScriptFile(std::string_view strFile);

    /// Decimal digits of the line count plus two: what the line-number margin is made to fit.
    int LineNumberChars() const;
    int LineNumberMarginWidth() const;
    void SetDisplayLineNumbers(bool bOn);
    void SetDisplaySelectionMargin(bool bOn);
    void SetDisplayFoldMargin(bool bOn);
    void SetFontName(int nStyle, const std::string& strFace);
    void SetFontSize(int nStyle, int nPoints);

    /// The first of "Courier", "DejaVu Sans Mono", the system's fixed font and "monospace"
    /// that QFontInfo confirms fixed pitch, so every style stays fixed-pitch.
    static std::string ScriptFontFamily();
    /// The family of the first candidate whose font QFontInfo reports fixed pitch; empty if
    /// none is.
    static std::string FirstFixedPitchFamily(const std::vector<QString>& candidates);

protected:
    /// Ctrl+Tab and Ctrl+Shift+Tab leave the editor (Tab itself indents); Escape and
    /// Alt+character go on to the dialog instead of reaching the component, which would cancel
    /// nothing or type the character; Ctrl+character does its command, if any, and types
    /// nothing.
    void keyPressEvent(QKeyEvent* pEvent) override;
    /// Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled when it can act.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    std::string m_strExtraFunctions;  // each word preceded by a blank
    std::string m_strExtraVariables;
    bool m_bLineNumbers = false;
    bool m_bSelectionMargin = true;
    bool m_bFoldMargin = false;
};

}  // namespace quillet
