/*
 * Drives a range bar, a bubble tip, a bitmap button and two list views as real Qt widgets and
 * checks the state they report. Each test calls picturesApp() first, directly or through the Bar
 * fixture, because Qt cannot construct a widget without an application. The fixture's owner counts
 * the commands the bar sends, so tests can tell a notification from a change of range. The button
 * test reads AVBITMAPFROMDISK::alive(), a count that is not tied to one button, to follow when
 * pictures are freed.
 */
#include "framework/bitmapbutton.h"
#include "framework/bubbletip.h"
#include "framework/listviews.h"
#include "framework/rangebar.h"
#include "framework/tests/pictures_app.h"
#include "platform/outside/screenmetrics.h"
#include "runtime/gui/commands.h"

#include <QDate>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Owner : public QWidget, public rt::CommandTarget {
 public:
  Owner() {
    // The bar is given this name as "RangeChanged", so the count rises only if the two spellings
    // match regardless of case.
    addCommand("RANGECHANGED", [this] { ++updates; });
    resize(400, 300);
  }
  int updates = 0;
};

// Members are built in declaration order and destroyed in reverse, so the bar goes before the
// owner it points to.
struct Bar {
  Bar() : bar(&owner, 1) {
    bar.setGeometry(0, 0, 205, 20);
    bar.setMESSAGERECEIVER("RangeChanged");
  }
  QApplication* app = picturesApp();  // before the widgets
  Owner owner;
  ZIMORANGEBAR bar;
};

}  // namespace

TEST(RangeBar, StepsFromEitherEnd) {
  picturesApp();
  Bar b;
  EXPECT_EQ(b.bar.stepWidth(), 20u);  // 205 / 10, truncated
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{0, 0}));
  for (int i = 0; i < 3; ++i) b.bar.INCREASESTEP();
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{1, 3}));
  // With -1 the start moves inward, from 1 to 2; the two plain calls below move it outward again,
  // from 2 to 0.
  b.bar.DECREASESTEP(-1);
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{2, 3}));
  b.bar.DECREASESTEP();
  b.bar.DECREASESTEP();
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{0, 3}));  // below the scale: 0, the block looks unchanged
  EXPECT_EQ(b.owner.updates, 6);

  b.bar.setBARRANGE({3, 3});
  b.bar.INCREASESTEP(-1);
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{0, 0}));
  b.bar.setBARRANGE({2, 2});
  b.bar.INCREASESTEP(-1);
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{1, 1}));
  b.bar.setBARRANGE({8, 10});
  const int before = b.owner.updates;
  b.bar.INCREASESTEP();
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{8, 10}));
  EXPECT_EQ(b.owner.updates, before + 1);  // still told
}

TEST(RangeBar, ZeroMaximumDoesNothingInsteadOfDividing) {
  Bar b;
  b.bar.setMAXRANGE({1, 0});
  EXPECT_EQ(b.bar.stepWidth(), 0u);
  // Nothing is asserted from here on: the test passes if stepping, painting and dragging return at
  // all, since an integer division by the zero maximum could end the process.
  b.bar.INCREASESTEP();
  b.bar.resize(300, 20);
  (void)b.bar.grab();
  QTest::mousePress(&b.bar, Qt::LeftButton, {}, QPoint(0, 5));
  QTest::mouseMove(&b.bar, QPoint(50, 5));
  QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(50, 5));
}

TEST(RangeBar, DraggingMovesTheBlockOneUnitAtATime) {
  Bar b;
  b.bar.setBARRANGE({2, 4});
  (void)b.bar.grab();  // draws the block: pixels 20..80
  // With steps of 20, the left edge is (2 - 1) * 20 = 20 and the width (4 - 2 + 1) * 20 = 60.
  EXPECT_EQ(b.bar.barRect(), QRect(20, 0, 60, 20));
  EXPECT_TRUE(b.bar.MOUSEINBAR(QPoint(80, 20)));  // edges included
  EXPECT_FALSE(b.bar.MOUSEINBAR(QPoint(81, 10)));

  QTest::mousePress(&b.bar, Qt::LeftButton, {}, QPoint(150, 10));  // beside the block
  EXPECT_FALSE(b.bar.dragging());

  QTest::mousePress(&b.bar, Qt::LeftButton, {}, QPoint(30, 10));
  ASSERT_TRUE(b.bar.dragging());
  for (int x = 50; x <= 90; x += 20) QTest::mouseMove(&b.bar, QPoint(x, 10));
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{5, 7}));  // three units to the right
  // Five more moves, up to x = 190, but only three fit before the end reaches 10. The block then
  // stops with its three units intact.
  for (int x = 110; x <= 200; x += 20) QTest::mouseMove(&b.bar, QPoint(x, 10));
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{8, 10}));  // stops at the scale's end
  QTest::mouseMove(&b.bar, QPoint(206, 10));     // past the right edge: drag ends
  EXPECT_FALSE(b.bar.dragging());
  EXPECT_EQ(b.bar.BARRANGE(), (RANGE{8, 10}));
  QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(206, 10));
}

