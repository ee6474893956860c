// The chart windows offscreen, each opened by its menu item through the main
// window: what they paint (grabbed to PNG files under the build tree's
// charts/pictures/), their layout on resize, the percent and value views,
// and the hover tips.
#include "chartfixture.h"

#include "framework/bubbletip.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>

namespace {

class Windows : public ChartFixture {
 protected:
  void cellar() {
    country(1, "Frankreich");
    country(2, "Italien");
    country(3, "Spanien");
    wineType(1, "Rotwein");
    wineType(2, "Weisswein");
    wineType(3, "Schaumwein");
    bottle(1, 0.75);
    wine(1, 1, 1);
    wine(2, 2, 2);
    wine(3, 3, 3);
    stock(1, 2018, 1, 30, 12);
    stock(2, 2015, 1, 20, 8);
    stock(3, 2021, 1, 10, 20);
    stock(1, 2022, 1, 12, 12);
    for (int m = 1; m <= 12; ++m) {
      drunk(1, 2018, 1, m % 4 + 1, QDate(2024, m, 5));
      drunk(2, 2015, 1, (m * 7) % 5 + 6, QDate(2024, m, 9));  // always above the red wine
    }
  }

  static QString pictures() {
    const QString dir = QStringLiteral(KELL_BINARY_DIR) + "/charts/pictures/";
    QDir().mkpath(dir);
    return dir;
  }
  // The painted window, saved under `name`.
  static QImage paint(WGRAFIK* chart, const QString& name) {
    const QImage image = chart->grab().toImage();
    EXPECT_TRUE(image.save(pictures() + name));
    return image;
  }
  // The colour at a canvas point of the image.
  static QColor at(const QImage& image, rt::POINT p) { return image.pixelColor(p.x, image.height() - p.y); }

  static void move(WGRAFIK* chart, rt::POINT canvas, Qt::MouseButtons buttons = Qt::NoButton) {
    const QPointF local(canvas.x, chart->height() - canvas.y);
    QMouseEvent event(QEvent::MouseMove, local, chart->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(chart, &event);
  }

  static void expectLegendColours(const QImage& image, const WGRAFIK& chart) {
    ASSERT_NE(chart.legend(), nullptr);
    for (size_t k = 0; k < chart.legend()->ARECT().size(); ++k) {
      const auto& box = chart.legend()->ARECT()[k];
      const rt::POINT centre{box.origin().x + box.size().width / 2, box.origin().y + box.size().height / 2};
      EXPECT_EQ(at(image, centre), chart.FARBEN()[k].qcolor()) << "legend box " << k;
    }
  }
};

rt::POINT midPoint(const PIECHART& pie, const PieSegment& s) {
  return arcPoint(pie.ZENTRUM(), pie.RADIUS() / 2, (s.startAngle + s.endAngle) / 2);
}

}  // namespace

TEST_F(Windows, APieShowsEachSegmentAndLegendBoxInItsColour) {
  cellar();
  PIECHART* pie = open<PIECHART>(16951, "GFLASCHENPROLAND");
  ASSERT_NE(pie, nullptr);
  EXPECT_EQ(pie->CAPTION(), "AV-Grafik");
  const QImage image = paint(pie, "pie.png");
  ASSERT_EQ(pie->layout().segments.size(), 3u);
  for (const PieSegment& s : pie->layout().segments)
    EXPECT_EQ(at(image, midPoint(*pie, s)), pie->FARBEN()[size_t(s.value)].qcolor()) << s.startAngle;
  expectLegendColours(image, *pie);
  // The drawing area leaves a caption bar and the toolbar free at the top.
  const int toolbar = pie->chartMenu()->toolBar()->sizeHint().height();
  EXPECT_EQ(pie->CANVAS(), (rt::DIMENSION{pie->width(),
                                          pie->height() - platform::GetSystemMetrics(platform::SM_CYCAPTION) - toolbar}));
  EXPECT_EQ(pie->mouseCorrection(), 0);
}

TEST_F(Windows, StackedBarsAndLinesPaintTheirElementsInTheSeriesColours) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  cellar();
  auto* bars = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(bars, nullptr);
  const QImage barImage = paint(bars, "bars.png");
  int checked = 0;
  for (size_t i = 0; i < bars->ABAR().size(); ++i)
    for (size_t j = 0; j < bars->ABAR()[i].size(); ++j) {
      const auto& s = bars->ABAR()[i][j];
      if (s.size().height < 4) continue;
      EXPECT_EQ(at(barImage, {s.origin().x + s.size().width / 2, s.origin().y + s.size().height / 2}),
                bars->FARBEN()[j].qcolor());
      ++checked;
    }
  EXPECT_EQ(checked, 4);
  expectLegendColours(barImage, *bars);

