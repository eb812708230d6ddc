// The margin's images as vector shapes in a 16 x 16 design grid.
#include "editor/qt/MarginImages.h"

#include <QColor>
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

/// Red that reads on the background: deep on a light one, bright on a dark one.
QColor ConflictRed(const QColor& background) {
    return background.lightness() < 128 ? QColor(255, 105, 97) : QColor(196, 24, 24);
}

void DrawConflict(QPainter& p, const QColor& background) {
    const QColor red = ConflictRed(background);
    p.setPen(QPen(red.darker(140), 0.8));
    p.setBrush(red);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    // The "!" takes the background's colour, so it stays visible whatever the theme.
    const QColor mark = background.lightness() < 128 ? QColor(20, 20, 20) : QColor(255, 255, 255);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawRoundedRect(QRectF(7, 3.5, 2, 6.5), 1, 1);
    p.drawEllipse(QRectF(7, 11, 2, 2));
}

void DrawMove(QPainter& p, const QColor& background) {
    const bool dark = background.lightness() < 128;
    const QColor folder = dark ? QColor(120, 170, 255) : QColor(40, 90, 190);
    p.setPen(QPen(folder, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1, 5}, {1, 14}, {15, 14}, {15, 6}, {8, 6}, {6.5, 4}, {1, 4}, {1, 5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(folder);
    p.drawPolygon(QPolygonF({{4, 9}, {8, 9}, {8, 7.5}, {11.5, 10}, {8, 12.5}, {8, 11}, {4, 11}}));
}

}  // namespace

void DrawLineMark(QPainter& painter, LineMark mark, const QRectF& rect, const QColor& background) {
    if (mark == LineMark::NONE) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 16.0, rect.height() / 16.0);
    if (mark == LineMark::CONFLICT) {
        DrawConflict(painter, background);
    } else {
        DrawMove(painter, background);
    }
    painter.restore();
}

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
