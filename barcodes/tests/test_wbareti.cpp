// The label sheet window through the main window's opener.
#include "barcodes/ean13.h"
#include "barcodes/tests/barcodes_fixture.h"
#include "barcodes/wbareti.h"
#include "print/printer.h"

#include <QListWidget>
#include <QMdiSubWindow>
#include <QSlider>

#include <sys/resource.h>

#include <algorithm>

namespace {

class LabelWindow : public BarcodeCellar {
 protected:
  void SetUp() override {
    BarcodeCellar::SetUp();
    addReference("HERSTELL", "H_ID", "NAME", 1, "Gut Hof");
    addReference("AUSZEICH", "A_ID", "BEZEICHNUN", 1, QString::fromUtf8("Spätlese"));
    addReference("WEINTYP", "WT_ID", "BEZEICHNUN", 1, "Weisswein");
    addReference("FLASCHEN", "FT_ID", "BEZEICHNUN", 1, "0.75 l");
    addReference("FLASCHEN", "FT_ID", "BEZEICHNUN", 2, "Magnum");
    addWine(1, "Riesling", 1, 1, 1);
    addWine(2, "auslese Cuvee");  // lower case: after every upper-case text
    addWine(3, "Blauburgunder", 1);
    addWine(4, "");  // no name: not listed
    addStock(1, 2004, 1, 6);
    addStock(1, 2004, 2, 0);  // no bottles
    addStock(1, 2005, 1, 3);  // no code
    addStock(2, 1999, 2, 1);
    addStock(3, 2010, 1, 12);
    addStock(4, 2001, 1, 2);
    addCode(1, 2004, 1, "4006381333931");
    addCode(1, 2004, 2, "2000000000015");
    addCode(2, 1999, 2, "5901234123457");
    addCode(3, 2010, 1, "2000000000022");
    addCode(4, 2001, 1, "2000000000039");
  }
  WBARETI* open() {
    main().dispatchCommand(16897, "WBARETI");
    return qobject_cast<WBARETI*>(w->IFCHILDWINDOW("_WBARETI"));
  }
  static QListWidget* list(WBARETI* window) { return child<QListWidget>(window, "W_ID"); }
  static QStringList texts(WBARETI* window) {
    QStringList out;
    for (int i = 0; i < list(window)->count(); ++i) out << list(window)->item(i)->text();
    return out;
  }
  // The copies dialog answers `count` with "OK", or closes without it.
  void answerCopies(int count, bool ok = true, int* asked = nullptr, QString* preset = nullptr) {
    scripts.script("WBARETIANZAHL", [=](ZIMODLGWINDOW& d) {
      if (asked) ++*asked;
      auto* edit = d.findChild<QLineEdit*>("ANZAHL");
      if (preset) *preset = edit->text();
      edit->setText(QString::number(count));
      if (ok)
        d.runCommand("PB_OK");
      else
        d.ENDDIALOG(count);
    });
  }
  // A user's click on a list entry.
  static void clickEntry(WBARETI* window, int row) {
    QListWidget* l = list(window);
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
  }
};

TEST_F(LabelWindow, FirstOpeningListsTheCodedPositionsInTextOrder) {
  WBARETI* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ROWS(), "  8");
  EXPECT_EQ(window->COLUMNS(), "  3");
  EXPECT_EQ(window->LINKERRAND(), "  0");
  EXPECT_EQ(window->OBERERRAND(), "  0");
  EXPECT_EQ(child<QSlider>(window, "BARCODESIZE")->value(), 2);
  EXPECT_EQ(window->barcodePoints(), 32);
  EXPECT_EQ(window->picker()->NREIHEN(), 8u);
  EXPECT_EQ(window->picker()->NSPALTEN(), 3u);
  EXPECT_EQ(texts(window), (QStringList{"Blauburgunder - Gut Hof -  -  - 2010 - 0.75 l\t0",
                                        QString::fromUtf8("Riesling - Gut Hof - Spätlese - Weisswein - 2004 - 0.75 l\t0"),
                                        "auslese Cuvee -  -  -  - 1999 - Magnum\t0"}));
  EXPECT_EQ(window->entries()[1].key, "00001200401");
  EXPECT_EQ(list(window)->currentRow(), -1);
  // The tab stop in dialog units as the form's controls take them; the
  // counts stand in a column of their own, right of every wine's text.
  ZIMOSLISTBOX* entries = child<ZIMOSLISTBOX>(window, "W_ID");
  EXPECT_EQ(entries->tabStopPixels(), dluToPixels(QRect(0, 0, 320, 0), entries->font()).width());
  EXPECT_GE(entries->tabColumnPixels(), entries->tabStopPixels());
  for (const QString& text : texts(window))
    EXPECT_LT(entries->fontMetrics().horizontalAdvance(text.section('\t', 0, 0)), entries->tabColumnPixels()) << text.toStdString();
  grabTo(window, "wbareti");
}

