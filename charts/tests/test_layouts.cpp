// The charts' layouts without a window, on a host with fixed metrics: a text
// is as wide as its characters times the font's character width and as
// high as the font (in the window's own font 7 and 13).
#include "charts/axes.h"
#include "charts/axischart.h"
#include "charts/barcharts.h"
#include "charts/chartbase.h"
#include "charts/palette.h"
#include "charts/piechart.h"
#include "charts/xychart.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "charts_tests";
  static char* argv[] = {name, nullptr};
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  return new QApplication(argc, argv);
}

class Host : public ChartHost {
 public:
  rt::DIMENSION canvas{800, 500};
  std::vector<rt::COLOR> colours = chartColours();
  const PALETTE* palette = nullptr;
  rt::POINT caption{0, 475};
  bool stacked = false;
  rt::DIMENSION CANVAS() const override { return canvas; }
  const std::vector<rt::COLOR>& FARBEN() const override { return colours; }
  rt::DIMENSION SIZETEXT(const QString& text, const rt::FONT* font) const override {
    if (!font) return rt::DIMENSION{7 * int(text.size()), 13};
    return rt::DIMENSION{int(text.size()) * std::max(1, font->unitWidth()), font->unitHeight()};
  }
  const PALETTE* legend() const override { return palette; }
  rt::POINT CAPTIONPOS() const override { return caption; }
  bool stackedBars() const override { return stacked; }
};

ChartValues singles(std::initializer_list<double> values) {
  ChartValues out;
  for (double v : values) out.push_back({v});
  return out;
}

}  // namespace

// --- Reduction and title ----------------------------------------------------------

TEST(Reduction, TwentyStayAndMoreBecomeTheNineteenLargestAndTheRest) {
  ChartValues values;
  QStringList labels;
  for (int i = 1; i <= 20; ++i) {
    values.push_back({double(i)});
    labels << QString("L%1").arg(i);
  }
  ChartValues twenty = values;
  QStringList twentyLabels = labels;
  reduceValues(twenty, twentyLabels, 20);
  EXPECT_EQ(twenty, values);
  EXPECT_EQ(twentyLabels, labels);

  // 21 values: the two smallest (1 and 0.5) become "Restliche".
  values.insert(values.begin() + 5, {0.5});
  labels.insert(5, "klein");
  reduceValues(values, labels, 20);
  ASSERT_EQ(values.size(), 20u);
  ChartValues expected;
  QStringList expectedLabels;
  for (int i = 2; i <= 20; ++i) {
    expected.push_back({double(i)});
    expectedLabels << QString("L%1").arg(i);
  }
  expected.push_back({1.5});
  expectedLabels << "Restliche";
  EXPECT_EQ(values, expected);
  EXPECT_EQ(labels, expectedLabels);
}

TEST(Reduction, OfEqualValuesAtTheNineteenthAndTwentiethPlaceTheEarlierKeepsItsEntry) {
  ChartValues values;
  QStringList labels;
  for (int i = 0; i < 18; ++i) {
    values.push_back({100.0 + i});
    labels << QString("G%1").arg(i);
  }
  for (const char* l : {"erste", "zweite", "dritte"}) {
    values.push_back({7});
    labels << l;
  }
  reduceValues(values, labels, 20);
  EXPECT_EQ(labels[18], "erste");
  EXPECT_EQ(labels[19], "Restliche");
  EXPECT_EQ(values[19], std::vector<double>{14});
}

TEST(Title, StartsAtATenthOfTheFreeWidthAndTakesEightyPercentOfIt) {
  struct Case {
    rt::DIMENSION canvas;
    int legend;
    QString text;
    rt::POINT origin;
    int width, height;
  } cases[] = {
      {{800, 500}, 160, "Flaschen pro Land", {64, 475}, 30, 50},
      {{450, 300}, 0, "AB", {45, 285}, 180, 30},
      {{455, 305}, 5, "Weine pro Land in Liter", {45, 290}, 15, 31},
  };
  for (const Case& c : cases) {
    const TitleLayout t = layoutTitle(c.canvas, c.legend, c.text);
    EXPECT_EQ(t.origin, c.origin) << c.text.toStdString();
    EXPECT_EQ(t.charWidth, c.width) << c.text.toStdString();
    EXPECT_EQ(t.fontHeight, c.height) << c.text.toStdString();
  }
}

