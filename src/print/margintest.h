#pragma once

class PrintTarget;

// The calibration page, printed at once on the target without the print job: a corner
// mark at the printable origin with how to measure the top and left margins, and a
// corner mark at 180 mm across and 250 mm down with how to measure the bottom and
// right corrections. Shows the message for a missing printer or a failure (title
// "영점 인쇄 오류"); true when the page was printed.
bool PrintMarginTest(PrintTarget &target);

// Where the calibration page puts its marks, in millimetres from the printable corner.
namespace MarginTest {
inline constexpr double TopTextY = 30;
inline constexpr double ScaleTextY = 200;
inline constexpr double MarkX = 180;
inline constexpr double MarkY = 250;
} // namespace MarginTest