TEST_F(LabelWindow, CountsStayWithTheirWines) {
  WBARETI* window = open();
  int asked = 0;
  QString preset;
  scripts.script("WBARETIANZAHL", [&](ZIMODLGWINDOW& d) {
    ++asked;
    preset = d.findChild<QLineEdit*>("ANZAHL")->text();
    grabTo(&d, "wbaretianzahl");
    d.findChild<QLineEdit*>("ANZAHL")->setText("2");
    d.runCommand("PB_OK");
  });
  clickEntry(window, 1);  // Riesling
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(preset, "1");
  EXPECT_EQ(window->count("00001200401"), 2);
  answerCopies(3, true, &asked, &preset);
  clickEntry(window, 2);  // auslese
  EXPECT_EQ(window->GETETIKETTEN(), (QStringList{"00001200401", "00002199902"}));
  // A click on the chosen entry asks again, preset with its count; closed
  // without "OK" the count stays.
  answerCopies(9, false, &asked, &preset);
  clickEntry(window, 2);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(preset, "3");
  EXPECT_EQ(window->count("00002199902"), 3);

  // A new position sorting first: every count stays with its wine.
  addWine(5, "Aligote");
  addStock(5, 2020, 1, 1);
  addCode(5, 2020, 1, "2000000000046");
  heard.clear();
  w->BROADCASTMESSAGE(listener, "WEINSTAM");
  EXPECT_EQ(texts(window).size(), 4);
  EXPECT_TRUE(texts(window)[0].startsWith("Aligote"));
  EXPECT_TRUE(texts(window)[0].endsWith("\t0"));
  EXPECT_TRUE(texts(window)[2].startsWith("Riesling") && texts(window)[2].endsWith("\t2"));
  EXPECT_TRUE(texts(window)[3].startsWith("auslese") && texts(window)[3].endsWith("\t3"));
  EXPECT_EQ(window->W_ID(), "00002199902");  // still chosen
  EXPECT_EQ(window->GETETIKETTEN(), (QStringList{"00001200401", "00002199902"}));
  const std::vector<LabelRow> rows = window->GETDATA(window->GETETIKETTEN());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].lines, (QStringList{"Riesling", "2004 - Gut Hof", EAN13("4006381333931").GETPRINTCODE()}));
  EXPECT_EQ(rows[1].key, "00001200401");
  EXPECT_EQ(rows[2].lines, (QStringList{"auslese Cuvee", "1999 - ", EAN13("5901234123457").GETPRINTCODE()}));
  EXPECT_EQ(rows[4].key, "00002199902");

  // Other table symbols leave the list alone; "Für alle" sets every count to 1.
  addWine(6, "Aaa");
  addStock(6, 2020, 1, 1);
  addCode(6, 2020, 1, "2000000000053");
  window->RECEIVEBROADCASTMESSAGE("KAUF");
  EXPECT_EQ(texts(window).size(), 4);
  click(window, "PB_ALL");
  // The list is filled anew after the counts: the new position shows 0.
  EXPECT_EQ(texts(window).size(), 5);
  EXPECT_TRUE(texts(window)[0].startsWith("Aaa") && texts(window)[0].endsWith("\t0"));
  for (const QString& t : texts(window).mid(1)) EXPECT_TRUE(t.endsWith("\t1")) << t.toStdString();
  EXPECT_EQ(asked, 3);  // no refill asked anything
}

