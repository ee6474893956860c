// The tip of the day on a fixture TIPS: which tip shows, what its close
// stores, its two sizes and the upright turn, the picture warnings, the
// printout, and the start-up tip window's own close.
#include "framework/dlgbmp.h"
#include "options/layouts.h"
#include "options/wtips.h"
#include "options_fixture.h"
#include "print/printer.h"
#include "runtime/gui/printsurface.h"
#include "runtime/gui/toolbar.h"
#include "shell/services/helpers.h"

#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

class TipWindow : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    startProgram();
  }
  // Tips 1, 2, 3 and 5 (the rows out of order), tip 4 missing.
  void fourTips() {
    makeTable(gen::TIPS_DEF(), {{{"TIP_ID", rt::Value(3)}, {"TITEL", rt::Value("Drei")}, {"TIP", rt::Value("Text drei")}},
                                {{"TIP_ID", rt::Value(1)}, {"TITEL", rt::Value("Eins")}, {"GRAFIKFILE", rt::Value("quer.bmp")},
                                 {"TIP", rt::Value("Text eins")}},
                                {{"TIP_ID", rt::Value(5)}, {"TITEL", rt::Value("Fünf")}, {"GRAFIKFILE", rt::Value("fehlt.bmp")},
                                 {"TIP", rt::Value("Text fünf")}},
                                {{"TIP_ID", rt::Value(2)}, {"TITEL", rt::Value("Zwei")}, {"GRAFIKFILE", rt::Value("HOCH.BMP  ")},
                                 {"TIP", rt::Value("Text zwei")}}});
    QImage landscape(200, 100, QImage::Format_RGB32), upright(100, 200, QImage::Format_RGB32);
    landscape.fill(QColor(120, 20, 40));
    upright.fill(QColor(200, 180, 60));
    landscape.save(w->GRAFIKPFAD() + "quer.bmp", "BMP");
    upright.save(w->GRAFIKPFAD() + "hoch.bmp", "BMP");
  }
  WTIPS* tipWindow() { return dynamic_cast<WTIPS*>(w->IFCHILDWINDOW("_WTIPS")); }
  static QString title(WTIPS* t) { return t->TITEL().toString().trimmed(); }
};

TEST_F(TipWindow, TheStartUpShowsTheTipAfterTheLastOneAndTheMenuTheFirst) {
  fourTips();
  struct Case {
    std::optional<quint32> last;
    QString shown;
  } cases[] = {{std::nullopt, "Zwei"}, {1, "Zwei"}, {2, "Drei"}, {3, "Eins"}, {5, "Eins"}};
  for (const Case& c : cases) {
    w->TIPSSETZEN(true, c.last);
    if (!c.last) shellRegRemoveValue(product(), "LASTTIP");
    w->SHOWTIP();
    WTIPS* t = tipWindow();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(w->tipWindow(), t);
    EXPECT_EQ(title(t), c.shown) << (c.last ? int(*c.last) : -1);
    EXPECT_FALSE(t->TIPSAKTIV());  // tips at start-up are on
    t->ENDWINDOW();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->tipWindow(), nullptr);
  }
  // From the menu: the first tip; a second command brings that window back.
  w->TIPSSETZEN(false);
  w->dispatchCommand(16940, "WTIPS");
  WTIPS* t = tipWindow();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(title(t), "Eins");
  EXPECT_TRUE(t->TIPSAKTIV());  // tips at start-up are off
  EXPECT_EQ(t->CAPTION(), "Tipps");
  EXPECT_FALSE(t->menu()->hasItem(16971));
  EXPECT_FALSE(t->menu()->hasItem(16972));
  EXPECT_TRUE(t->menu()->hasItem(16932));
  w->dispatchCommand(16932, "SKIPNEXT");  // the menu's record command
  EXPECT_EQ(title(t), "Zwei");
  w->dispatchCommand(16940, "WTIPS");
  EXPECT_EQ(tipWindow(), t);
  EXPECT_EQ(title(t), "Zwei");
  // The close stores the tip on screen and the box.
  t->TIPSAKTIV(false);
  t->ENDWINDOW();
  EXPECT_EQ(shellRegReadString(product(), "TIPS"), "T");
  EXPECT_EQ(shellRegReadDword(product(), "LASTTIP"), 2u);
  EXPECT_TRUE(w->TIPSAKTIV());
  w->dispatchCommand(16940, "WTIPS");
  tipWindow()->SKIPNEXT();
  tipWindow()->SKIPNEXT();
  tipWindow()->TIPSAKTIV(true);
  tipWindow()->ENDWINDOW();
  EXPECT_EQ(shellRegReadString(product(), "TIPS"), "F");
  EXPECT_EQ(shellRegReadDword(product(), "LASTTIP"), 3u);
  EXPECT_FALSE(w->TIPSAKTIV());
  // The close's commit meets the closed table and says nothing.
  EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
}

