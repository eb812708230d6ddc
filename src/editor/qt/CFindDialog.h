// The Find dialog of the text view: a search text, whole word, match case, regular expression
// and direction.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "editor/TextPos.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet {

class CTextView;

/// Settings sections of the two dialogs.
inline constexpr const char* FIND_SECTION = "Editor/Find";
inline constexpr const char* REPLACE_SECTION = "Editor/Replace";

/// "Cannot find string" followed by the search text in double quotes.
std::string CannotFindMessage(const std::string& text);
/// A pattern that cannot be searched: the pattern in double quotes and PCRE2's reason.
std::string PatternErrorMessage(const std::string& pattern, const std::string& error);

/// The bytes of a line edit's text: previous when the edit still shows exactly that, so a
/// text taken from a name with bytes that are not UTF-8 is searched for unchanged.
std::string LineEditBytes(const QLineEdit& edit, const std::string& previous);

/// Makes edit a single-line edit as the system's own is: a pasted text keeps only what comes
/// before its first line break, so a search or a replacement never splits a name.
void KeepOneLine(QLineEdit& edit);

class CFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit CFindDialog(CTextView& view, QWidget* parent = nullptr);
    ~CFindDialog() override;

    // The dialog's fields, put into the controls when it is shown and read back from them
    // by Find Next and Cancel.
    std::string m_strText;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    bool m_bRegex = false;
    int m_nDirection = 1;  ///< 0 = up, 1 = down
    TextPos m_ptCurrentPos;  ///< where Find Next starts

    /// The fields as search flags.
    uint32_t SearchFlags() const;

    QLineEdit* TextEdit() const { return m_pText; }
    QCheckBox* WholeWordBox() const { return m_pWholeWord; }
    QCheckBox* MatchCaseBox() const { return m_pMatchCase; }
    QCheckBox* RegexBox() const { return m_pRegex; }
    QRadioButton* UpButton() const { return m_pUp; }
    QRadioButton* DownButton() const { return m_pDown; }
    QPushButton* FindNextButton() const { return m_pFindNext; }
    QPushButton* CancelButton() const { return m_pCancel; }

    /// Reads the controls, then closes: Cancel, Escape and the close box all come here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteControls();
    void ReadControls();
    void UpdateFindButton();
    void OnFindNext();

    CTextView& m_View;
    bool m_bControlsWritten = false;
    QLineEdit* m_pText;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pMatchCase;
    QCheckBox* m_pRegex;
    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QButtonGroup* m_pDirection;
    QPushButton* m_pFindNext;
    QPushButton* m_pCancel;
};

}  // namespace quillet