// --- Legend ----------------------------------------------------------------------

TEST(Legend, LaysItselfOutInMultiplesOfTheBoxSide) {
  app();
  Host host;
  struct Case {
    QStringList labels;
    int charWidth, fontHeight;
    rt::POINT origin;
    rt::DIMENSION size;
  } cases[] = {
      // One label: A = 160 / 7, s = F = 18, height round(2.4 s).
      {{"Rot"}, 22, 18, {644, 439}, {138, 43}},
      // All labels empty: A = B / 4.
      {{"", "", ""}, 40, 18, {710, 396}, {72, 86}},
      // No labels: a frame of 4 s by round(1.2 s).
      {{}, 40, 18, {710, 460}, {72, 22}},
  };
  for (Case& c : cases) {
    QStringList labels = c.labels;
    PALETTE legend(host, labels);
    EXPECT_EQ(legend.origin(), c.origin);
    EXPECT_EQ(legend.size(), c.size);
    EXPECT_EQ(int(legend.ATEXT().size()), int(c.labels.size()));
    EXPECT_EQ(legend.OLEGENDENQUADRAT(), (rt::DIMENSION{c.fontHeight, c.fontHeight}));
    for (const auto& t : legend.ATEXT()) {
      EXPECT_EQ(t.width, c.charWidth);
      EXPECT_EQ(t.height, c.fontHeight);
    }
  }
  // One label: its box's top lies 0.7 s below the legend's top (13 pixels).
  QStringList one{"Rot"};
  PALETTE legend(host, one);
  const auto& box = legend.ARECT().front();
  EXPECT_EQ(legend.origin().y + legend.size().height - (box.origin().y + box.size().height), 13);
  EXPECT_EQ(legend.ATEXT().front().text.origin(), (rt::POINT{644 + 54, 451}));
  EXPECT_EQ(box.origin(), (rt::POINT{644 + 18, 451}));
  EXPECT_EQ(box.brush().color(), rt::COLOR(rt::COLORBLUE));
}

TEST(Legend, TwentyLabelsCapTheLineBudgetAtEighteen) {
  app();
  Host host;
  QStringList labels;
  for (int k = 1; k <= 20; ++k) labels << QString(30, QChar('a' + k % 26));
  PALETTE legend(host, labels);
  // B = 160, A = 160 / 34 = 4, R = round(500 / 27) = 19 capped to 18, F = 12.
  EXPECT_EQ(legend.ATEXT().front().width, 4);
  EXPECT_EQ(legend.ATEXT().front().height, 12);
  EXPECT_EQ(legend.size(), (rt::DIMENSION{30 * 4 + 48, 302}));
  EXPECT_EQ(legend.origin(), (rt::POINT{620, 186}));
  ASSERT_EQ(legend.ARECT().size(), 20u);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(legend.ARECT()[size_t(k)].brush().color(), host.colours[size_t(k)]);
  // Entries 1.2 s apart from round(1.2 s + s / 2) below the top.
  EXPECT_EQ(legend.ATEXT()[0].text.origin().y, 488 - 20);
  EXPECT_EQ(legend.ATEXT()[19].text.origin().y, 488 - 294);
}

TEST(Legend, TrailingBlanksLeaveTheOwnersLabelsTooAndNoBoxReadsPastTheColours) {
  app();
  Host host;
  host.colours.resize(1);
  QStringList labels{"Rot  ", " Weiss "};
  PALETTE legend(host, labels);
  EXPECT_EQ(labels, (QStringList{"Rot", " Weiss"}));
  EXPECT_EQ(legend.ATEXT()[1].label, " Weiss");
  EXPECT_TRUE(legend.ARECT()[1].brush().isHollow());
}

// --- Scale -------------------------------------------------------------------------

