// The text view's accessible interface and the one of its margin, which is painted, not a widget.
#include "editor/qt/CTextViewAccessible.h"

#include <QPointer>

#include "editor/qt/CTextView.h"

namespace quillet {

namespace {

constexpr const char* MARGIN_NAME = "Margin";
constexpr const char* MARGIN_DESCRIPTION = "The name the line's file had when the folder was read";

QString LineString(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The margin beside the lines; its value is the caret line's reference text.
class CMarginAccessible : public QAccessibleInterface {
public:
    CMarginAccessible(CTextView* view, QAccessibleInterface* parent)
        : m_pView(view), m_pParent(parent) {}

    bool isValid() const override { return !m_pView.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_pParent->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_pParent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = m_pView.isNull() || !m_pView->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (m_pView.isNull()) return {};
        switch (t) {
        case QAccessible::Name: return QString::fromLatin1(MARGIN_NAME);
        case QAccessible::Description: return QString::fromLatin1(MARGIN_DESCRIPTION);
        case QAccessible::Value: return LineString(m_pView->ReferenceTextAt(m_pView->GetCaret().y));
        default: return {};
        }
    }
    QRect rect() const override {
        if (m_pView.isNull()) return {};
        const QWidget* viewport = m_pView->viewport();
        return QRect(viewport->mapToGlobal(QPoint(0, 0)),
                     QSize(m_pView->MarginWidth(), viewport->height()));
    }

private:
    QPointer<CTextView> m_pView;
    QAccessibleInterface* m_pParent;
};

}  // namespace

CTextViewAccessible::CTextViewAccessible(CTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

CTextViewAccessible::~CTextViewAccessible() {
    if (m_nMarginId != 0) QAccessible::deleteAccessibleInterface(m_nMarginId);
}

QAccessibleInterface* CTextViewAccessible::Factory(const QString&, QObject* object) {
    auto* view = qobject_cast<CTextView*>(object);
    return view != nullptr ? new CTextViewAccessible(view) : nullptr;
}

CTextView* CTextViewAccessible::View() const { return static_cast<CTextView*>(widget()); }

QAccessibleInterface* CTextViewAccessible::Margin() const {
    if (m_nMarginId == 0) {
        auto* margin = new CMarginAccessible(View(), const_cast<CTextViewAccessible*>(this));
        m_nMarginId = QAccessible::registerAccessibleInterface(margin);
    }
    return QAccessible::accessibleInterface(m_nMarginId);
}

QString CTextViewAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Value) return QAccessibleWidget::text(t);
    const int line = View()->GetCaret().y;
    return LineString(std::string(View()->LineText(line), size_t(View()->LineLength(line))));
}

QAccessible::State CTextViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    return s;
}

int CTextViewAccessible::childCount() const { return QAccessibleWidget::childCount() + 1; }

QAccessibleInterface* CTextViewAccessible::child(int index) const {
    const int widgets = QAccessibleWidget::childCount();
    if (index == widgets) return Margin();
    return QAccessibleWidget::child(index);
}

int CTextViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (m_nMarginId != 0 && child == QAccessible::accessibleInterface(m_nMarginId))
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}

}  // namespace quillet