TEST(BubbleTip, WrapsSizesAndStaysInside) {
  picturesApp();
  QWidget owner;
  owner.resize(400, 300);
  BUBBLETIP tip(&owner);
  EXPECT_FALSE(tip.VISIBLE());
  const QString a(20, 'a'), b(20, 'b');
  // The text comes back unchanged although it takes two lines, so the wrapping does not show in
  // the returned message.
  EXPECT_EQ(tip.setMELDUNG(a + " " + b), a + " " + b);
  EXPECT_EQ(tip.lineCount(), 2);
  // The lines and their margins: the last line shows whole.
  EXPECT_EQ(tip.size(), QSize(tip.textWidth() + 2 * BUBBLETIP::kMargin, 2 * tip.lineHeight() + 2 * BUBBLETIP::kMargin));
  EXPECT_GT(tip.lineHeight(), 0);

  const int W = tip.width(), H = tip.height();
  const int C = platform::GetSystemMetrics(platform::SM_CYCAPTION);
  tip.setPOSITION({400 - 10, 100});
  EXPECT_EQ(tip.origin(), (rt::POINT{400 - W - 5, 100}));
  tip.setPOSITION({50, -20});
  EXPECT_EQ(tip.origin(), (rt::POINT{50, 5}));
  // The lower limit gives up a caption height as well as the 5 pixels kept at the other edges.
  tip.setPOSITION({50, 290});
  EXPECT_EQ(tip.origin(), (rt::POINT{50, 300 - H - C - 5}));

  tip.setMELDUNG(QString(30, 'x') + " " + QString(30, 'y') + " " + QString(30, 'z'));
  owner.resize(20, 300);
  // With the owner only 20 wide, the right-hand limit 20 - width - 5 is negative, so the left
  // limit of 5 has to win.
  tip.setPOSITION({3, 50});
  EXPECT_EQ(tip.origin().x, 5);  // wider than the owner

  tip.SHOW();
  EXPECT_TRUE(tip.VISIBLE());
  tip.HIDE();
  EXPECT_FALSE(tip.VISIBLE());
  tip.setMELDUNG(QString());
  EXPECT_EQ(tip.size(), QSize(0, 0));
}

TEST(BitmapButton, PictureOrText) {
  picturesApp();
  QTemporaryDir dir;
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString file = dir.filePath("knopf.bmp");
  ASSERT_TRUE(image.save(file, "BMP"));
  QWidget form;
  {
    // The inner block destroys the button before the last alive() check, while its form still
    // exists.
    ZIMOBITMAPBUTTON button(&form, 1, "Bild");
    button.setBMPFILE(file);
    button.setBMPFILE(file);  // loaded twice, the first freed, style switched once
    EXPECT_EQ(AVBITMAPFROMDISK::alive(), 1);
    EXPECT_EQ(button.styleChanges(), 1);
    EXPECT_TRUE(button.pictureShown());
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.BMPFILE(), file);

    // A file that cannot be loaded frees the old picture and brings back the caption. The style
    // goes from text to picture, to text and to picture again, which makes the 3 changes below.
    button.setBMPFILE(dir.filePath("fehlt.bmp"));
    EXPECT_FALSE(button.pictureShown());
    EXPECT_EQ(button.text(), "Bild");
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(AVBITMAPFROMDISK::alive(), 0);
    button.setBMPFILE(file);
    EXPECT_TRUE(button.pictureShown());
    EXPECT_EQ(button.styleChanges(), 3);
  }
  EXPECT_EQ(AVBITMAPFROMDISK::alive(), 0);  // the button frees its picture
}

