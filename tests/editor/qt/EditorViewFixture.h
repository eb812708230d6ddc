// A buffer loaded with a few names and a view on it, for the editor's widget tests.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/CTextBuffer.h"
#include "editor/qt/CEditView.h"
#include "platform/CScriptedPrompt.h"
#include "support/MemoryClipboard.h"

namespace quillet::test {

class EditorViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_pView = std::make_unique<CEditView>();
        m_pView->SetClipboard(&m_clipboard);
        m_pView->SetUserPrompt(&m_prompt);
        m_pView->resize(700, 300);
    }
    void TearDown() override { m_pView.reset(); }

    /// Loads the names as the document does: one line each, each its own reference text.
    void Load(const std::vector<std::string>& names) {
        std::string joined;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) joined += "\r\n";
            joined += names[i];
        }
        m_buffer.Clear();
        m_buffer.LoadFromMemory(joined.data(), joined.size(), LINEBREAK_DOS);
        m_buffer.ReferenceLines = names;
        m_pView->AttachBuffer(&m_buffer);
    }

    std::string Line(int line) const {
        return std::string(m_buffer.LineText(line), size_t(m_buffer.LineLength(line)));
    }
    std::vector<std::string> Lines() const { return m_buffer.Lines(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_pView.get(), key, modifiers);
    }
    /// Types text one character at a time, as key presses that carry the character.
    void Type(const QString& text) {
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
            QApplication::sendEvent(m_pView.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
            QApplication::sendEvent(m_pView.get(), &release);
        }
    }
    void Select(TextPos anchor, TextPos caret) {
        m_pView->SetAnchor(anchor);
        m_pView->SetCaret(caret);
        m_pView->SetSelection(anchor, caret);
    }
    /// The client point in the middle of the cell of display column col on a visible line.
    QPoint CellPoint(int col, int line) {
        const int width = m_pView->CharWidth();
        return QPoint(m_pView->MarginWidth() + col * width + 1,
                      (line - m_pView->FirstVisibleLine()) * m_pView->LineHeight() +
                          m_pView->LineHeight() / 2);
    }
    QPoint MarginPoint(int x, int line) {
        return QPoint(x, (line - m_pView->FirstVisibleLine()) * m_pView->LineHeight() +
                             m_pView->LineHeight() / 2);
    }
    QImage Paint() { return m_pView->viewport()->grab().toImage(); }

    CTextBuffer m_buffer;  // declared first: the view detaches from it when destroyed
    CMemoryClipboard m_clipboard;
    CScriptedPrompt m_prompt;
    std::unique_ptr<CEditView> m_pView;
};

}  // namespace quillet::test
