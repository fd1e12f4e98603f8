#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The small pictures of the print dialog and the preview, painted rather than loaded
// so they stay sharp at any screen resolution.

// The print order beside "세로 방향 인쇄": "PrintV" (column by column) when vertical,
// "PrintH" (row by row) otherwise.
QPixmap PrintOrderPicture(bool vertical);

// The preview's page buttons.
enum class PageButton { First, Previous, Next, Last };
QIcon PageButtonIcon(PageButton button);

// The magnifier pointer over the preview's page.
QCursor MagnifierCursor();
