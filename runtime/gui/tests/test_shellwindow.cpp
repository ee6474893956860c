/*
 * Drives a frame window and its MDI children through command routing, menu switching, the window
 * list, closing, and timers. TestFrame and TestChild append to the shared g_calls when a command
 * reaches them, so the order of entries shows who answered. A closed child is deleted later, not
 * inside ENDWINDOW(), so tests that check for its end first process events and then send the
 * DeferredDelete events by hand, which processEvents() leaves alone.
 */
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/shellwindow.h"
#include "runtime/gui/statusbar.h"
#include "runtime/gui/toolbar.h"

#include "gui_app.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using rt::MenuNode;

namespace {

// Outlives a single test, so a test that compares it has to clear it first.
QStringList g_calls;

// Has BOTH in common with TestChild, which makes the routing order visible, and FRAMEONLY for
// itself.
class TestFrame : public rt::SHELLWINDOW {
 public:
  TestFrame() {
    addCommands<TestFrame>(this, {{"FRAMEONLY", &TestFrame::frameOnly}, {"BOTH", &TestFrame::both}});
    auto* m = new rt::MENU;
    m->build({MenuNode::popup(1, "&Datei", {MenuNode::item(2, "BOTH", "Beide")}),
              MenuNode::popup(3, "&Fenster", {MenuNode::item(4, "WINDOWCASCADE", "Überlappend")})});
    // Positions count from zero, so the list goes to &Fenster, the popup read back later with
    // popupAt(1).
    m->setWindowListPosition(1);
    m->setToolBar(new rt::TOOLBAR);
    setShellMenu(m);
    resize(800, 600);
  }
  // The last stop of the routing: records commands that neither a handler nor a registered class
  // took.
  void MENUCOMMAND(const rt::MenuCommandEvent& e) override { g_calls << "MENUCOMMAND " + e.nameSym; }
  void frameOnly() { g_calls << "frame FRAMEONLY"; }
  void both() { g_calls << "frame BOTH"; }
};

class TestChild : public rt::CHILDAPPWINDOW {
 public:
  // Without withMenu the child sets no menu of its own.
  explicit TestChild(rt::SHELLWINDOW* owner, bool withMenu = false) : CHILDAPPWINDOW(owner) {
    addCommands<TestChild>(this, {{"BOTH", &TestChild::both}});
    if (withMenu) {
      auto* m = new rt::MENU;
      m->build({MenuNode::popup(10, "&Kind", {MenuNode::item(11, "BOTH", "Beide")})});
      setMenu(m);
    }
    resize(200, 150);
  }
  void both() { g_calls << "child BOTH"; }
  void TIMER() override { ++ticks; }
  int ticks = 0;
  bool refuse = false;

 protected:
  // Reads the flag at each call, so a test can have a close refused and then close the same
  // window.
  bool QUERYCLOSE() override { return !refuse; }
};

}  // namespace

TEST(ShellWindow, RoutesActiveChildThenFrameThenClassThenMenuCommand) {
  testApp();
  g_calls.clear();
  TestFrame frame;
  frame.show();
  QObject* created = nullptr;
  // The factory writes to created and g_calls, so the tests below can see both that it ran and
  // which owner it was given. The registration ends with reg, before the locals it captures.
  rt::ScopedClassRegistration reg("MNABOUT", [&](QWidget* owner) {
    g_calls << "class MNABOUT";
    created = new QObject(owner);
    return created;
  });
  frame.dispatchCommand(2, "BOTH");  // no child: the frame answers
  auto* child = new TestChild(&frame);
  child->SHOW();
  child->TOTOP();
  // Lower case reaches the handler registered as BOTH, so routing ignores case.
  frame.dispatchCommand(2, "both");        // the child answers first
  frame.dispatchCommand(0, "FRAMEONLY");   // the child has none, the frame has
  frame.dispatchCommand(0, "MNABOUT");     // a class by symbol, with the frame as owner
  frame.dispatchCommand(10000, "PROGRAMM1");  // nobody: MENUCOMMAND
  EXPECT_EQ(g_calls, QStringList({"frame BOTH", "child BOTH", "frame FRAMEONLY", "class MNABOUT",
                                  "MENUCOMMAND PROGRAMM1"}));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->parent(), &frame);
}

TEST(ShellWindow, ShowsTheActiveChildsMenuAndFallsBackToItsOwn) {
  testApp();
  TestFrame frame;
  frame.show();
  EXPECT_EQ(frame.currentMenu(), frame.shellMenu());
  auto* child = new TestChild(&frame, true);
  child->SHOW();
  child->TOTOP();
  EXPECT_EQ(frame.currentMenu(), child->menu());
  // The child's menu has one popup and the frame's has two, so the count tells which of them is on
  // the bar.
  EXPECT_EQ(frame.menuBar()->actions().size(), 1);
  EXPECT_EQ(frame.menuBar()->actions()[0]->text(), "&Kind");
  child->ENDWINDOW();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.currentMenu(), frame.shellMenu());
  EXPECT_EQ(frame.menuBar()->actions().size(), 2);
}

