// The designer's rules that need no window: the zoom box's reading of numbers, the
// rulers' ticks, rotated text boxes, the overlay and the object list commands.
#include "designer/designermodel.h"
#include "designer/helptext.h"
#include "designer/overlay.h"
#include "designer/viewrules.h"
#include "document/scalevalues.h"

#include <QtTest>

namespace {

// An inch is 1440 twips and 25.4 mm, so a millimetre is about 56.69 twips.
constexpr double TwipsPerMm = 1440.0 / 25.4;

// Coordinates narrow to float here. A value that starts as a float, such as 1700.4f, survives the
// trip through double unchanged, so the paste test can compute its expected positions from the
// same literals.
LabelObject box(ObjectType type, double left, double top, double width, double height)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(left);
    o.Top = float(top);
    o.Width = float(width);
    o.Height = float(height);
    return o;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data isn't a test itself: it
// fills the table for the slot it is named after, which then runs once per row, so the two names
// must stay matched.
class TstDesignerCore : public QObject
{
    Q_OBJECT
private slots:
    void typedZoom_data();
    void typedZoom();
    void rulerTicks_data();
    void rulerTicks();
    void rulerNumbersStayOnCentimetresWhenScrolled();
    void rotatedBounds_data();
    void rotatedBounds();
    void overlayFollowsOptions();
    void undoBeforeAnySnapshotChangesNothing();
    void pasteLandsAtTopLeftAgainAndAgain();
    void helpTexts();
};

void TstDesignerCore::typedZoom_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<float>("viewScale");
    QTest::newRow("80 gets its %") << "80" << true << "80%" << false << 0.8f;
    QTest::newRow("300 is too large") << "300" << true << "300%" << true << 3.0f;
    // The typed % is kept and not doubled. The scale is still 0.24, so viewScaleFor does not clamp
    // to the allowed range; that check is separate.
    QTest::newRow("24 is too small") << "24%" << true << "24%" << true << 0.24f;
    QTest::newRow("0% is no zoom, 100 %") << "0%" << true << "0%" << false << 1.0f;
    // For rows that aren't numeric, the last two columns are placeholders, since typedZoom()
    // compares them only when numeric is true.
    QTest::newRow("letters") << "abc" << false << "abc" << false << 1.0f;
    QTest::newRow("number then letters") << "80x" << false << "80x" << false << 1.0f;
    // The box keeps the fraction while the scale drops it: 62.5 goes to the even 62, where
    // rounding halves up would give 0.63.
    QTest::newRow("fraction rounds to even") << "62.5" << true << "62.5%" << false << 0.62f;
    QTest::newRow("blanks around") << " 150 %" << true << " 150 %" << false << 1.5f;
}

void TstDesignerCore::typedZoom()
{
    QFETCH(QString, typed);
    QFETCH(bool, numeric);
    QFETCH(QString, boxText);
    QFETCH(bool, outOfRange);
    QFETCH(float, viewScale);
    const Zoom::TypedZoom result = Zoom::typedZoom(typed);
    QCOMPARE(result.numeric, numeric);
    QCOMPARE(result.boxText, boxText);
    if (numeric) {
        // Both calls take the completed box text, not what was typed, so they have to read a
        // number followed by its %.
        QCOMPARE(Zoom::outOfRange(Zoom::zoomPercent(result.boxText)), outOfRange);
        QCOMPARE(Zoom::viewScaleFor(result.boxText), viewScale);
    }
}

void TstDesignerCore::rulerTicks_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("stepMm");
    QTest::addColumn<int>("mediumTicks");
    QTest::addColumn<QList<int>>("numbers");
    // 40 mm of ruler from millimetre 0.
    QTest::newRow("200 %") << 2.0f << 1 << 4 << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("100 %") << 1.0f << 1 << 4 << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("75 %") << 0.75f << 2 << 0 << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("50 %") << 0.5f << 2 << 0 << QList<int> {0, 1, 2, 3, 4};
    // Steps of 4 mm meet a whole centimetre only at 0, 20 and 40 mm, hence the missing 1 and 3.
    QTest::newRow("25 %") << 0.25f << 4 << 0 << QList<int> {0, 2, 4};
}

