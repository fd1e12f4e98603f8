#pragma once

#include <QImage>

// Bitmaps drawn smaller than they are. The design surface and the preview draw a
// camera photo from a copy made smaller by halves, kept for the repaints that follow,
// so a 24-megapixel picture costs no more to repaint than the pixels it covers and is
// not resampled from full size at every mouse move. Paper always gets the picture
// itself.
//
// The copy for drawing image at scale device pixels per picture pixel: the image
// itself when it is not at least twice as big as it is drawn, else a copy whose sides
// are the image's divided by the largest power of two that keeps it at least as big
// as drawn. Copies are kept by the image's cache key within a fixed memory budget.
QImage screenCopy(const QImage &image, double scale);

// Drops every kept copy (tests; a program never needs it).
void clearScreenCopies();
// How many copies are kept now.
int screenCopyCount();