TEST(Scale, BoundsRoundOutwardByTheNumberOfDigits) {
  const std::pair<double, int> uppers[] = {{9, 12},      {8, 8},       {3, 4},       {0, 2},       {85, 120},
                                           {80, 80},     {21, 40},     {10, 20},     {999, 1000},  {800, 800},
                                           {151, 200},   {150, 160},   {100, 160},   {1234, 1300}, {1300, 1400},
                                           {9999, 10000}, {12345, 13000}, {8.4, 12}};
  for (const auto& [max, upper] : uppers) EXPECT_EQ(scaleOf(singles({0, max}), false).upper, upper) << max;
  const std::pair<double, int> lowers[] = {{0, 0},       {57, 0},     {99, 0},      {100, 0},     {101, 100},
                                           {250, 200},   {1234, 1000}, {-5, -10},    {-50, -100},  {-300, -400},
                                           {-350, -400}, {0.4, 0},    {-0.4, -10}};
  for (const auto& [min, lower] : lowers) EXPECT_EQ(scaleOf(singles({min, 5000}), false).lower, lower) << min;
}

TEST(Scale, StacksOnBarsLargestSingleValuesOnXYAndNothingNegativeAbove) {
  const ChartValues stacks{{30, 40, 20}, {10, 5, 1}};
  EXPECT_EQ(scaleOf(stacks, false), (Scale{0, 120}));  // the stack of 90
  EXPECT_EQ(scaleOf(stacks, true), (Scale{0, 40}));    // the value 40
  // Litres with fractions: 8.4 stays below the upper bound.
  EXPECT_EQ(scaleOf(ChartValues{{8.4, 0.2}, {1.25, 3}}, true), (Scale{0, 12}));
  // Every value negative: the scale ends at 0.
  EXPECT_EQ(scaleOf(singles({-50, -20}), false), (Scale{-100, 0}));
  EXPECT_EQ(scaleOf(ChartValues{{-3, -7}}, true), (Scale{-10, 2}));
}

TEST(Scale, FiveTickTextsTenCharactersWide) {
  auto texts = [](int lower, int upper) {
    QStringList out;
    for (const QString& t : scaleTexts(Scale{lower, upper})) {
      EXPECT_EQ(t.size(), 10);
      out << t.trimmed();
    }
    return out;
  };
  EXPECT_EQ(texts(0, 160), (QStringList{"0", "40", "80", "120", "160"}));
  EXPECT_EQ(texts(0, 1300), (QStringList{"0", "325", "650", "975", "1300"}));
  EXPECT_EQ(texts(0, 2), (QStringList{"0", "0,5", "1", "1,5", "2"}));
  EXPECT_EQ(texts(0, 6), (QStringList{"0", "1,5", "3", "4,5", "6"}));
  EXPECT_EQ(texts(0, 1), (QStringList{"0", "0,25", "0,5", "0,75", "1"}));
  EXPECT_EQ(texts(-10, 2), (QStringList{"-10", "-7", "-4", "-1", "2"}));
  EXPECT_EQ(texts(-100, 0), (QStringList{"-100", "-75", "-50", "-25", "0"}));
}

// --- Axes ---------------------------------------------------------------------------