  auto* lines = open<XYCHART>(16957, "GVERBRAUCH");
  ASSERT_NE(lines, nullptr);
  const QImage lineImage = paint(lines, "lines.png");
  ASSERT_EQ(lines->APOINT().size(), 18u);
  EXPECT_GE(lines->OPOINTDIM().width, 4);
  for (size_t i = 1; i <= 12; ++i)
    for (size_t j = 0; j < 2; ++j) EXPECT_EQ(at(lineImage, lines->APOINT()[i][j]), lines->FARBEN()[j].qcolor());
  expectLegendColours(lineImage, *lines);
}

// Litres in halves: the y axis reads "0", "0,5" ... "2" and a point of
// 1.5 litres stands level with the tick of "1,5".
TEST_F(Windows, TheXyChartsAxisShowsTheAmountsOfItsTicks) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  wineType(1, "Rotwein");
  bottle(1, 0.75);
  wine(1, 1, 1);
  drunk(1, 2018, 1, 2, QDate(2025, 1, 10));  // 1.5 litres in January
  drunk(1, 2018, 1, 1, QDate(2024, 12, 3));  // 0.75 litres in December
  const int before = int(charts<XYCHART>().size());
  ASSERT_TRUE(w->shellMenu()->itemAction(16957));
  w->shellMenu()->itemAction(16957)->trigger();  // Verbrauch pro Monat
  ASSERT_EQ(int(charts<XYCHART>().size()), before + 1);
  XYCHART* chart = charts<XYCHART>().back();
  paint(chart, "lines_halves.png");
  ASSERT_NE(chart->koordinaten(), nullptr);
  const ACHSE* y = chart->koordinaten()->YACHSE();
  ASSERT_NE(y, nullptr);
  QStringList ticks;
  for (const auto& t : y->ATEXT()) ticks << t.text.CTEXT().trimmed();
  ticks = ticks.mid(0, 5);  // then the axis title
  EXPECT_EQ(ticks, (QStringList{"0", "0,5", "1", "1,5", "2"}));
  ASSERT_EQ(y->AMARKER().size(), 5u);
  // Level within the rounding of the tick step to whole pixels.
  EXPECT_NEAR(chart->APOINT()[0][0].y, y->AMARKER()[3].origin().y, 2);  // 1.5 litres
  EXPECT_NEAR(chart->APOINT()[1][0].y, (y->AMARKER()[1].origin().y + y->AMARKER()[2].origin().y) / 2.0, 2);  // 0.75
}

TEST_F(Windows, AResizeRebuildsTheChartForTheNewSizeAndTheWindowStaysAtLeast200) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  cellar();
  auto shrink = [](WGRAFIK* chart) {
    chart->subWindow()->showNormal();
    chart->subWindow()->resize(320, 260);
  };
  PIECHART* pie = open<PIECHART>(16951, "GFLASCHENPROLAND");
  ASSERT_NE(pie, nullptr);
  const int radius = pie->RADIUS();
  shrink(pie);
  EXPECT_LT(pie->RADIUS(), radius);
  EXPECT_EQ(pie->ZENTRUM().x, (pie->legend()->origin().x + 1) / 2);
  pie->subWindow()->resize(120, 90);
  EXPECT_EQ(pie->subWindow()->size(), QSize(200, 200));

  auto* bars = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(bars, nullptr);
  const int width = bars->ABAR()[0][0].size().width;
  shrink(bars);
  EXPECT_LT(bars->ABAR()[0][0].size().width, width);

  auto* lines = open<XYCHART>(16957, "GVERBRAUCH");
  ASSERT_NE(lines, nullptr);
  const int step = lines->APOINT()[1][0].x - lines->APOINT()[0][0].x;
  shrink(lines);
  EXPECT_LT(lines->APOINT()[1][0].x - lines->APOINT()[0][0].x, step);
  EXPECT_EQ(lines->koordinaten()->XACHSE()->end().x, lines->legend()->origin().x - 10);
}

