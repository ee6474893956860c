// Every command of the main menu and the toolbar through the real main
// window: for each window a command opens, its record commands, a broadcast
// of every table symbol and its close; at the end nothing is left open and no
// box said anything a user would take for a fault.
#include "sweep_fixture.h"

#include "runtime/gui/toolbar.h"
#include "shell/services/journal.h"

#include <QUrl>

namespace {

using rt::Value;

struct Command {
  int id;
  QString symbol;
  QAction* action;  // the menu item or the toolbar button a user chooses
};

// The items of the main menu that a user can choose now, then the toolbar's
// buttons, as the menu and the toolbar list them ("id symbol text").
QList<Command> commandsOf(const rt::MENU& m) {
  QList<Command> out;
  for (QString line : m.dump()) {
    line = line.trimmed();
    if (line.startsWith(QString::fromUtf8("—")) || line.contains(" > ") || line.endsWith("[aus]")) continue;
    const QStringList parts = line.split(' ');
    if (parts.size() >= 2 && parts[0].toInt() > 0) out.append({parts[0].toInt(), parts[1], m.itemAction(parts[0].toInt())});
  }
  if (m.toolBar())
    for (const QString& line : m.toolBar()->dump()) {
      const QStringList parts = line.split(' ');
      if (parts.size() >= 3 && parts[1].toInt() > 0)
        out.append({parts[1].toInt(), parts[2], m.toolBar()->buttonByMenuItem(parts[1].toInt())});
    }
  return out;
}

QStringList tableSymbols() {
  QStringList out;
  for (const QString& f : STARTWINDOW::tableFileList())
    if (f.endsWith(".DBF")) out << f.chopped(4);
  return out;
}

QList<QWidget*> visibleTopLevels() {
  QList<QWidget*> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible()) out << t;
  return out;
}

const char* iconName(rt::MsgIcon icon) {
  switch (icon) {
    case rt::MsgIcon::Error: return "Fehler";
    case rt::MsgIcon::Warning: return "Warnung";
    case rt::MsgIcon::Question: return "Frage";
    case rt::MsgIcon::Information: return "Info";
    default: return "-";
  }
}

class MenuSweep : public SweepFixture {
 protected:
  // What one pass saw: per command the windows it opened and the boxes shown.
  QStringList log;
  QStringList errorBoxes;
  QStringList silent;  // commands that did nothing a user could see

  int rebuilds = 0;  // rebuild dialogs shown

  void SetUp() override {
    SweepFixture::SetUp();
    qputenv("KELL_JOURNAL_DIR", journalDir.path().toUtf8());
    journal::resetForTests();
    setRebuildHold([this](RebuildDialog&) { ++rebuilds; });
  }
  void TearDown() override {
    SweepFixture::TearDown();
    qunsetenv("KELL_JOURNAL_DIR");
  }
  QTemporaryDir journalDir;

  void noteBoxes(size_t from, const QString& when) {
    for (size_t i = from; i < boxes.shown.size(); ++i) {
      const auto& b = boxes.shown[i];
      log << QString("   %1 [%2] %3: %4").arg(when, iconName(b.icon), b.caption, QString(b.text).replace('\n', ' '));
      // The PDF writer reports its problems in boxes without an icon.
      if (b.icon == rt::MsgIcon::Error || b.caption == "PDF Error") errorBoxes << b.caption + ": " + b.text;
    }
  }

  // The window a command opened, in front: record moves, every table's
  // broadcast, then "Fenster Schliessen".
  void exercise(rt::CHILDAPPWINDOW* window) {
    // The close deletes the window; what is left of it is asked through a guard.
    QPointer<rt::CHILDAPPWINDOW> child(window);
    const QString name = STANDARDSHELLWINDOW::nameSymOf(window);
    const size_t from = boxes.shown.size();
    for (const char* move : {"GOTOP", "SKIPNEXT", "SKIPPREVIOUS", "GOBOTTOM", "SKIPNEXT", "GOTOP"}) {
      w->dispatchCommand(0, move);
      settle();
    }
    for (const QString& t : tableSymbols()) w->BROADCASTMESSAGE(nullptr, t);
    settle();
    w->dispatchCommand(0, "ENDWINDOW");
    settle();
    noteBoxes(from, "beim Blättern/Schliessen");
    if (child && !child->isClosed() && child->isVisible()) log << "   nicht geschlossen: " + name;
  }