void TstDesignerCore::rulerTicks()
{
    QFETCH(float, scale);
    QFETCH(int, stepMm);
    QFETCH(int, mediumTicks);
    QFETCH(QList<int>, numbers);
    // The length is in twips after zooming: 40 mm is about 2268 at 100 % and 1134 at 50 %.
    const double length = 40 * TwipsPerMm * scale;
    const QList<Ruler::Tick> ticks = Ruler::ticks(scale, 0, length, TwipsPerMm);
    // Both ends carry a tick, hence the extra one: 4 mm steps give 40 / 4 + 1 = 11.
    QCOMPARE(ticks.size(), 40 / stepMm + 1);
    int medium = 0;
    QList<int> shown;
    for (int i = 0; i < ticks.size(); ++i) {
        const Ruler::Tick &t = ticks[i];
        QCOMPARE(t.millimetre, i * stepMm);
        // Each position is rounded once from its own millimetre, so rounding errors don't add up
        // along the ruler. At 100 %, 10 mm is 566.93 and lands on 567.
        QCOMPARE(t.position, int(std::nearbyint(t.millimetre * TwipsPerMm * scale)));
        if (t.kind == Ruler::TickKind::Medium)
            ++medium;
        // Zero is a real number on the ruler, so a tick without one is marked by a negative value.
        if (t.centimetres >= 0)
            shown << t.centimetres;
    }
    QCOMPARE(medium, mediumTicks);
    QCOMPARE(shown, numbers);
    // Long ticks are 300 twips at 1 mm steps, a half and a third of it in the other bands.
    QCOMPARE(ticks.first().length, int(std::nearbyint(300.0 / Ruler::bandFor(scale).k)));
}

void TstDesignerCore::rulerNumbersStayOnCentimetresWhenScrolled()
{
    // Scrolled to 17.6 mm at 75 %: the ticks stay on even millimetres and 20 and 30
    // still carry their numbers, at their true distance from the ruler's start.
    const double start = 17.6;
    // The start is in millimetres but the length in zoomed twips. This stretch covers 17.6 to 37.6
    // mm.
    const QList<Ruler::Tick> ticks = Ruler::ticks(0.75, start, 20 * TwipsPerMm * 0.75, TwipsPerMm);
    QVERIFY(!ticks.isEmpty());
    QCOMPARE(ticks.first().millimetre, 18);
    QList<int> shown;
    for (const Ruler::Tick &t : ticks) {
        QCOMPARE(t.millimetre % 2, 0);
        if (t.centimetres >= 0) {
            shown << t.centimetres;
            // For 20 mm this is 2.4 * 56.69 * 0.75, about 102.
            QCOMPARE(t.position, int(std::nearbyint((t.millimetre - start) * TwipsPerMm * 0.75)));
        }
    }
    QCOMPARE(shown, (QList<int> {2, 3}));
}

void TstDesignerCore::rotatedBounds_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRectF>("bounds");
    // A 1000 x 200 box at (1000, 1000), turned about its centre (1500, 1100).
    QTest::newRow("0 keeps the box") << 0 << QRectF(1000, 1000, 1000, 200);
    // The half sides swap about the centre: left is 1500 - 100 and top is 1100 - 500.
    QTest::newRow("90 stands it up") << 90 << QRectF(1400, 600, 200, 1000);
    QTest::newRow("180 is the box again") << 180 << QRectF(1000, 1000, 1000, 200);
    // Width is 1000 cos 30 + 200 sin 30 = 966.03 and height 1000 sin 30 + 200 cos 30 = 673.2; the
    // bounds are expected in whole units.
    QTest::newRow("30") << 30 << QRectF(1017, 763, 966, 673);
}

void TstDesignerCore::rotatedBounds()
{
    QFETCH(int, angle);
    QFETCH(QRectF, bounds);
    LabelObject text = box(ObjectType::Text, 1000, 1000, 1000, 200);
    text.Tag = qint16(angle);
    QRectF rect(1000, 1000, 1000, 200);
    // rect goes in as the unturned box and comes back as the bounding box.
    const RotatedBounds r = GetRotatedBounds(text, rect);
    QCOMPARE(rect, bounds);
    // The corners span the bounding box and keep the box's side lengths.
    const auto &p = r.corners;
    // Corners 1 and 2 are both neighbours of corner 0, so the array order is not a walk round the
    // outline.
    QCOMPARE(qRound(QLineF(p[0], p[1]).length()), 1000);
    QCOMPARE(qRound(QLineF(p[0], p[2]).length()), 200);
    // A rectangle is never turned, whatever its Tag.
    LabelObject shape = box(ObjectType::Rectangle, 1000, 1000, 1000, 200);
    shape.Tag = qint16(angle);
    QCOMPARE(objectRect(shape), QRectF(1000, 1000, 1000, 200));
}