TEST_F(Windows, PercentAndValueViewsSwitchLabelsAndCheckMarks) {
  cellar();
  PIECHART* pie = open<PIECHART>(16951, "GFLASCHENPROLAND");
  ASSERT_NE(pie, nullptr);
  GRAFIKMENU* menu = pie->chartMenu();
  auto labels = [&] {
    QStringList out;
    for (const auto& t : pie->ALABEL()) out << t.CTEXT();
    return out;
  };
  EXPECT_TRUE(menu->isItemEnabled(19232));
  EXPECT_TRUE(menu->toolBar()->buttonByMenuItem(19233)->isEnabled());
  EXPECT_EQ(labels(), (QStringList{"42", "20", "10"}));
  // The value view again right after opening changes nothing, checks nothing.
  w->dispatchCommand(19233, "WERTE");
  EXPECT_FALSE(menu->isItemChecked(19233));
  EXPECT_FALSE(menu->isItemChecked(19232));
  w->dispatchCommand(19232, "PROZENT");
  EXPECT_EQ(pie->LABEL(), PIELABELPERCENT);
  EXPECT_EQ(labels(), (QStringList{"58%", "28%", "14%"}));
  EXPECT_TRUE(menu->isItemChecked(19232));
  EXPECT_FALSE(menu->isItemChecked(19233));
  w->dispatchCommand(19233, "WERTE");
  EXPECT_EQ(labels(), (QStringList{"42", "20", "10"}));
  EXPECT_TRUE(menu->isItemChecked(19233));
  EXPECT_FALSE(menu->isItemChecked(19232));
  // The other charts keep both views disabled, in menu and toolbar.
  auto* bars = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(bars, nullptr);
  for (int id : {19232, 19233}) {
    EXPECT_FALSE(bars->chartMenu()->isItemEnabled(id));
    EXPECT_FALSE(bars->chartMenu()->toolBar()->buttonByMenuItem(id)->isEnabled());
  }
  EXPECT_EQ(bars->chartMenu()->dump(),
            (QStringList{"19229 ENDWINDOW Ende", "19230 PRINT Drucken", "19231 > Extras",
                         "  19232 PROZENT Anzeige in Prozent [aus]", "  19233 WERTE Anzeigen der Werte [aus]"}));
  // "Ende" closes the active chart.
  w->dispatchCommand(19229, "ENDWINDOW");
  EXPECT_TRUE(bars->isClosed());
}

TEST_F(Windows, HoverTipsFollowTheMouseAndTheQuietTicks) {
  cellar();
  PIECHART* pie = open<PIECHART>(16951, "GFLASCHENPROLAND");
  ASSERT_NE(pie, nullptr);
  const rt::POINT onFrance = midPoint(*pie, pie->layout().segments[0]);
  move(pie, onFrance);
  EXPECT_TRUE(pie->fingerPointer());  // at once
  EXPECT_EQ(pie->cursor().shape(), Qt::BitmapCursor);
  pie->TIMER();  // the move was a message: no tip yet
  EXPECT_FALSE(pie->bubbleShown());
  pie->TIMER();  // a quiet tick
  EXPECT_TRUE(pie->bubbleShown());
  EXPECT_TRUE(pie->bubble()->VISIBLE());
  EXPECT_EQ(pie->GETMESSAGE(), "Frankreich\r\n42");
  EXPECT_EQ(pie->bubble()->line(1).trimmed(), "Frankreich");
  EXPECT_EQ(pie->bubble()->line(2).trimmed(), "42");
  // One pixel further: the tip goes.
  move(pie, {onFrance.x + 1, onFrance.y});
  EXPECT_FALSE(pie->bubbleShown());
  EXPECT_FALSE(pie->bubble()->VISIBLE());
  pie->TIMER();
  pie->TIMER();
  EXPECT_TRUE(pie->bubbleShown());
  // With the right button held it stays while the mouse moves.
  move(pie, {onFrance.x + 3, onFrance.y + 2}, Qt::RightButton);
  EXPECT_TRUE(pie->bubbleShown());
  // Off the pie: the arrow again.
  move(pie, {2, 2});
  EXPECT_FALSE(pie->fingerPointer());
  EXPECT_EQ(pie->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(pie->bubbleShown());
  pie->TIMER();
  pie->TIMER();
  EXPECT_FALSE(pie->bubbleShown());
}

namespace {
// A chart whose every point is an element with an empty tip text.
class SilentChart : public WGRAFIK {
 public:
  using WGRAFIK::WGRAFIK;
  bool TIPTREFFER(int, int) override {
    setTipText({});
    return true;
  }
};
}  // namespace

TEST_F(Windows, AnElementWithAnEmptyTipTextShowsTheFingerButNoTip) {
  auto* chart = new SilentChart(w.get());
  chart->SHOW();
  move(chart, {50, 50});
  EXPECT_TRUE(chart->fingerPointer());
  chart->TIMER();
  chart->TIMER();
  EXPECT_FALSE(chart->bubbleShown());
  EXPECT_FALSE(chart->bubble()->VISIBLE());
}

TEST_F(Windows, TipTextsOfBarsAndPointsNameSeriesMarkerAndValue) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  cellar();
  auto* bars = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(bars, nullptr);
  bars->grab();
  // Wine 1 of 2018 (Rotwein, 30 bottles) in the column of 18.
  const auto& segment = bars->ABAR()[12][0];
  move(bars, {segment.origin().x + 2, segment.origin().y + 2});
  EXPECT_TRUE(bars->fingerPointer());
  EXPECT_EQ(bars->GETMESSAGE(), "Rotwein\r\n18\r\n30");
  auto* lines = open<XYCHART>(16957, "GVERBRAUCH");
  ASSERT_NE(lines, nullptr);
  lines->grab();
  move(lines, lines->APOINT()[1][1]);  // December 2024, Weisswein
  EXPECT_EQ(lines->GETMESSAGE(), "Weisswein\r\n12.24\r\n7.50");
}