  void sweep() {
    const QList<Command> commands = commandsOf(*w->shellMenu());
    ASSERT_GT(commands.size(), 80);
    // The program's end and the close of a form that is not there.
    const QStringList skip = {"CLOSEAPPLICATION", "ENDWINDOW"};
    for (const Command& c : commands) {
      if (skip.contains(c.symbol)) continue;
      const size_t boxesBefore = boxes.shown.size();
      const int modalsBefore = int(modalWatch->caught.size());
      const QList<QWidget*> topsBefore = visibleTopLevels();
      const QStringList before = openWindows();
      const int desktopBefore = int(desktop.calls.size());
      const int printsBefore = printOptionsShown + printerSetupsShown + surfacesMade + int(cards->runs.size());
      const int rebuildsBefore = rebuilds;
      const size_t fileDialogsBefore = fileDialogs.asked.size();
      ASSERT_TRUE(c.action) << c.symbol.toStdString();
      c.action->trigger();
      settle();
      QStringList opened;
      for (const QString& n : openWindows())
        if (!before.contains(n)) opened << n;
      QStringList tops;
      for (QWidget* t : visibleTopLevels())
        if (!topsBefore.contains(t)) tops << QString("%1 \"%2\"").arg(t->metaObject()->className(), t->windowTitle());
      log << QString("%1: [%2]%3").arg(c.symbol, opened.join(", "), tops.isEmpty() ? QString() : " " + tops.join(", "));
      noteBoxes(boxesBefore, "");
      for (int i = modalsBefore; i < modalWatch->caught.size(); ++i) log << "   ohne Seam: " + modalWatch->caught[i];
      for (int i = desktopBefore; i < desktop.calls.size(); ++i)
        log << "   Desktop " + desktop.calls[i].what + " " + desktop.calls[i].target;
      const int prints = printOptionsShown + printerSetupsShown + surfacesMade + int(cards->runs.size()) - printsBefore;
      if (prints > 0) log << QString("   Druckdialoge/Druckaufträge: %1").arg(prints);
      // The rebuild's dialog has closed again by now; the seam saw it.
      if (rebuilds > rebuildsBefore) log << "   Index-Dialog";
      for (size_t i = fileDialogsBefore; i < fileDialogs.asked.size(); ++i)
        log << "   Dateiauswahl " + fileDialogs.asked[i].caption;
      if (opened.isEmpty() && tops.isEmpty() && boxes.shown.size() == boxesBefore && desktop.calls.size() == desktopBefore &&
          prints == 0 && rebuilds == rebuildsBefore && fileDialogs.asked.size() == fileDialogsBefore)
        silent << c.symbol;
      if (rt::CHILDAPPWINDOW* child = w->activeChild(); child && !opened.isEmpty()) exercise(child);
      for (QWidget* t : visibleTopLevels())
        if (!topsBefore.contains(t)) t->close();
      w->CLOSEALLCHILDREN();
      settle();
      if (!openWindows().isEmpty()) log << "   offen geblieben: " + openWindows().join(", ");
    }
    w->CLOSEALL();
    settle();
  }

  void report(const char* title) {
    std::printf("--- %s\n", title);
    for (const QString& l : log) std::printf("%s\n", qPrintable(l));
    std::printf("ohne sichtbare Wirkung: %s\n", qPrintable(silent.join(", ")));
  }
};