namespace {
QStringList order(const FASTSORTLISTVIEW& v) {
  QStringList out;
  for (int i = 0; i < v.topLevelItemCount(); ++i) out << v.topLevelItem(i)->text(0);
  return out;
}
}  // namespace

TEST(ListViews, SortByTypedValues) {
  picturesApp();
  FASTSORTLISTVIEW view(nullptr);
  view.setColumnCount(4);
  view.setHeaderLabels({"Name", "Menge", "Datum", "Gemischt"});
  // Only the name is display text; the second list holds the typed values that are compared. That
  // way 100, 12 and 3 rank as numbers, and an empty QVariant means no value.
  view.addRow({"Riesling"}, {QString("Riesling"), 12, QDate(2020, 5, 1), 3});
  view.addRow({"Merlot"}, {QString("Merlot"), 3, QDate(2021, 1, 1), QString("x")});
  view.addRow({"Zweigelt"}, {QString("Zweigelt"), QVariant(), QDate(2019, 1, 1), QDate(2020, 1, 1)});
  view.addRow({"Barolo"}, {QString("Barolo"), 100, QVariant(), true});

  // Columns count from 1 here, unlike Qt's own indexes. Repeating the call on the same column
  // flips the direction.
  EXPECT_TRUE(view.SORTBYCOLUMN(1));
  EXPECT_EQ(order(view), (QStringList{"Barolo", "Merlot", "Riesling", "Zweigelt"}));
  view.SORTBYCOLUMN(1);
  EXPECT_EQ(order(view), (QStringList{"Zweigelt", "Riesling", "Merlot", "Barolo"}));
  view.SORTBYCOLUMN(1);
  EXPECT_FALSE(view.LDESCEND());

  view.SORTBYCOLUMN(2);  // numbers: greatest first, no value last
  EXPECT_TRUE(view.LDESCEND());
  EXPECT_EQ(order(view), (QStringList{"Barolo", "Riesling", "Merlot", "Zweigelt"}));
  view.SORTBYCOLUMN(2);  // ascending: no value first
  EXPECT_EQ(order(view).first(), "Zweigelt");

  view.SORTBYCOLUMN(3);
  view.SORTBYCOLUMN(2);  // back to 2: the direction from its first value again
  EXPECT_TRUE(view.LDESCEND());

  view.SORTBYCOLUMN("Gemischt");  // mixed types sort without failing
  EXPECT_EQ(view.topLevelItemCount(), 4);
  EXPECT_EQ(view.SORTRULE(QVariant(), QVariant()), 0);

  FASTSORTLISTVIEW descending(nullptr, true);
  EXPECT_TRUE(descending.LDESCEND());
  EXPECT_FALSE(descending.isSortingEnabled());
  descending.setColumnCount(1);
  descending.SORTBYCOLUMN(1);  // empty: keeps the direction
  EXPECT_TRUE(descending.LDESCEND());
}

TEST(ListViews, AFreshSortOfATextColumnIsAscendingWhateverTheTopRowHolds) {
  picturesApp();
  FASTSORTLISTVIEW view(nullptr);
  view.setColumnCount(2);
  view.addRow({"Riesling"}, {QString("Riesling"), 12});
  view.addRow({"Barolo"}, {QString("Barolo"), 100});
  view.addRow({"?"}, {QVariant(), QVariant()});  // a row without values
  // Numbers start descending, so the second call is the ascending one. The sort by name then finds
  // a row without a value on top and must still start ascending, as text does.
  view.SORTBYCOLUMN(2);
  view.SORTBYCOLUMN(2);  // ascending: the row without a value on top
  ASSERT_EQ(order(view).first(), "?");
  view.SORTBYCOLUMN(1);
  EXPECT_FALSE(view.LDESCEND());
  EXPECT_EQ(order(view), (QStringList{"?", "Barolo", "Riesling"}));
}

TEST(ListViews, ColumnSizing) {
  picturesApp();
  ZIMODATALISTVIEW view(nullptr);
  view.setColumnCount(4);
  for (int i = 0; i < 4; ++i) view.setColumnWidth(i, 50);
  // A short list leaves the remaining columns at 50; entries beyond the last column are ignored.
  view.COLUMNSIZING({10, 20});
  EXPECT_EQ(view.columnWidth(0), 10);
  EXPECT_EQ(view.columnWidth(1), 20);
  EXPECT_EQ(view.columnWidth(2), 50);
  view.COLUMNSIZING({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(view.columnWidth(3), 4);
}