// The tips ship with the program: nothing the window offers writes them.
TEST_F(TipWindow, TheToolbarMovesPrintsAndClosesAndLeavesTheTableAsItWas) {
  fourTips();
  const QString dir = w->DBSERVERPFAD();
  const auto bytes = [&] {
    QStringList out;
    for (const char* file : {"TIPS.DBF", "TIPS.FPT", "TIPS.CDX"}) {
      QFile f(resolveCI(dir, QString::fromLatin1(file)));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
      out << QString::fromLatin1(f.readAll().toHex());
    }
    return out;
  };
  const QStringList before = bytes();
  rt::ScopedSurfaceHook surfaces([](const rt::PRINTINGDEVICE& d) { return rt::recordingSurfaceFor(d); });
  w->SHOW();
  w->shellMenu()->itemAction(16940)->trigger();  // Tipps und Tricks
  QPointer<WTIPS> t = tipWindow();
  ASSERT_TRUE(t);
  rt::TOOLBAR* bar = t->menu()->toolBar();
  ASSERT_TRUE(bar);
  ASSERT_EQ(w->currentMenu(), t->menu());
  // Close, the four moves and print: no new, delete, save or help.
  QList<int> items;
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) items << a->property("menuItemId").toInt();
  EXPECT_EQ(items, (QList<int>{16878, 16930, 16931, 16932, 16933, 16880}));
  QStringList titles;
  for (int item : {16933, 16931, 16930, 16932, 16880, 16878}) {
    SCOPED_TRACE(item);
    QWidget* button = bar->widgetForAction(bar->buttonByMenuItem(item));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (item != 16878) titles << title(t);
    EXPECT_EQ(bytes(), before);
  }
  EXPECT_EQ(titles, QStringList({"Fünf", "Drei", "Eins", "Zwei", "Zwei"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t);  // the close button closed it
  EXPECT_EQ(shellRegReadDword(product(), "LASTTIP"), 2u);
  EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
  EXPECT_EQ(bytes(), before);
}

TEST_F(TipWindow, AnEmptyTableStoresTipNumberZero) {
  makeTable(gen::TIPS_DEF());
  w->TIPSSETZEN(true, 7);
  w->SHOWTIP();
  ASSERT_NE(tipWindow(), nullptr);
  EXPECT_EQ(title(tipWindow()), "");
  tipWindow()->ENDWINDOW();
  EXPECT_EQ(shellRegReadDword(product(), "LASTTIP"), 0u);
  EXPECT_EQ(shellRegReadString(product(), "TIPS"), "T");
}

TEST_F(TipWindow, ThePictureWidensTheWindowAndTurnsItsControlToThePicture) {
  fourTips();
  w->SHOW();
  w->dispatchCommand(16940, "WTIPS");
  WTIPS* t = tipWindow();
  ASSERT_NE(t, nullptr);
  const QSize box = dluToPixels(QRect(0, 0, 176, 137), dialogFont()).size();
  const rt::DIMENSION base = WTIPS::baseSize();
  const int gap = WTIPS::pictureGap();
  // Tip 1: a landscape picture in the landscape control.
  EXPECT_TRUE(t->pictureControl()->isVisibleTo(t));
  EXPECT_EQ(t->SIZE(), (rt::DIMENSION{base.width + gap + box.width(), base.height}));
  saveScreenshot(t->subWindow(), "tipps");
  // Tip 2: the upright picture turns the control before the window is widened.
  t->SKIPNEXT();
  EXPECT_EQ(t->SIZE(), (rt::DIMENSION{base.width + gap + box.height(), base.height}));
  EXPECT_LE(t->pictureControl()->width(), box.width());
  // Tip 3: no picture.
  t->SKIPNEXT();
  EXPECT_EQ(t->SIZE(), base);
  EXPECT_FALSE(t->pictureControl()->isVisibleTo(t));
  t->SHOWBMP();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().text, QString::fromUtf8("Für diesen Tip ist kein Grafikfile definiert !"));
  // Tip 5: its picture is missing.
  t->SKIPNEXT();
  EXPECT_EQ(t->SIZE(), base);
  t->SHOWBMP();
  EXPECT_EQ(boxes.shown.back().text, "Das File : " + w->GRAFIKPFAD() + "fehlt.bmp existiert nicht !");
  EXPECT_TRUE(t->findChildren<DLGBMP*>().isEmpty());
  // Back on tip 1 a click shows the picture enlarged.
  t->GOTOP();
  t->ZIMOIMAGEWINDOWCONTROLCLICKED(103);
  const QList<DLGBMP*> shown = t->findChildren<DLGBMP*>();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->windowTitle(), "Bild zu Tip");
  EXPECT_EQ(shown[0]->FILE(), w->GRAFIKPFAD() + "quer.bmp");
}