// Commands that show nothing on this machine: the lexicon and the page of
// information (not installed here), and the window arrangement and the close
// of all windows with no window open. Whatever else shows nothing is a fault.
const QStringList kQuiet = {"RAVARIZIKON", "RAZ", "WINDOWCASCADE", "WINDOWTILE", "CLOSEALLCHILDREN"};

TEST_F(MenuSweep, EveryCommandOnTheShippedDataSet) {
  start();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
  sweep();
  report("Menü auf dem ausgelieferten Datenbestand");
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes;
  EXPECT_TRUE(modalWatch->caught.isEmpty()) << modalWatch->caught;
  for (const QString& s : silent) EXPECT_TRUE(kQuiet.contains(s)) << s.toStdString();
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(visibleTopLevels(), QList<QWidget*>{w.get()});
  EXPECT_GT(printOptionsShown, 10);  // the lists asked for their options
}

TEST_F(MenuSweep, EveryCommandOnAFilledCellarWithPrintingAccepted) {
  shellRegWriteString(REGKEYROOT + "User", "WAEHRUNG", "CHF");
  start();
  // Two wines with vintages, stock, a purchase, a consumption and a tasting.
  addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value("Weinhandlung Sweep")}}});
  addRows("HERSTELL", {{{"H_ID", Value(1)}, {"NAME", Value("Gut Sweep")}, {"L_ID", Value(1)}}});
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}, {"WT_ID", Value(1)},
                        {"H_ID", Value(1)}, {"L_ID", Value(1)}},
                       {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(2)}, {"WT_ID", Value(2)}}});
  addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"TRVON", Value(2005)}, {"TRBIS", Value(2010)}},
                       {{"W_ID", Value(2)}, {"JAHR", Value(2015)}, {"TRVON", Value(2030)}, {"TRBIS", Value(2040)}}});
  addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(10)},
                     {"AKTPREIS", Value(12.5)}},
                    {{"W_ID", Value(2)}, {"JAHR", Value(2015)}, {"FL_ID", Value(16)}, {"MENGE", Value(1)}}});
  addRows("KAUF", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(12)}, {"V_ID", Value(1)},
                    {"MENGE", Value(12)}, {"PREIS", Value(9.5)}, {"GEKAUFT", Value(rt::Date::fromYmd(2024, 3, 1))}}});
  addRows("KONSUMAT", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(12)}, {"MENGE", Value(2)},
                        {"DATUM", Value(rt::Date::fromYmd(2024, 5, 1))}}});
  addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"DATUM", Value(rt::Date::fromYmd(2024, 6, 1))},
                    {"PUNKTE", Value(17)}}});
  DLGPRINTOPTION::setRunner([this](DLGPRINTOPTION& dlg) {
    ++printOptionsShown;
    dlg.PB_OK();
  });
  boxes.fallback = rt::MsgResult::None;
  sweep();
  report("Menü auf einem gefüllten Keller, Drucken bestätigt");
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes;
  EXPECT_TRUE(modalWatch->caught.isEmpty()) << modalWatch->caught;
  for (const QString& s : silent) EXPECT_TRUE(kQuiet.contains(s)) << s.toStdString();
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(visibleTopLevels(), QList<QWidget*>{w.get()});
  // Every file handed to the desktop is there; the list previews are PDF
  // files an outside reader accepts.
  int pdfs = 0;
  for (const auto& call : desktop.calls) {
    if (call.what != "url" || !call.target.startsWith("file:")) continue;
    const QString file = QUrl(call.target).toLocalFile();
    EXPECT_TRUE(QFileInfo(file).isFile() && QFileInfo(file).size() > 0) << file.toStdString();
    if (!file.endsWith(".pdf") || !file.startsWith(U)) continue;
    ++pdfs;
    QProcess qpdf;
    qpdf.start("qpdf", {"--check", file});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << file.toStdString() << qpdf.readAllStandardOutput().toStdString();
  }
  EXPECT_GE(pdfs, 15);
}

}  // namespace
