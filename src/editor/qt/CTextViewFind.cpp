// The text view's searching: Find Next, Find Previous and the Find dialog.
#include "editor/qt/CTextView.h"

#include "editor/CTextSearch.h"
#include "editor/qt/CFindDialog.h"
#include "editor/qt/Utf8Line.h"

namespace quillet {

bool CTextView::FindText(const std::string& text, TextPos start, uint32_t flags, bool wrap,
                         TextPos& found) const {
    if (m_pBuffer == nullptr) return false;
    return Search().FindText(text, start, flags, wrap, found);
}

bool CTextView::FindTextInBlock(const std::string& text, TextPos start, TextPos begin,
                                TextPos end, uint32_t flags, bool wrap, TextPos& found) const {
    if (m_pBuffer == nullptr) return false;
    return Search().FindTextInBlock(text, start, begin, end, flags, wrap, found);
}

CTextSearch& CTextView::Search() const {
    if (m_pSearch == nullptr) m_pSearch = std::make_unique<CTextSearch>(*m_pBuffer);
    return *m_pSearch;
}

int CTextView::MatchLength() const {
    return m_pSearch == nullptr ? 0 : m_pSearch->MatchLength();
}

std::string CTextView::SearchError() const {
    return m_pSearch == nullptr ? std::string() : m_pSearch->Error();
}

bool CTextView::FindNextMatch(const std::string& text, TextPos start, uint32_t flags,
                              TextPos& found, int& length) const {
    if (!FindText(text, start, flags, true, found)) return false;
    if (MatchLength() == 0 && found == start) {
        const TextPos next(
            utf8::NextCharOrPast(LineText(start.y), LineLength(start.y), start.x), start.y);
        if (!FindText(text, next, flags, true, found)) return false;
    }
    length = MatchLength();
    return true;
}

bool CTextView::ReplacementAt(const std::string& text, uint32_t flags, TextPos pos,
                              const std::string& replacement, std::string& out, int& length) {
    if (m_pBuffer == nullptr) return false;
    if (Search().ReplacementAt(text, flags, pos, replacement, out, length)) return true;
    if (!m_pSearch->Error().empty()) ShowNotFound(text);
    return false;
}

void CTextView::ShowNotFound(const std::string& text) {
    ApplyDeferredScroll();  // the message box stands over the view as it now is
    if (m_pPrompt == nullptr) return;
    const bool bad = m_pSearch != nullptr && !m_pSearch->Error().empty();
    m_pPrompt->MessageBox(bad ? PatternErrorMessage(text, m_pSearch->Error())
                              : CannotFindMessage(text));
}

void CTextView::FindNext() {
    if (!m_bLastSearch) return;
    TextPos found;
    int length = 0;
    if (FindNextMatch(m_strLastSearchText, m_ptCursorPos, m_nLastSearchFlags, found, length))
        HighlightText(found, length);
    else
        ShowNotFound(m_strLastSearchText);
}

void CTextView::FindPrevious() {
    const uint32_t flags = m_nLastSearchFlags;
    m_nLastSearchFlags ^= SEARCH_UP;
    FindNext();
    m_nLastSearchFlags = flags;
}

void CTextView::OnEditFind() {
    CFindDialog dialog(*this, this);
    if (m_bLastSearch) {
        dialog.m_bMatchCase = (m_nLastSearchFlags & SEARCH_MATCH_CASE) != 0;
        dialog.m_bWholeWord = (m_nLastSearchFlags & SEARCH_WHOLE_WORD) != 0;
        dialog.m_bRegex = (m_nLastSearchFlags & SEARCH_REGEX) != 0;
        dialog.m_nDirection = (m_nLastSearchFlags & SEARCH_UP) ? 0 : 1;
        dialog.m_strText = m_strLastSearchText;
    } else {
        if (m_pSettings != nullptr) {
            dialog.m_bMatchCase = m_pSettings->GetInt(FIND_SECTION, "MatchCase", 0) != 0;
            dialog.m_bWholeWord = m_pSettings->GetInt(FIND_SECTION, "WholeWord", 0) != 0;
            dialog.m_bRegex = m_pSettings->GetInt(FIND_SECTION, "Regex", 0) != 0;
            dialog.m_strText = m_pSettings->GetString(FIND_SECTION, "FindWhat", "");
        }
        dialog.m_nDirection = 1;
    }
    TextPos start, end;
    GetSelection(start, end);
    if (start != end && start.y == end.y) dialog.m_strText = GetTextRange(start, end);
    dialog.m_ptCurrentPos = m_ptCursorPos;

    SetKeepSelectionVisible(true);
    dialog.exec();
    SetKeepSelectionVisible(false);

    // However the dialog closed, its text is what Find Next looks for now.
    SetLastSearch(dialog.m_strText, dialog.SearchFlags());
    if (m_pSettings != nullptr) {
        m_pSettings->SetInt(FIND_SECTION, "MatchCase", dialog.m_bMatchCase ? 1 : 0);
        m_pSettings->SetInt(FIND_SECTION, "WholeWord", dialog.m_bWholeWord ? 1 : 0);
        m_pSettings->SetInt(FIND_SECTION, "Regex", dialog.m_bRegex ? 1 : 0);
        m_pSettings->SetString(FIND_SECTION, "FindWhat", dialog.m_strText);
    }
}

}  // namespace quillet
