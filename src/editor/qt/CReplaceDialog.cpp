// The Replace dialog of the edit view: Find Next, Replace and Replace All, in the whole text
// or confined to a selection of several lines.
#include "editor/qt/CReplaceDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "editor/CTextSearch.h"
#include "editor/qt/CEditView.h"
#include "editor/qt/CFindDialog.h"
#include "editor/qt/Utf8Line.h"
#include "platform/Progress.h"

#include <algorithm>

namespace quillet {

CReplaceDialog::CReplaceDialog(CEditView& view, QWidget* parent)
    : QDialog(parent), m_View(view) {
    setWindowTitle("Replace");
    setObjectName("replaceDialog");

    auto* findLabel = new QLabel("Fi&nd what:", this);
    m_pText = new QLineEdit(this);
    m_pText->setObjectName("findWhat");
    findLabel->setBuddy(m_pText);
    auto* replaceLabel = new QLabel("Re&place with:", this);
    m_pNewText = new QLineEdit(this);
    m_pNewText->setObjectName("replaceWith");
    replaceLabel->setBuddy(m_pNewText);
    KeepOneLine(*m_pText);
    KeepOneLine(*m_pNewText);

    m_pWholeWord = new QCheckBox("Match &whole word only", this);
    m_pWholeWord->setObjectName("wholeWord");
    m_pMatchCase = new QCheckBox("Match &case", this);
    m_pMatchCase->setObjectName("matchCase");
    m_pRegex = new QCheckBox("Regular e&xpression", this);
    m_pRegex->setObjectName("regex");

    auto* scope = new QGroupBox("Replace in", this);
    m_pSelection = new QRadioButton("&Selection", scope);
    m_pSelection->setObjectName("selection");
    m_pWholeFile = new QRadioButton("Wh&ole file", scope);
    m_pWholeFile->setObjectName("wholeFile");
    m_pScope = new QButtonGroup(this);
    m_pScope->addButton(m_pSelection, 0);
    m_pScope->addButton(m_pWholeFile, 1);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(m_pSelection);
    scopeLayout->addWidget(m_pWholeFile);

    m_pFindNext = new QPushButton("&Find Next", this);
    m_pFindNext->setObjectName("findNext");
    m_pFindNext->setDefault(true);
    m_pReplace = new QPushButton("&Replace", this);
    m_pReplace->setObjectName("replace");
    m_pReplaceAll = new QPushButton("Replace &All", this);
    m_pReplaceAll->setObjectName("replaceAll");
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cancel");

    auto* checks = new QVBoxLayout;
    checks->addWidget(m_pWholeWord);
    checks->addWidget(m_pMatchCase);
    checks->addWidget(m_pRegex);
    checks->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_pFindNext);
    buttons->addWidget(m_pReplace);
    buttons->addWidget(m_pReplaceAll);
    buttons->addWidget(m_pCancel);
    buttons->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_pText, 0, 1, 1, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_pNewText, 1, 1, 1, 2);
    grid->addLayout(checks, 2, 0, 1, 2);
    grid->addWidget(scope, 2, 2);
    grid->addLayout(buttons, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);
    m_pText->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    setFixedSize(sizeHint());  // a dialog box, not a window to resize

    connect(m_pText, &QLineEdit::textChanged, this, [this] { UpdateFindButton(); });
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(m_pReplace, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(m_pReplaceAll, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

CReplaceDialog::~CReplaceDialog() = default;

void CReplaceDialog::showEvent(QShowEvent* event) {
    // The fields go into the controls once, when the dialog first appears.
    if (!m_bControlsWritten) {
        m_bControlsWritten = true;
        WriteControls();
        m_bFound = false;
        m_pText->selectAll();
        m_pText->setFocus();
    }
    QDialog::showEvent(event);
}

void CReplaceDialog::WriteControls() {
    m_pText->setText(QString::fromUtf8(m_strText.data(), qsizetype(m_strText.size())));
    m_pNewText->setText(QString::fromUtf8(m_strNewText.data(), qsizetype(m_strNewText.size())));
    m_pWholeWord->setChecked(m_bWholeWord);
    m_pMatchCase->setChecked(m_bMatchCase);
    m_pRegex->setChecked(m_bRegex);
    if (m_nScope == 0 || m_nScope == 1) {
        (m_nScope == 0 ? m_pSelection : m_pWholeFile)->setChecked(true);
    } else {
        m_pScope->setExclusive(false);  // an exclusive group cannot uncheck its last button
        m_pSelection->setChecked(false);
        m_pWholeFile->setChecked(false);
        m_pScope->setExclusive(true);
    }
    m_pSelection->setEnabled(m_bEnableScopeSelection);
    UpdateFindButton();
}

void CReplaceDialog::ReadControls() {
    if (!m_bControlsWritten) return;  // never shown: the fields are still what was given
    m_strText = LineEditBytes(*m_pText, m_strText);
    m_strNewText = LineEditBytes(*m_pNewText, m_strNewText);
    m_bWholeWord = m_pWholeWord->isChecked();
    m_bMatchCase = m_pMatchCase->isChecked();
    m_bRegex = m_pRegex->isChecked();
    m_nScope = m_pScope->checkedId();
}

void CReplaceDialog::UpdateFindButton() { m_pFindNext->setEnabled(!m_pText->text().isEmpty()); }

uint32_t CReplaceDialog::SearchFlags() const {
    return (m_bMatchCase ? SEARCH_MATCH_CASE : 0) | (m_bWholeWord ? SEARCH_WHOLE_WORD : 0) |
           (m_bRegex ? SEARCH_REGEX : 0);
}

bool CReplaceDialog::DoHighlightText() {
    // Replacing never searches upwards, and never wraps: Replace All must come to an end.
    const uint32_t flags = SearchFlags();
    TextPos found;
    const bool ok =
        m_nScope == 0
            ? m_View.FindTextInBlock(m_strText, m_ptCurrentPos, m_ptBlockBegin, m_ptBlockEnd,
                                     flags, false, found)
            : m_View.FindText(m_strText, m_ptCurrentPos, flags, false, found);
    if (!ok) {
        m_View.ShowNotFound(m_strText);
        m_ptStartPos = m_nScope == 0 ? m_ptBlockBegin : TextPos(0, 0);
        return false;
    }
    m_ptCurrentPos = found;
    m_nMatchLength = m_View.MatchLength();
    m_View.HighlightText(m_ptCurrentPos, m_nMatchLength);
    return true;
}

CReplaceDialog::ReplaceResult CReplaceDialog::ReplaceCurrent() {
    std::string newText;
    int matchLength = 0;
    if (!m_View.ReplacementAt(m_strText, SearchFlags(), m_ptCurrentPos, m_strNewText, newText,
                              matchLength))
        return m_View.SearchError().empty() ? ReplaceResult::NOT_A_MATCH : ReplaceResult::FAILED;
    // The match found last, by its bytes; nothing replaced, nothing moved: Replace All would
    // otherwise find the same match again.
    if (!m_View.ReplaceMatch(m_ptCurrentPos, m_nMatchLength, newText))
        return ReplaceResult::FAILED;
    if (m_bEnableScopeSelection) {
        // The block is plain positions: what follows the match on its line moves by the
        // difference in length.
        const int delta = int(newText.size()) - matchLength;
        for (TextPos* pos : {&m_ptBlockBegin, &m_ptBlockEnd})
            if (pos->y == m_ptCurrentPos.y && pos->x > m_ptCurrentPos.x) pos->x += delta;
    }
    m_ptCurrentPos.x += int(newText.size());
    if (matchLength == 0) {
        // An empty match would be found again right here.
        const int line = m_ptCurrentPos.y;
        m_ptCurrentPos.x = utf8::NextCharOrPast(m_View.LineText(line), m_View.LineLength(line),
                                                m_ptCurrentPos.x);
    }
    return ReplaceResult::REPLACED;
}

void CReplaceDialog::KeepMatchInSight() {
    QWidget* viewport = m_View.viewport();
    const QRect line(viewport->mapToGlobal(QPoint(0, m_View.TextToClient(m_ptCurrentPos).y())),
                     QSize(viewport->width(), m_View.LineHeight()));
    const QRect frame = frameGeometry();
    if (!isVisible() || !frame.intersects(line) || screen() == nullptr) return;
    const QRect room = screen()->availableGeometry();
    int top = line.bottom() + 1;
    if (top + frame.height() > room.bottom() + 1)
        top = std::max(room.top(), line.top() - frame.height());
    move(frame.left(), top);
}

void CReplaceDialog::OnFindNext() {
    ReadControls();
    if (m_bFound) {
        // One character on from the previous match's first character, never into its middle;
        // past the line after an empty match at its end, or that match would be found again.
        const int line = m_ptCurrentPos.y;
        m_ptCurrentPos.x = utf8::NextCharOrPast(m_View.LineText(line), m_View.LineLength(line),
                                                m_ptCurrentPos.x);
    } else {
        m_ptCurrentPos = m_ptStartPos;
    }
    m_bFound = DoHighlightText();
    if (m_bFound) KeepMatchInSight();
}

void CReplaceDialog::OnReplace() {
    ReadControls();
    // A highlighted text that the edited pattern no longer matches is left as it is, and the
    // pattern's own next match is searched from there.
    if (!m_bFound)
        m_ptCurrentPos = m_ptStartPos;
    else if (ReplaceCurrent() == ReplaceResult::FAILED)
        return;
    m_bFound = DoHighlightText();
    if (m_bFound) KeepMatchInSight();
}

namespace {

/// The view scrolls once, to where Replace All ended, however it ends.
class CScrollDeferral {
public:
    explicit CScrollDeferral(CTextView& view) : m_View(view) { m_View.DeferScrolling(true); }
    ~CScrollDeferral() { m_View.DeferScrolling(false); }
    CScrollDeferral(const CScrollDeferral&) = delete;
    CScrollDeferral& operator=(const CScrollDeferral&) = delete;

private:
    CTextView& m_View;
};

}  // namespace

void CReplaceDialog::OnReplaceAll() {
    ReadControls();
    const int nFirstLine = m_nScope == 0 ? m_ptBlockBegin.y : 0;
    const int nLastLine = m_nScope == 0 ? m_ptBlockEnd.y : m_View.LineCount() - 1;
    const CProgressScope progress(m_View.Progress(), size_t(nLastLine - nFirstLine + 1));
    const CScrollDeferral deferral(m_View);
    if (!m_bFound) {
        m_ptCurrentPos = m_ptStartPos;
        m_bFound = DoHighlightText();
        if (!m_bFound) return;
    }
    do {
        // As for Replace: where the pattern no longer matches, the search goes on from there,
        // and always further right, so this ends.
        if (ReplaceCurrent() == ReplaceResult::FAILED) return;
        m_bFound = DoHighlightText();
        progress.Step(size_t(std::max(0, m_ptCurrentPos.y - nFirstLine)));
    } while (m_bFound);
}

void CReplaceDialog::reject() {
    ReadControls();
    QDialog::reject();
}

}  // namespace quillet
