// What a screen reader is told of a text view: the caret's line as its value, and the margin,
// with the caret line's name as read, as a part of its own.
#pragma once

#include <QAccessibleWidget>

namespace quillet {

class CTextView;

class CTextViewAccessible : public QAccessibleWidget {
public:
    explicit CTextViewAccessible(CTextView* view);
    ~CTextViewAccessible() override;

    /// For QAccessible::installFactory: an interface for every text view.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    CTextView* View() const;
    QAccessibleInterface* Margin() const;

    mutable QAccessible::Id m_nMarginId = 0;  ///< made when first asked for, kept by the cache
};

}  // namespace quillet
