#pragma once

// What the designer window tests share: millimetres, a test sheet, a fresh window and
// a design put into it.
#include "designer/frmdesign.h"
#include "document/designdocument.h"
#include "document/scalevalues.h"

#include <QtTest>

inline constexpr double TwipsPerMm = 1440.0 / 25.4;

inline float mm(double v)
{
    return float(v * TwipsPerMm);
}

inline LabelSheet sheet(double widthMm, double heightMm, qint16 shape = 0)
{
    LabelSheet s;
    s.이름 = QStringLiteral("시험 용지");
    s.PageWidth = 210;
    s.PageHeight = 297;
    s.Cols = 2;
    s.Rows = 5;
    s.Width = float(widthMm);
    s.Height = float(heightMm);
    s.Shape = shape;
    return s;
}

// An empty design at 100 % in a shown designer window of 1200 x 800 pixels.
inline frmDesign *newTestDesigner()
{
    TheDesign().reset();
    sharedScale().ViewScale = 1.0f;
    auto *w = new frmDesign;
    w->resize(1200, 800);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("the designer window was not exposed");
    return w;
}

inline void showDesign(frmDesign *w, const LabelSheet &s, const QList<LabelObject> &objects)
{
    TheDesign().Sheet = s;
    TheDesign().Objects = objects;
    TheDesign().Modified = false;
    w->SetDesign();
}