TEST(Axes, LayoutWithoutLegend) {
  app();
  Host host;
  KOORDINATENSYSTEM k(host, " ", "Liter", {"1", "2", "3", "4"}, scaleTexts(Scale{0, 160}));
  k.ACHSENERZEUGEN();
  const ACHSE& x = *k.XACHSE();
  const ACHSE& y = *k.YACHSE();
  // x0 = A.width + widest y text + 10, y0 = 2 A.height + 5.
  EXPECT_EQ(x.start(), (rt::POINT{100, 29}));
  EXPECT_EQ(x.end(), (rt::POINT{790, 29}));
  EXPECT_EQ(y.start(), (rt::POINT{100, 29}));
  EXPECT_EQ(y.end(), (rt::POINT{100, 470}));
  ASSERT_TRUE(x.XACHSE());
  EXPECT_FALSE(y.XACHSE());
  // The x texts fit at the start width round(690 / 4 / 1) = 173.
  EXPECT_EQ(x.markerFontSize(), (rt::DIMENSION{173, 12}));
  ASSERT_EQ(x.AMARKER().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x.AMARKER()[size_t(i)].origin(), (rt::POINT{100 + 230 * i, 24}));
    EXPECT_EQ(x.AMARKER()[size_t(i)].to(), (rt::POINT{100 + 230 * i, 34}));
    EXPECT_EQ(x.AKORRBEZ()[size_t(i)], (std::pair<int, int>{87, 12}));
    EXPECT_EQ(x.ATEXT()[size_t(i)].text.origin(), (rt::POINT{100 + 230 * i - 87, 12}));
  }
  EXPECT_EQ(x.OACHSENTITELPOS(), (rt::POINT{440, 0}));
  ASSERT_EQ(y.AMARKER().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(y.AMARKER()[size_t(i)].origin(), (rt::POINT{95, 29 + 110 * i}));
    EXPECT_EQ(y.AMARKER()[size_t(i)].to(), (rt::POINT{105, 29 + 110 * i}));
    EXPECT_EQ(y.AKORRBEZ()[size_t(i)], (std::pair<int, int>{82, 5}));
    EXPECT_EQ(y.ATEXT()[size_t(i)].text.origin(), (rt::POINT{13, 24 + 110 * i}));
  }
  // The vertical title letter by letter downward, 13 apart, each centred
  // on x = 100 - 5 - 80 - 5 - 5 = 5.
  EXPECT_EQ(y.OACHSENTITELPOS(), (rt::POINT{5, 278}));
  QStringList letters;
  for (size_t k = 5; k < y.ATEXT().size(); ++k) {
    letters << y.ATEXT()[k].text.CTEXT();
    EXPECT_EQ(y.ATEXT()[k].text.origin(), (rt::POINT{2, 278 - 13 * int(k - 5)}));
    EXPECT_EQ(y.ATEXT()[k].width, 10);
  }
  EXPECT_EQ(letters, (QStringList{"L", "i", "t", "e", "r"}));
}

TEST(Axes, WithALegendTheXAxisEndsTenPixelsLeftOfIt) {
  app();
  Host host;
  QStringList labels{"Rot"};
  PALETTE legend(host, labels);
  host.palette = &legend;
  KOORDINATENSYSTEM k(host);
  k.ACHSENERZEUGEN();
  EXPECT_EQ(k.XACHSE()->end(), (rt::POINT{644 - 10, 29}));
  // Without tick texts: no ticks, half lengths 0, the title still placed.
  EXPECT_TRUE(k.XACHSE()->AMARKER().empty());
  EXPECT_EQ(k.YACHSE()->GROESSEMARKERX(), 0);
  EXPECT_EQ(k.XACHSE()->ATEXT().size(), 1u);
  // Stacked bars pad their x texts with a blank at each end.
  host.stacked = true;
  KOORDINATENSYSTEM bars(host);
  bars.setXACHSENMARKER({"<06", "07"});
  EXPECT_EQ(bars.XACHSENMARKER(), (QStringList{" ", "<06", "07", " "}));
}

TEST(Axes, TheXFontShrinksUntilTheTextsFitAndIsCutToThreeTimesItsWidth) {
  app();
  Host host;
  const rt::FONT title = chartFont(10, 12, true, true);
  struct Case {
    int count;
    int length;
    rt::DIMENSION font;
  } cases[] = {
      {18, 5, {7, 12}},    // start width 8: 40 > 39 allowed, 7 fits
      {40, 6, {2, 6}},     // start 3, fits at 2, height cut to 6
      {100, 10, {1, 3}},   // never fits: ends at width 1
      {1, 1, {690, 12}},   // one text keeps its start width
  };
  for (const Case& c : cases) {
    QStringList markers;
    for (int i = 0; i < c.count; ++i) markers << QString(c.length, 'x');
    ACHSE axis(host, {100, 29}, {790, 29}, " ", markers, title, {10, 12});
    EXPECT_EQ(axis.markerFontSize(), c.font) << c.count;
    if (c.count == 1) {
      ASSERT_EQ(axis.AMARKER().size(), 1u);
      EXPECT_EQ(axis.AMARKER()[0].origin(), (rt::POINT{100, 24}));
    }
  }
}