TEST_F(TipWindow, ThePrintoutListsTheTipsInNumberOrderWithoutTheDeletedOnes) {
  fourTips();
  {
    rt::DBSERVER server(w->DBSERVERPFAD() + "TIPS.DBF");
    ASSERT_TRUE(server.GOTO(3));  // tip 5
    ASSERT_TRUE(server.DELETE());
    server.CLOSE();
  }
  QTemporaryDir out;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out.filePath("tips.pdf"));
  rt::ScopedSurfaceHook hook(std::make_shared<rt::QPrinterSurface>(&printer));
  w->dispatchCommand(16940, "WTIPS");
  ASSERT_NE(tipWindow(), nullptr);
  tipWindow()->PRINT();
  QProcess p;
  p.start("pdftotext", {"-layout", out.filePath("tips.pdf"), "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  QStringList order;
  for (const char* word : {"Eins", "Text eins", "Zwei", "Text zwei", "Drei", "Text drei"}) {
    const int at = text.indexOf(QString::fromUtf8(word));
    EXPECT_GE(at, 0) << word;
    order << QString::number(at).rightJustified(8, '0');
  }
  QStringList sorted = order;
  sorted.sort();
  EXPECT_EQ(order, sorted) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("Fünf")));
  EXPECT_TRUE(text.contains("Tips"));
  EXPECT_TRUE(text.contains("Kellaris 5.30"));
  // The window's own table stays where it was.
  EXPECT_EQ(title(tipWindow()), "Eins");
}

TEST_F(TipWindow, ClosingTheStartUpTipWindowLeavesNothingBehind) {
  fourTips();
  w->TIPSSETZEN(true);
  w->SHOWTIP();
  QPointer<QObject> t = w->tipWindow();
  ASSERT_TRUE(t);
  // Its own close makes the main window forget it; it goes after the close.
  dynamic_cast<WTIPS*>(t.data())->subWindow()->close();
  EXPECT_EQ(w->tipWindow(), nullptr);
  EXPECT_EQ(w->IFCHILDWINDOW("_WTIPS"), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t);
  // A second start-up tip after the first was closed.
  w->SHOWTIP();
  EXPECT_NE(w->tipWindow(), nullptr);
  w->TIP2TOP();
}

}  // namespace