TEST_F(LabelWindow, ANewCodeOrProducerNameElsewhereRefillsTheList) {
  // The list holds the positions that have a code, with their producer.
  WBARETI* window = open();
  const int before = int(texts(window).size());
  addWine(7, "Aab", 90);  // a producer not stored yet
  addStock(7, 2020, 1, 4);
  window->RECEIVEBROADCASTMESSAGE("LAGER");
  EXPECT_EQ(int(texts(window).size()), before);  // no code yet
  addCode(7, 2020, 1, "2000000000060");
  window->RECEIVEBROADCASTMESSAGE("EAN");
  ASSERT_EQ(int(texts(window).size()), before + 1);
  EXPECT_TRUE(texts(window)[0].startsWith("Aab -  - ")) << texts(window)[0].toStdString();
  addReference("HERSTELL", "H_ID", "NAME", 90, "Gut Neu");
  window->RECEIVEBROADCASTMESSAGE("HERSTELL");
  EXPECT_TRUE(texts(window)[0].startsWith("Aab - Gut Neu - ")) << texts(window)[0].toStdString();
}

TEST_F(LabelWindow, ActivateChoosesThePositionAndAsks) {
  WBARETI* window = open();
  int asked = 0;
  QString preset;
  answerCopies(5, true, &asked, &preset);
  window->ACTIVATEW_ID("00003201001");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(preset, "1");
  EXPECT_EQ(window->count("00003201001"), 5);
  EXPECT_EQ(window->W_ID(), "00003201001");
  window->ACTIVATEW_ID("00003201001");
  EXPECT_EQ(preset, "1");  // preset 1 whatever the count
  for (const char* key : {"00001200402", "00001200501", "00004200101", "99999999999"}) {
    window->ACTIVATEW_ID(key);  // no stock, no code, no name, nothing
    EXPECT_EQ(asked, 2) << key;
  }
  // A position coded after the list was filled is found.
  addCode(1, 2005, 1, "2000000000046");
  window->ACTIVATEW_ID("00001200501");
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(window->count("00001200501"), 5);
}

TEST_F(LabelWindow, LayoutEditsTakeDigitsAndAreStoredAsDwords) {
  WBARETI* window = open();
  auto* rows = child<QLineEdit>(window, "ROWS");
  rows->clear();
  QTest::keyClicks(rows, "-5a");
  EXPECT_EQ(rows->text(), "5");
  QTest::keyClicks(rows, "1234");
  EXPECT_EQ(rows->text(), "512");  // three characters
  click(window, "PB_NEWPAINT");
  EXPECT_EQ(window->picker()->NREIHEN(), window->picker()->NHOEHEALT());  // at most a pixel a label
  rows->setText("0");
  window->COLUMNS("2");
  click(window, "PB_NEWPAINT");  // 0 rows: the picker as it was
  EXPECT_EQ(window->picker()->NREIHEN(), window->picker()->NHOEHEALT());
  EXPECT_EQ(window->picker()->NSPALTEN(), 3u);
  rows->setText("4");
  window->LINKERRAND("7");
  window->OBERERRAND("13");
  child<QSlider>(window, "BARCODESIZE")->setValue(3);
  // Closed by its title bar, the window stores the layout.
  qobject_cast<QMdiSubWindow*>(window->frameWidget())->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->IFCHILDWINDOW("_WBARETI"), nullptr);
  QFile file(store.path() + "/HKEY_CURRENT_USER.reg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString reg = QString::fromLatin1(file.readAll());
  for (const char* line : {"\"BarLabelRow\"=dword:00000004", "\"BarLabelColumn\"=dword:00000002",
                           "\"BarLabelLeftBorder\"=dword:00000007", "\"BarLabelTopBorder\"=dword:0000000d",
                           "\"BarLabelSize\"=dword:00000003"})
    EXPECT_TRUE(reg.contains(QString::fromLatin1(line), Qt::CaseInsensitive)) << line;

  // Opened again: the stored layout; stored values out of range are taken
  // at the picker's limits.
  WBARETI* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ROWS(), "  4");
  EXPECT_EQ(again->COLUMNS(), "  2");
  EXPECT_EQ(again->LINKERRAND(), "  7");
  EXPECT_EQ(again->barcodePoints(), 40);
  EXPECT_EQ(again->picker()->NREIHEN(), 4u);
  click(again, "PB_CANCEL");
  shellRegWriteDword(product(), "BarLabelRow", 100000);
  shellRegWriteDword(product(), "BarLabelSize", 7);
  WBARETI* third = open();
  EXPECT_EQ(third->picker()->NREIHEN(), third->picker()->NHOEHEALT());
  EXPECT_EQ(third->barcodePoints(), 40);
}