TEST(Axes, AnAxisEndingAtOrBeforeItsStartHasNothingToShow) {
  app();
  Host host;
  const rt::FONT title = chartFont(10, 12);
  const ACHSE x(host, {100, 29}, {90, 29}, "Monate", {"1", "2"}, title, {10, 12});
  const ACHSE y(host, {100, 29}, {100, 29}, "Liter", {"0", "1"}, title, {10, 12}, chartFont(8, 10), {8, 10});
  for (const ACHSE* a : {&x, &y}) {
    EXPECT_TRUE(a->empty());
    EXPECT_TRUE(a->AMARKER().empty());
    EXPECT_TRUE(a->ATEXT().empty());
    int drawn = 0;
    a->DRAW([&](const rt::DRAWOBJECT&) { ++drawn; });
    EXPECT_EQ(drawn, 0);
  }
}

// --- Bars and points -----------------------------------------------------------------

TEST(Bars, StackedGroupsStandOnTheTicksAndEverySlotIsASegment) {
  const BarFrame frame{{100, 29}, 690, 441, Scale{0, 160}};
  const auto groups = stackedBars(ChartValues{{40, 20}, {0, 40}, {20, 0}}, frame, chartColours());
  // S = round(690 / 4) = 173, W = 130, G = 43.
  ASSERT_EQ(groups.size(), 3u);
  const int lefts[] = {208, 381, 554};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(groups[i].size(), 2u);
    for (const auto& s : groups[i]) {
      EXPECT_EQ(s.origin().x, lefts[i]);
      EXPECT_EQ(s.size().width, 130);
    }
  }
  EXPECT_EQ(groups[0][0].origin().y, 29);
  EXPECT_EQ(groups[0][0].size().height, 110);
  EXPECT_EQ(groups[0][1].origin().y, 139);
  EXPECT_EQ(groups[0][1].size().height, 55);
  EXPECT_EQ(groups[1][0].size().height, 0);
  EXPECT_EQ(groups[1][1].origin().y, 29);
  EXPECT_EQ(groups[2][1].size().height, 0);
  EXPECT_EQ(groups[2][1].origin().y, 29 + 55);
  EXPECT_EQ(groups[0][1].brush().color(), rt::COLOR(rt::COLORGREEN));
  EXPECT_EQ(groups[0][1].pen().color(), rt::COLOR(rt::COLORGREEN));
  EXPECT_EQ(groups[0][1].pen().style(), rt::PENSOLID);
}

TEST(Bars, SingleBarsAreTwoUnitsWideWithAGapOfOne) {
  const BarFrame frame{{100, 29}, 690, 441, Scale{0, 160}};
  const auto bars = singleBars(ChartValues{{80}, {160}}, frame, chartColours());
  // F = round(690 / 7) = 99.
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].origin(), (rt::POINT{199, 29}));
  EXPECT_EQ(bars[0].size(), (rt::DIMENSION{198, 221}));
  EXPECT_EQ(bars[1].origin(), (rt::POINT{496, 29}));
  EXPECT_EQ(bars[1].size(), (rt::DIMENSION{198, 441}));
  EXPECT_TRUE(bars[1].pen().isNull());
  EXPECT_EQ(bars[1].brush().color(), rt::COLOR(rt::COLORGREEN));
}

