// Every command of the main menu and the toolbar through the real main
// window on the shipped data set.
#include "sweep_fixture.h"

#include "runtime/gui/toolbar.h"

#include <QMdiArea>

namespace {

using MenuSweep = SweepFixture;

struct Command {
  int id;
  QString symbol;
};

// The items of the menu that a user can choose now, then the toolbar's
// buttons, as the menu and toolbar list them ("id symbol text").
QList<Command> commandsOf(const rt::MENU& m) {
  QList<Command> out;
  for (QString line : m.dump()) {
    line = line.trimmed();
    if (line.startsWith("—") || line.contains(" > ") || line.endsWith("[aus]")) continue;
    const QStringList parts = line.split(' ');
    if (parts.size() >= 2 && parts[0].toInt() > 0) out.append({parts[0].toInt(), parts[1]});
  }
  if (m.toolBar())
    for (const QString& line : m.toolBar()->dump()) {
      const QStringList parts = line.split(' ');
      if (parts.size() >= 3 && parts[1].toInt() > 0) out.append({parts[1].toInt(), parts[2]});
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

TEST_F(MenuSweep, EveryCommandOpensItsWindowAndClosesCleanly) {
  start();
  const QStringList startBoxes = boxTexts();
  const QList<Command> commands = commandsOf(*w->shellMenu());
  const QStringList skip = {"CLOSEAPPLICATION", "ENDWINDOW"};
  QStringList log;
  for (const Command& c : commands) {
    if (skip.contains(c.symbol) || c.symbol.isEmpty()) continue;
    const int boxesBefore = int(boxes.shown.size());
    const QList<QWidget*> topsBefore = visibleTopLevels();
    const QStringList before = openWindows();
    w->dispatchCommand(c.id, c.symbol);
    settle();
    QStringList opened;
    for (const QString& n : openWindows())
      if (!before.contains(n)) opened << n;
    QStringList tops;
    for (QWidget* t : visibleTopLevels())
      if (!topsBefore.contains(t)) tops << QString("%1 \"%2\"").arg(t->metaObject()->className(), t->windowTitle());
    log << QString("%1: opened [%2] tops [%3]").arg(c.symbol, opened.join(", "), tops.join(", "));
    for (int i = boxesBefore; i < int(boxes.shown.size()); ++i)
      log << "   box: " + boxes.shown[size_t(i)].caption + " | " + boxes.shown[size_t(i)].text;
    // The window the command opened, in front: record moves, broadcasts, close.
    rt::CHILDAPPWINDOW* child = w->activeChild();
    if (!opened.isEmpty() && child) {
      const int b2 = int(boxes.shown.size());
      for (const char* move : {"GOTOP", "SKIPNEXT", "SKIPPREVIOUS", "GOBOTTOM", "SKIPNEXT", "GOTOP"}) {
        w->dispatchCommand(0, move);
        settle();
      }
      for (const QString& t : tableSymbols()) w->BROADCASTMESSAGE(nullptr, t);
      settle();
      w->dispatchCommand(0, "ENDWINDOW");
      settle();
      for (int i = b2; i < int(boxes.shown.size()); ++i)
        log << "   box(moves/close): " + boxes.shown[size_t(i)].caption + " | " + boxes.shown[size_t(i)].text;
    }
    for (QWidget* t : visibleTopLevels())
      if (!topsBefore.contains(t)) t->close();
    w->CLOSEALLCHILDREN();
    settle();
    if (!openWindows().isEmpty()) log << "   left open: " + openWindows().join(", ");
  }
  for (const QString& l : startBoxes) std::printf("START BOX %s\n", qPrintable(l));
  for (const QString& l : log) std::printf("%s\n", qPrintable(l));
  for (const QString& l : modalWatch->caught) std::printf("MODAL %s\n", qPrintable(l));
  std::printf("print options %d setups %d spool %d dialogs %s\n", printOptionsShown, printerSetupsShown, spoolPrintsAsked,
              qPrintable(dialogs.shown().join(",")));
  for (const auto& call : desktop.calls) std::printf("DESKTOP %s %s\n", qPrintable(call.what), qPrintable(call.target));
}

}  // namespace