void TstDesignerCore::overlayFollowsOptions()
{
    QList<LabelObject> objects {
        box(ObjectType::Text, 100, 200, 300, 400), box(ObjectType::Rectangle, 1000, 1000, 500, 500)};
    objects[1].Selected = true;
    OverlayOptions both;
    const Overlay full = BuildOverlay(objects, false, both, {});
    // Text outlined although not selected, the selected rectangle, guide lines to it.
    QCOMPARE(full.boxes, (QList<QRectF> {QRectF(100, 200, 300, 400), QRectF(1000, 1000, 500, 500)}));
    QVERIFY(full.lines.contains(QLineF(1000, 0, 1000, 1000)));
    // 1500 is the rectangle's bottom edge, 1000 + 500.
    QVERIFY(full.lines.contains(QLineF(0, 1500, 1000, 1500)));
    // A multi-selection has no guide lines.
    QVERIFY(BuildOverlay(objects, true, both, {}).lines.isEmpty());
    // Neither option: nothing, except what is being dragged.
    const OverlayOptions none {false, false};
    QVERIFY(BuildOverlay(objects, false, none, {}).isEmpty());
    OverlayDrag move;
    move.kind = OverlayDrag::Kind::Move;
    // The entries are indexes into objects, so 1 is the rectangle.
    move.moving = {1};
    move.offset = QPointF(-100, 50);
    QCOMPARE(BuildOverlay(objects, false, none, move).boxes, (QList<QRectF> {QRectF(900, 1050, 500, 500)}));
}

void TstDesignerCore::undoBeforeAnySnapshotChangesNothing()
{
    DesignDocument design;
    design.Objects = {box(ObjectType::Rectangle, 0, 0, 500, 500)};
    DesignerModel model(design);
    QVERIFY(!model.DoUndo());
    QCOMPARE(design.Objects.size(), 1);
    QVERIFY(!design.Modified);
}

void TstDesignerCore::pasteLandsAtTopLeftAgainAndAgain()
{
    // Fractional positions: the group's corner is taken in whole twips.
    DesignDocument design;
    design.Sheet.Width = 100;
    design.Sheet.Height = 60;
    design.Objects = {box(ObjectType::Rectangle, 1700.4f, 2267.7f, 500, 500),
        box(ObjectType::Ellipse, 2834.6f, 2551.2f, 500, 500)};
    // The model works on design itself, which is why results are read from there.
    DesignerModel model(design);
    QVERIFY(model.SelectAll());
    QVERIFY(model.CopySelection());
    model.PasteObjects();
    model.PasteObjects();
    QCOMPARE(design.Objects.size(), 6);
    for (int i : {2, 4}) {
        QCOMPARE(design.Objects[i].Left, 1700.4f - 1700);
        // The corner's top, 2267.7, rounds up to 2268, so the pasted top is slightly negative,
        // about -0.3.
        QCOMPARE(design.Objects[i].Top, 2267.7f - 2268);
        // The ellipse is shifted by the group's corner, not its own, which keeps the spacing
        // between the two objects.
        QCOMPARE(design.Objects[i + 1].Left, 2834.6f - 1700);
        QVERIFY(!design.Objects[i].Selected);
    }
}

void TstDesignerCore::helpTexts()
{
    QCOMPARE(helpTextFor(0, 402), LoadResString(402));
    QVERIFY(LoadResString(409).startsWith(QStringLiteral("선을 그립니다.")));
    QVERIFY(LoadResString(602).startsWith(QStringLiteral("반복 인쇄 매수가 1 이상")));
    QCOMPARE(helpTextFor(1, QStringLiteral("그대로")), QStringLiteral("그대로"));
    QCOMPARE(helpTextFor(2, QStringLiteral("그대로")), QString());
    // A marker text, so the later comparison proves that the sink was called.
    QString shown = QStringLiteral("unchanged");
    setHelpTextSink([&shown](const QString &text) { shown = text; });
    ShowHelpText(0, 405);
    QCOMPARE(shown, LoadResString(405));
    // The sink holds a reference to the local shown, so it must be cleared before this function
    // returns.
    setHelpTextSink({});
    ShowHelpText(0, 406); // no panel: goes nowhere
    QCOMPARE(shown, LoadResString(405));
}

QTEST_GUILESS_MAIN(TstDesignerCore)
#include "tst_designercore.moc"
