// The margin's 14 images, drawn as vector shapes so they stay crisp at any scale.
#pragma once

#include "editor/ILineMarks.h"

class QColor;
class QPainter;
class QRectF;

namespace quillet {

/// Image indexes of the margin strip.
enum MarginImage : int {
    MARGIN_IMAGE_RESTORE = 0,    ///< two opposite arrows
    MARGIN_IMAGE_CHANGED = 1,    ///< a pencil
    MARGIN_IMAGE_CIRCLE = 2,     ///< a plain circle
    MARGIN_IMAGE_DIGIT1 = 3,     ///< circles with the digits 1 to 9 are 3 to 11
    MARGIN_IMAGE_DIGIT0 = 12,    ///< a circle with 0
    MARGIN_IMAGE_BOOKMARK = 13,  ///< a small pencil
    MARGIN_IMAGE_COUNT = 14,
};

/// Draws image index (0..13) into rect, which stands for the strip's 16 x 16 cell; anything
/// outside the strip draws nothing. The painter's state is restored afterwards.
void DrawMarginImage(QPainter& painter, int index, const QRectF& rect);

/// Draws a line mark (a red disc with "!" for a conflict, an arrow into a folder for a move)
/// into rect, in colours that stand out from background, light or dark.
void DrawLineMark(QPainter& painter, LineMark mark, const QRectF& rect, const QColor& background);

}  // namespace quillet
