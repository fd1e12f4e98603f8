#pragma once

#include <QString>

// The page and its grid of labels. Lengths are millimetres.
struct LabelSheet
{
    QString 이름; // catalog entry name (50 characters in the file); "CD" in it marks a disc label
    bool 방향 = false; // false portrait, true landscape
    qint16 형식 = 0; // 0 cut sheets, otherwise continuous paper; shown only
    float PageWidth = 0;
    float PageHeight = 0;
    float LeftMargin = 0; // page edge to the first label
    float TopMargin = 0;
    qint16 Cols = 0; // labels across one page
    qint16 Rows = 0; // labels down one page
    float Width = 0; // one label
    float Height = 0;
    float HPitch = 0; // gap between labels: the step across is Width + HPitch
    float VPitch = 0; // the step down is Height + VPitch
    qint16 Shape = 0; // 0 rectangle, 1 rounded rectangle, 2 circle or oval
    float EWidth = 0; // carried through load and save only
    float EHeight = 0;
    // First label position to print on the first page (1-based, fill order). Not in
    // the file: 1 after a design is opened or a sheet is chosen.
    qint16 StartLabel = 1;

    bool isDiscLabel() const { return 이름.contains(QLatin1String("CD")); }
};

// Label shapes.
namespace LabelShape {
enum : qint16 { Rectangle = 0, RoundedRectangle = 1, Circle = 2 };
}