TEST_F(LabelWindow, PrintWithoutCountsOnlyWarns) {
  WBARETI* window = open();
  rt::setDefaultSurfaceFactory([]() -> std::shared_ptr<rt::PrintSurface> {
    static std::shared_ptr<rt::RecordingSurface> s;
    s = std::make_shared<rt::RecordingSurface>(rt::a4Sheet());
    return s;
  });
  click(window, "PB_PRINT");
  rt::setDefaultSurfaceFactory(nullptr);
  EXPECT_EQ(boxes.texts(), QStringList{"Bitte markieren Sie mindestens einen gelagerten Wein !"});
}

// The surfaces the label window printed on (a recording one per printer
// made), while a test lets it.
std::vector<std::shared_ptr<rt::RecordingSurface>>& printed() {
  static std::vector<std::shared_ptr<rt::RecordingSurface>> surfaces;
  return surfaces;
}
std::shared_ptr<rt::PrintSurface> recordPrinted() {
  printed().push_back(std::make_shared<rt::RecordingSurface>(rt::a4Sheet()));
  return printed().back();
}
int jobsPrinted() {
  int jobs = 0;
  for (const auto& s : printed()) jobs += s->jobs;
  return jobs;
}

// The whole number the copies dialog takes, up to what one run may print;
// above it a German message keeps the dialog open and the count as it was.
// Under an address-space limit of the process as it stands plus 512 MB: a
// count that once built every label row in memory (99,999,999 of them, many
// GB) is refused, and the largest run prints one sheet at a time.
TEST_F(LabelWindow, CountsAreBoundedAndMemoryStaysFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#else
  WBARETI* window = open();
  ASSERT_NE(window, nullptr);
  rt::setDefaultSurfaceFactory(recordPrinted);
  printed().clear();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  QFile status("/proc/self/status");
  ASSERT_TRUE(status.open(QIODevice::ReadOnly));
  const QString vm = QString::fromLatin1(status.readAll()).section("VmSize:", 1).section("kB", 0, 0).trimmed();
  const rlim_t limit = rlim_t(vm.toLongLong() + 512 * 1024) * 1024;
  ASSERT_GT(vm.toLongLong(), 0);
  rlimit capped = before;
  capped.rlim_cur = before.rlim_max == RLIM_INFINITY ? limit : std::min(limit, before.rlim_max);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);

  const struct {
    const char* typed;
    int count;  // -1: refused, the count stays
  } cases[] = {{"99999999", -1}, {"4294967297", -1}, {"10000", -1}, {"9999", 9999}, {"", 0}, {"0007", 7}, {"9999", 9999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const int was = window->count("00003201001");
    boxes.clear();
    scripts.script("WBARETIANZAHL", [&](ZIMODLGWINDOW& d) {
      d.findChild<QLineEdit*>("ANZAHL")->setText(QString::fromLatin1(c.typed));
      d.runCommand("PB_OK");
      EXPECT_EQ(d.isVisible(), c.count < 0);  // refused: the dialog stays open
    });
    window->ACTIVATEW_ID("00003201001");  // Blauburgunder
    if (c.count < 0) {
      EXPECT_EQ(boxes.texts(), QStringList{"Bitte geben Sie eine Anzahl von 0 bis 9999 ein."});
      EXPECT_EQ(window->count("00003201001"), was);
      // Nothing was counted: "Drucken" starts no job.
      click(window, "PB_PRINT");
      EXPECT_EQ(jobsPrinted(), 0);
    } else {
      EXPECT_TRUE(boxes.shown.empty());
      EXPECT_EQ(window->count("00003201001"), c.count);
    }
  }
  // The largest run: 9999 labels on 417 sheets of 24, one job.
  boxes.clear();
  click(window, "PB_PRINT");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('\n').toStdString();
  ASSERT_EQ(jobsPrinted(), 1);
  EXPECT_EQ(printed().back()->pages(), 417);
  EXPECT_EQ(printed().back()->findText(EAN13("2000000000022").GETPRINTCODE())->page, 1);
  // One label more in the run: a German message and no job.
  answerCopies(1);
  window->ACTIVATEW_ID("00001200401");
  click(window, "PB_PRINT");
  EXPECT_EQ(boxes.texts(), QStringList{"Es können höchstens 9999 Etiketten auf einmal gedruckt werden; gewählt sind "
                                       "10000.\nBitte verringern Sie die Anzahl."});
  EXPECT_EQ(jobsPrinted(), 1);

  ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
  rt::setDefaultSurfaceFactory(nullptr);
  printed().clear();
#endif
}

}  // namespace