TEST(Bars, HitsNameTheLowerSegmentOnAnEdgeAndTheLastGroup) {
  std::vector<std::vector<rt::RECTANGLEOBJECT>> groups{
      {rt::RECTANGLEOBJECT({10, 10}, {20, 30}), rt::RECTANGLEOBJECT({10, 40}, {20, 30})},
      {rt::RECTANGLEOBJECT({30, 10}, {20, 30})}};
  EXPECT_EQ(stackedBarHit(groups, 15, 40), (std::pair<int, int>{0, 0}));  // the shared edge
  EXPECT_EQ(stackedBarHit(groups, 15, 41), (std::pair<int, int>{0, 1}));
  EXPECT_EQ(stackedBarHit(groups, 30, 20), (std::pair<int, int>{1, 0}));  // both groups' edge
  EXPECT_EQ(stackedBarHit(groups, 15, 71), (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(stackedBarHit(groups, 55, 20), (std::pair<int, int>{-1, -1}));
}

TEST(Points, StepMarkSizeAndHits) {
  ChartValues months(18, std::vector<double>{0, 6});
  months[3] = {3, 3};
  const XYPoints p = xyPoints(months, BarFrame{{100, 29}, 690, 441, Scale{0, 12}});
  EXPECT_EQ(p.step, 41);  // round(690 / 17)
  EXPECT_EQ(p.mark, 4);
  ASSERT_EQ(p.points.size(), 18u);
  EXPECT_EQ(p.points[0][0], (rt::POINT{100, 29}));  // the lower bound on the x axis
  EXPECT_EQ(p.points[0][1], (rt::POINT{100, 29 + 221}));
  EXPECT_EQ(p.points[17][1], (rt::POINT{100 + 41 * 17, 250}));
  EXPECT_EQ(markCorner(p.points[0][1], p.mark), (rt::POINT{98, 248}));
  // Two series on one point: the first is named.
  EXPECT_EQ(xyHit(p, 100 + 41 * 3, 29 + 110 + 2), (std::pair<int, int>{3, 0}));
  EXPECT_EQ(xyHit(p, 100 + 41 * 3 + 5, 29 + 110), (std::pair<int, int>{-1, -1}));
  // A step below 10 gives marks of size 0: a hit needs the point itself.
  const XYPoints narrow = xyPoints(months, BarFrame{{100, 29}, 150, 441, Scale{0, 12}});
  EXPECT_EQ(narrow.step, 9);
  EXPECT_EQ(narrow.mark, 0);
  EXPECT_EQ(xyHit(narrow, 109, 250), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(xyHit(narrow, 109, 251), (std::pair<int, int>{-1, -1}));
  // Fewer than two positions draw no points.
  EXPECT_TRUE(xyPoints(ChartValues{{1, 2}}, BarFrame{{100, 29}, 690, 441, Scale{0, 2}}).points.empty());
}

// --- Pie ------------------------------------------------------------------------------

namespace {
// Texts 6 wide per character and 8 high.
rt::DIMENSION measure(const QString& t) { return rt::DIMENSION{6 * int(t.size()), 8}; }
std::vector<std::pair<int, int>> anglesOf(const PieLayout& p) {
  std::vector<std::pair<int, int>> out;
  for (const auto& s : p.segments) out.emplace_back(s.startAngle, s.endAngle);
  return out;
}
}  // namespace

TEST(Pie, SegmentsInWholeDegreesAnticlockwiseFromTheTop) {
  struct Case {
    std::vector<double> values;
    std::vector<std::pair<int, int>> angles;
    std::vector<int> labelAngles;
  } cases[] = {
      {{5}, {{0, 360}}, {180}},
      {{1, 1}, {{0, 180}, {180, 360}}, {90, 270}},
      {{1, 1, 1}, {{0, 120}, {120, 240}, {240, 360}}, {60, 180, 300}},
      // Too small for one degree: 0 degrees, but its label.
      {{1, 999}, {{0, 0}, {0, 360}}, {0, 180}},
      // Seven equal values round down: a gap of 3 degrees before the top.
      {{1, 1, 1, 1, 1, 1, 1}, {{0, 51}, {51, 102}, {102, 153}, {153, 204}, {204, 255}, {255, 306}, {306, 357}},
       {25, 76, 127, 178, 229, 280, 331}},
      // Rounding up past 360: held at 360, the later segment 0 degrees.
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.05},
       {{0, 33}, {33, 66}, {66, 99}, {99, 132}, {132, 165}, {165, 198}, {198, 231}, {231, 264}, {264, 297},
        {297, 330}, {330, 360}, {360, 360}},
       {16, 49, 82, 115, 148, 181, 214, 247, 280, 313, 346, 361}},
      // Values of 0 or less: no segment, no label, the others keep their places.
      {{2, 0, -1, 2}, {{0, 180}, {180, 360}}, {90, 270}},
  };
  for (const Case& c : cases) {
    const PieLayout p = layoutPie(c.values, 400, 300, PIELABELVALUE, 0, measure);
    EXPECT_EQ(anglesOf(p), c.angles);
    std::vector<int> labelAngles;
    for (const auto& l : p.labels) labelAngles.push_back(l.angle);
    EXPECT_EQ(labelAngles, c.labelAngles);
  }
  const PieLayout kept = layoutPie({2, 0, -1, 2}, 400, 300, PIELABELVALUE, 0, measure);
  EXPECT_EQ(kept.segments[1].value, 3);  // its own colour and tip
  EXPECT_EQ(kept.total, 4);
}

TEST(Pie, CentreRadiusLabelsAndTheirOriginsByQuadrant) {
  const PieLayout one = layoutPie({5}, 400, 300, PIELABELPERCENT, 0, measure);
  EXPECT_EQ(one.centre, (rt::POINT{200, 150}));
  EXPECT_EQ(one.radius, 130);
  ASSERT_EQ(one.labels.size(), 1u);
  EXPECT_EQ(one.labels[0].text, "100%");
  // Angle 180, the bottom point: the text below and right of it.
  EXPECT_EQ(one.labels[0].origin, (rt::POINT{205, 20 - 8}));
  const PieLayout two = layoutPie({1.5, 1.5}, 400, 300, PIELABELVALUE, 2, measure);
  EXPECT_EQ(two.labels[0].text, "1.50");
  EXPECT_EQ(two.labels[0].origin, (rt::POINT{70 - 24, 150 - 8}));  // the left point, hanging below left
  EXPECT_EQ(two.labels[1].origin, (rt::POINT{330, 150}));          // the right point, above right
  const rt::POINT p{100, 100};
  const rt::DIMENSION s{30, 8};
  EXPECT_EQ(labelOrigin(p, s, 45), (rt::POINT{70, 100}));
  EXPECT_EQ(labelOrigin(p, s, 135), (rt::POINT{70, 92}));
  EXPECT_EQ(labelOrigin(p, s, 225), (rt::POINT{105, 92}));
  EXPECT_EQ(labelOrigin(p, s, 315), (rt::POINT{100, 100}));
  EXPECT_EQ(arcPoint({200, 150}, 130, 90), (rt::POINT{70, 150}));
  EXPECT_EQ(arcPoint({200, 150}, 130, 0), (rt::POINT{200, 280}));
  // No room for a pie: no segment, no label, no hit.
  const PieLayout none = layoutPie({5}, 40, 300, PIELABELVALUE, 0, measure);
  EXPECT_LE(none.radius, 0);
  EXPECT_TRUE(none.segments.empty());
  EXPECT_TRUE(none.labels.empty());
  EXPECT_EQ(pieHit(none, 20, 150), -1);
}

TEST(Pie, HitTests) {
  const PieLayout p = layoutPie({3, 5}, 400, 300, PIELABELVALUE, 0, measure);  // 0-135, 135-360
  EXPECT_EQ(pieHit(p, 150, 100), 0);  // lower left, at 135 degrees on the border: the earlier
  EXPECT_EQ(pieHit(p, 150, 200), 0);  // upper left
  EXPECT_EQ(pieHit(p, 250, 100), 1);  // lower right
  EXPECT_EQ(pieHit(p, 200, 100), -1);  // below the centre
  EXPECT_EQ(pieHit(p, 100, 150), -1);  // left of the centre
  EXPECT_EQ(pieHit(p, 200, 150), -1);  // the centre
  EXPECT_EQ(pieHit(p, 50, 60), -1);    // outside the circle
  // Of two segments holding the point the earlier one.
  PieLayout overlap = p;
  overlap.segments = {PieSegment{0, 180, {}, {}, 0}, PieSegment{90, 360, {}, {}, 1}};
  EXPECT_EQ(pieHit(overlap, 150, 100), 0);
  // A segment of 0 degrees is never hit.
  const PieLayout tiny = layoutPie({1, 999}, 400, 300, PIELABELVALUE, 0, measure);
  EXPECT_EQ(pieHit(tiny, 150, 200), 1);
}
