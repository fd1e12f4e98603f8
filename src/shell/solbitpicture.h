#pragma once

class QPainter;
class QRect;

// The program's picture: a dawn sky over a pine with a label sheet, and the name.
// Painted, not loaded, so it stays sharp at any screen resolution.
enum class SolbitPictureStyle { Splash, About };

void paintSolbitPicture(QPainter &painter, const QRect &target, SolbitPictureStyle style);
