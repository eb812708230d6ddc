// The margin's images as vector shapes in a 16 x 16 design grid.
#include "editor/qt/MarginImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

namespace quillet {

namespace {

void DrawArrows(QPainter& p) {
    // Left arrow above, right arrow below: "put it back as it was".
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 0));
    p.drawPolygon(QPolygonF({{1, 5}, {6, 1}, {6, 3.8}, {14, 3.8}, {14, 6.2}, {6, 6.2}, {6, 9}}));
    p.setBrush(QColor(160, 0, 0));
    p.drawPolygon(
        QPolygonF({{15, 11}, {10, 7}, {10, 9.8}, {2, 9.8}, {2, 12.2}, {10, 12.2}, {10, 15}}));
}

void DrawPencil(QPainter& p, qreal scale) {
    // A pencil lying from the lower left to the upper right, drawn in a box of 16 * scale.
    p.save();
    p.translate(8, 8);
    p.scale(scale, scale);
    p.rotate(-45);
    p.translate(-8, -8);
    QPen outline(QColor(40, 40, 40), 0.8);
    p.setPen(outline);
    p.setBrush(QColor(240, 200, 40));
    p.drawRect(QRectF(4, 6, 9, 4));                      // body
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(13, 6, 2, 4));                     // eraser
    p.setBrush(QColor(240, 220, 180));
    p.drawPolygon(QPolygonF({{4, 6}, {0.5, 8}, {4, 10}}));  // sharpened wood
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygonF({{1.8, 7.3}, {0.5, 8}, {1.8, 8.7}}));  // lead
    p.restore();
}

void DrawCircle(QPainter& p, int digit) {
    p.setPen(QPen(QColor(0, 0, 128), 1.0));
    p.setBrush(QColor(120, 170, 255));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    if (digit < 0) return;
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 64));
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QString(QChar(u'0' + digit)));
}

}  // namespace

void DrawMarginImage(QPainter& painter, int index, const QRectF& rect) {
    if (index < 0 || index >= MARGIN_IMAGE_COUNT) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 16.0, rect.height() / 16.0);
    if (index == MARGIN_IMAGE_RESTORE) {
        DrawArrows(painter);
    } else if (index == MARGIN_IMAGE_CHANGED) {
        DrawPencil(painter, 1.0);
    } else if (index == MARGIN_IMAGE_CIRCLE) {
        DrawCircle(painter, -1);
    } else if (index == MARGIN_IMAGE_DIGIT0) {
        DrawCircle(painter, 0);
    } else if (index == MARGIN_IMAGE_BOOKMARK) {
        DrawPencil(painter, 0.7);
    } else {
        DrawCircle(painter, index - MARGIN_IMAGE_DIGIT1 + 1);
    }
    painter.restore();
}

}  // namespace quillet
