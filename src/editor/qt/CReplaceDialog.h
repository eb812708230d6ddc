// The Replace dialog of the edit view: Find Next, Replace and Replace All, in the whole text
// or confined to a selection of several lines.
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

class CEditView;

class CReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit CReplaceDialog(CEditView& view, QWidget* parent = nullptr);
    ~CReplaceDialog() override;

    // The dialog's fields, put into the controls when it is shown and read back from them by
    // every button.
    std::string m_strText;
    std::string m_strNewText;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    bool m_bRegex = false;
    int m_nScope = -1;  ///< 0 = selection, 1 = whole file, -1 = none chosen (whole file)
    bool m_bEnableScopeSelection = true;
    TextPos m_ptStartPos;  ///< where a search starts when nothing was found before
    TextPos m_ptBlockBegin;
    TextPos m_ptBlockEnd;
    TextPos m_ptCurrentPos;
    bool m_bFound = false;
    int m_nMatchLength = 0;  ///< bytes of the highlighted match

    QLineEdit* TextEdit() const { return m_pText; }
    QLineEdit* NewTextEdit() const { return m_pNewText; }
    QCheckBox* WholeWordBox() const { return m_pWholeWord; }
    QCheckBox* MatchCaseBox() const { return m_pMatchCase; }
    QCheckBox* RegexBox() const { return m_pRegex; }
    QRadioButton* SelectionButton() const { return m_pSelection; }
    QRadioButton* WholeFileButton() const { return m_pWholeFile; }
    QPushButton* FindNextButton() const { return m_pFindNext; }
    QPushButton* ReplaceButton() const { return m_pReplace; }
    QPushButton* ReplaceAllButton() const { return m_pReplaceAll; }
    QPushButton* CancelButton() const { return m_pCancel; }

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    /// Reads the controls, then closes, so the settings keep what the user typed.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteControls();
    void ReadControls();
    void UpdateFindButton();
    /// Match case, whole word and regular expression; never up.
    uint32_t SearchFlags() const;
    /// The search step of all three buttons: finds from the current position without wrap
    /// and highlights the match; on failure tells the user and starts the scope over.
    bool DoHighlightText();
    /// Moves the dialog below (or, without room there, above) the highlighted match's line
    /// when it stands over it, so that the user sees what Replace would change.
    void KeepMatchInSight();
    enum class ReplaceResult { REPLACED, NOT_A_MATCH, FAILED };
    /// Replaces the highlighted match and moves the block and the current position past it
    /// (one character further after an empty match, so Replace All never loops). NOT_A_MATCH
    /// when the pattern, edited since, no longer matches there; FAILED when the view replaced
    /// nothing for another reason (a bad replacement, which the user was told of).
    ReplaceResult ReplaceCurrent();

    CEditView& m_View;
    bool m_bControlsWritten = false;
    QLineEdit* m_pText;
    QLineEdit* m_pNewText;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pMatchCase;
    QCheckBox* m_pRegex;
    QRadioButton* m_pSelection;
    QRadioButton* m_pWholeFile;
    QButtonGroup* m_pScope;
    QPushButton* m_pFindNext;
    QPushButton* m_pReplace;
    QPushButton* m_pReplaceAll;
    QPushButton* m_pCancel;
};

}  // namespace quillet
