// The Find dialog of the text view: a search text, whole word, match case, regular expression
// and direction.
#include "editor/qt/CFindDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "editor/CTextSearch.h"
#include "editor/qt/CTextView.h"

namespace quillet {

std::string CannotFindMessage(const std::string& text) {
    return "Cannot find string\"" + text + "\"";
}

std::string PatternErrorMessage(const std::string& pattern, const std::string& error) {
    return "Regular expression \"" + pattern + "\": " + error;
}

std::string LineEditBytes(const QLineEdit& edit, const std::string& previous) {
    const QString shown = edit.text();
    if (shown == QString::fromUtf8(previous.data(), qsizetype(previous.size()))) return previous;
    const QByteArray bytes = shown.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void KeepOneLine(QLineEdit& edit) {
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit](const QString& text) {
        const qsizetype at = text.indexOf(QRegularExpression("[\r\n]"));
        if (at >= 0) edit.setText(text.left(at));  // changes the text again, now without one
    });
}

CFindDialog::CFindDialog(CTextView& view, QWidget* parent) : QDialog(parent), m_View(view) {
    setWindowTitle("Find");
    setObjectName("findDialog");

    auto* label = new QLabel("Fi&nd what:", this);
    m_pText = new QLineEdit(this);
    m_pText->setObjectName("findWhat");
    label->setBuddy(m_pText);
    KeepOneLine(*m_pText);

    m_pWholeWord = new QCheckBox("Match &whole word only", this);
    m_pWholeWord->setObjectName("wholeWord");
    m_pMatchCase = new QCheckBox("Match &case", this);
    m_pMatchCase->setObjectName("matchCase");
    m_pRegex = new QCheckBox("Regular e&xpression", this);
    m_pRegex->setObjectName("regex");

    auto* direction = new QGroupBox("Direction", this);
    m_pUp = new QRadioButton("&Up", direction);
    m_pUp->setObjectName("up");
    m_pDown = new QRadioButton("&Down", direction);
    m_pDown->setObjectName("down");
    m_pDirection = new QButtonGroup(this);
    m_pDirection->addButton(m_pUp, 0);
    m_pDirection->addButton(m_pDown, 1);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_pUp);
    directionLayout->addWidget(m_pDown);

    m_pFindNext = new QPushButton("&Find Next", this);
    m_pFindNext->setObjectName("findNext");
    m_pFindNext->setDefault(true);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("cancel");

    auto* checks = new QVBoxLayout;
    checks->addStretch(1);
    checks->addWidget(m_pWholeWord);
    checks->addWidget(m_pMatchCase);
    checks->addWidget(m_pRegex);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pText, 0, 1, 1, 2);
    grid->addWidget(m_pFindNext, 0, 3);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(m_pCancel, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    m_pText->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    setFixedSize(sizeHint());  // a dialog box, not a window to resize

    connect(m_pText, &QLineEdit::textChanged, this, [this] { UpdateFindButton(); });
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

CFindDialog::~CFindDialog() = default;

uint32_t CFindDialog::SearchFlags() const {
    return (m_bMatchCase ? SEARCH_MATCH_CASE : 0) | (m_bWholeWord ? SEARCH_WHOLE_WORD : 0) |
           (m_bRegex ? SEARCH_REGEX : 0) | (m_nDirection == 0 ? SEARCH_UP : 0);
}

void CFindDialog::showEvent(QShowEvent* event) {
    // The fields go into the controls once, when the dialog first appears.
    if (!m_bControlsWritten) {
        m_bControlsWritten = true;
        WriteControls();
        m_pText->selectAll();
        m_pText->setFocus();
    }
    QDialog::showEvent(event);
}

void CFindDialog::WriteControls() {
    m_pText->setText(QString::fromUtf8(m_strText.data(), qsizetype(m_strText.size())));
    m_pWholeWord->setChecked(m_bWholeWord);
    m_pMatchCase->setChecked(m_bMatchCase);
    m_pRegex->setChecked(m_bRegex);
    (m_nDirection == 0 ? m_pUp : m_pDown)->setChecked(true);
    UpdateFindButton();
}

void CFindDialog::ReadControls() {
    if (!m_bControlsWritten) return;  // never shown: the fields are still what was given
    m_strText = LineEditBytes(*m_pText, m_strText);
    m_bWholeWord = m_pWholeWord->isChecked();
    m_bMatchCase = m_pMatchCase->isChecked();
    m_bRegex = m_pRegex->isChecked();
    m_nDirection = m_pUp->isChecked() ? 0 : 1;
}

void CFindDialog::UpdateFindButton() { m_pFindNext->setEnabled(!m_pText->text().isEmpty()); }

void CFindDialog::OnFindNext() {
    ReadControls();
    TextPos found;
    int length = 0;
    if (m_View.FindNextMatch(m_strText, m_ptCurrentPos, SearchFlags(), found, length)) {
        m_View.HighlightText(found, length);
        accept();
        return;
    }
    m_View.ShowNotFound(m_strText);
    m_ptCurrentPos = TextPos(0, 0);
}

void CFindDialog::reject() {
    ReadControls();
    QDialog::reject();
}

}  // namespace quillet