TEST(ShellWindow, WindowListTotopAndRestore) {
  testApp();
  TestFrame frame;
  frame.show();
  auto* a = new TestChild(&frame);
  a->setCAPTION("Länder");
  a->SHOW();
  auto* b = new TestChild(&frame);
  b->setCAPTION("Weine");
  b->SHOW();
  EXPECT_EQ(frame.windowListEntries(), QStringList({"&1 Länder", "&2 Weine"}));
  a->MINIMIZE();
  EXPECT_TRUE(a->ISICONIC());
  // TOTOP must also bring a minimised window back, not just activate it.
  a->TOTOP();
  EXPECT_FALSE(a->ISICONIC());
  EXPECT_EQ(frame.activeChild(), a);
  b->MINIMIZE();
  frame.RESTOREMINIMISED();
  EXPECT_FALSE(b->ISICONIC());
  frame.dispatchCommand(4, "WINDOWCASCADE");  // the frame's own arrange command
  // The window list popup gets the open windows appended when it opens.
  QMenu* list = frame.shellMenu()->popupAt(1);
  // Emitted by hand because the popup is never really opened here; the signal is what makes the
  // frame append its list.
  emit list->aboutToShow();
  QStringList texts;
  for (QAction* act : list->actions())
    if (!act->isSeparator()) texts << act->text();
  EXPECT_EQ(texts, QStringList({"Überlappend", "&1 Länder", "&2 Weine"}));
}

TEST(ShellWindow, QueryCloseCanRefuseAndOriginIsYUp) {
  testApp();
  TestFrame frame;
  frame.show();
  auto* c = new TestChild(&frame);
  c->SHOW();
  QPointer<TestChild> guard(c);
  c->refuse = true;
  EXPECT_FALSE(c->ENDWINDOW());
  EXPECT_TRUE(guard);
  c->setORIGIN({0, 0});
  // The origin counts upwards from the lower left corner, while Qt's y counts downwards. With a
  // viewport 500 high and a sub-window 180 high, origin 0 means a Qt y of 500 - 180 = 320.
  const int h = frame.mdiArea()->viewport()->height();
  EXPECT_EQ(c->subWindow()->pos().y(), h - c->subWindow()->height());
  EXPECT_EQ(c->ORIGIN(), (rt::POINT{0, 0}));
  c->refuse = false;
  EXPECT_TRUE(c->ENDWINDOW());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
}

TEST(ShellWindow, AClosedChildNotYetDeletedStillFindsAWholeFrameWhenTheFrameGoes) {
  testApp();
  // The child looks at its frame on its way out, as forms that unregister do.
  class Watcher : public TestChild {
   public:
    Watcher(rt::SHELLWINDOW* owner, bool* sawFrame) : TestChild(owner), frame_(owner), sawFrame_(sawFrame) {}
    // Once the frame's destruction has passed its SHELLWINDOW part, the cast yields null. The flag
    // therefore becomes true only if the child is destroyed while the frame is still complete.
    ~Watcher() override { *sawFrame_ = qobject_cast<rt::SHELLWINDOW*>(frame_.data()) != nullptr; }

   private:
    QPointer<QObject> frame_;
    bool* sawFrame_;
  };
  // Declared outside the inner block because the child's destructor writes to it while that block
  // is being left.
  bool sawFrame = false;
  {
    TestFrame frame;
    frame.show();
    auto* open = new TestChild(&frame);
    open->SHOW();
    auto* closing = new Watcher(&frame, &sawFrame);
    closing->SHOW();
    // Closed, its deletion still pending when the frame is destroyed.
    EXPECT_TRUE(closing->ENDWINDOW());
  }
  EXPECT_TRUE(sawFrame);
}

TEST(ShellWindow, ToolbarSwitchAndClockAndTimer) {
  testApp();
  TestFrame frame;
  frame.show();
  rt::TOOLBAR* tb = frame.shellMenu()->toolBar();
  EXPECT_TRUE(tb->isVisible());
  frame.ENABLETOOLBAR(false);
  EXPECT_FALSE(tb->isVisible());
  // A fixed time makes the clock text predictable.
  frame.STATUSBAR_()->setTimeSource([] { return QTime(14, 31, 5); });
  EXPECT_EQ(frame.STATUSBAR_()->clockText(), "14:31:05");
  auto* c = new TestChild(&frame);
  c->REGISTERTIMER(10, true);
  QTRY_COMPARE_WITH_TIMEOUT(c->ticks, 1, 2000);
  // Five more periods of 10 ms: a repeating timer would tick again in this time.
  QTest::qWait(50);
  EXPECT_EQ(c->ticks, 1);  // once only
}

TEST(ShellWindow, AChildDestroyedByItsOwnMenuItemLeavesTheMenuWholeUntilTheItemIsDone) {
  testApp();
  TestFrame frame;
  frame.show();
  auto* child = new TestChild(&frame, true);
  child->SHOW();
  child->TOTOP();
  QPointer<rt::MENU> menu(child->menu());
  ASSERT_EQ(frame.currentMenu(), menu.data());
  // The item's command destroys the window at once, as closing all windows does.
  QObject::connect(menu.data(), &rt::MENU::command, &frame, [&frame, child] { delete child->subWindow(); });
  QMenu* popup = menu->popupAt(0);
  // Real clicks put the deletion inside the popup's own mouse handling, which a plain trigger()
  // would not do. The popup must therefore survive until that handling returns.
  QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {}, frame.menuBar()->actionGeometry(popup->menuAction()).center());
  ASSERT_TRUE(popup->isVisible());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(menu->itemAction(11)).center());
  // The window is gone and the frame's own menu is back before any further event is processed;
  // just the menu object lingers.
  EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(frame.currentMenu(), frame.shellMenu());
  // The menu goes once the click is over; the frame's own stays.
  EXPECT_TRUE(menu);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(menu);
  EXPECT_TRUE(frame.shellMenu());
}
