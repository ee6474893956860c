#include "framework/busywindow.h"
#include "framework/tabwindow.h"

#include "forms_fixture.h"
#include "runtime/gui/classregistry.h"

#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

namespace {

using BusyWindowTest = FormsTest;

TEST_F(BusyWindowTest, DefaultTextCaptionAndHiddenBar) {
  BESCHAEFTIGT busy(&shell);
  EXPECT_EQ(busy.windowTitle(), "Der PC arbeitet");
  EXPECT_EQ(busy.text(), "Der PC arbeitet");
  EXPECT_TRUE(busy.isVisible());
  EXPECT_FALSE(busy.progressBar()->isVisible());
  BESCHAEFTIGT other(&shell, "Einen Moment bitte, \ndie Vorschläge werden zusammen gesucht !");
  EXPECT_EQ(other.text(), "Einen Moment bitte, \ndie Vorschläge werden zusammen gesucht !");
}

TEST_F(BusyWindowTest, ProgressInPercentOfTheSteps) {
  BESCHAEFTIGT busy(&shell);
  busy.MOVEPROGRESSBAR(3);  // no total yet: nothing happens
  EXPECT_EQ(busy.positionWrites(), 0);
  busy.AKTIVATEPROGRESSBAR(8);
  EXPECT_TRUE(busy.progressBar()->isVisible());
  EXPECT_EQ(busy.progressBar()->minimum(), 1);
  EXPECT_EQ(busy.progressBar()->maximum(), 100);
  busy.MOVEPROGRESSBAR(1);
  EXPECT_EQ(busy.progressBar()->value(), 12);
  busy.MOVEPROGRESSBAR(1);
  EXPECT_EQ(busy.positionWrites(), 1);
  busy.MOVEPROGRESSBAR(8);
  EXPECT_EQ(busy.progressBar()->value(), 100);
  busy.MOVEPROGRESSBAR(4);
  EXPECT_EQ(busy.PROGRESSBARPOSITION(), 4u);

  busy.AKTIVATEPROGRESSBAR(6);
  struct Case {
    quint32 step, position;
  } cases[] = {{1, 16}, {5, 83}, {6, 100}};
  for (const Case& c : cases) {
    busy.MOVEPROGRESSBAR(c.step);
    EXPECT_EQ(busy.position(), c.position);
  }
  busy.AKTIVATEPROGRESSBAR(200);
  busy.MOVEPROGRESSBAR(100);
  EXPECT_EQ(busy.PROGRESSBARPOSITION(), 100u);
  // Steps times 100 beyond 32 bits still give the right share.
  busy.AKTIVATEPROGRESSBAR(100000000u);
  busy.MOVEPROGRESSBAR(50000000u);
  EXPECT_EQ(busy.position(), 50u);
  busy.MOVEPROGRESSBAR(0);
  EXPECT_EQ(busy.position(), 0u);
  busy.AKTIVATEPROGRESSBAR(0);
  busy.MOVEPROGRESSBAR(5);
  EXPECT_EQ(busy.position(), 0u);
}

// A page that counts what reaches it.
class TestPage : public ZIMOTABWINDOW {
 public:
  explicit TestPage(QWidget* owner) : ZIMOTABWINDOW(owner) {}
  int refreshed = 0;
  void REFRESHTAB() override {
    ++refreshed;
    ZIMOTABWINDOW::REFRESHTAB();
  }
};

class TabForm : public ZIMODATATABWINDOW {
 public:
  explicit TabForm(QWidget* owner) : ZIMODATATABWINDOW(owner) {
    tab = addControl(new QTabWidget, 100, "TABCONTROL");
    tab->setGeometry(5, 5, 300, 200);
  }
  QString className() const override { return QStringLiteral("TABFORM"); }
  QTabWidget* tab;
};

class TabWindowTest : public FormsTest {
 protected:
  static QObject* makePage(QWidget* owner, const QVariantList&) { return new TestPage(owner); }
  rt::ScopedClassRegistration a{"WSEITEA", &makePage};
  rt::ScopedClassRegistration b{"WSEITEB", &makePage};
  rt::ScopedClassRegistration c{"WSEITEC", &makePage};
};

TEST_F(TabWindowTest, PagesWithTipsAndProgress) {
  auto* form = new TabForm(&shell);
  form->SHOW();
  form->tab->addTab(new QWidget, "alt");
  BESCHAEFTIGT busy(&shell);
  busy.AKTIVATEPROGRESSBAR(6);
  busy.MOVEPROGRESSBAR(2);  // 33 %: start value 1 step
  form->ADDTABPAGES(form->tab,
                    {{"WSeiteA", "Lager", 0, "Jahrgänge am Lager"}, {"WSEITEB", "Einkauf", 0, ""}, {"WSEITEC", "Nur"}},
                    &busy);
  ASSERT_EQ(form->ATABPAGES().size(), 3);
  EXPECT_EQ(*form->ATABSYM(), QStringList({"WSEITEA", "WSEITEB", "WSEITEC"}));
  EXPECT_EQ(busy.position(), 66u);  // 1 + 3 steps of 6
  EXPECT_EQ(form->tab->currentWidget(), form->ATABPAGES()[0]);
  EXPECT_EQ(form->GETSELECTEDINDEX(), 1);
  EXPECT_EQ(form->tab->tabToolTip(1), "Jahrgänge am Lager");
  EXPECT_EQ(form->tab->tabToolTip(2), "");
  // Pages never enter the main window's list.
  EXPECT_EQ(shell.children.size(), 1);

  form->SELECTTAB("WSEITEC");
  EXPECT_EQ(form->GETSELECTEDINDEX(), 3);
  form->SELECTTABINDEX(2);
  EXPECT_EQ(form->GETSELECTEDINDEX(), 2);
  form->SELECTTABINDEX(9);  // out of range: a journal line, nothing else
  EXPECT_EQ(form->GETSELECTEDINDEX(), 2);
  form->tab->setCurrentIndex(0);  // the tab not made from the list
  EXPECT_EQ(form->GETSELECTEDINDEX(), 0);

  form->REFRESHALLTAB();
  for (QWidget* p : form->ATABPAGES()) EXPECT_EQ(static_cast<TestPage*>(p)->refreshed, 1);

  QPointer<QWidget> first = form->ATABPAGES()[0];
  ASSERT_TRUE(form->ENDWINDOW());
  EXPECT_TRUE(first.isNull());
}

TEST_F(TabWindowTest, SameClassTwiceGivesTheLastPosition) {
  auto* form = new TabForm(&shell);
  form->ADDTABPAGES(form->tab, {{"WSEITEA", "Eins"}, {"WSEITEA", "Zwei"}});
  EXPECT_EQ(form->GETSELECTEDINDEX(), 2);
}

TEST_F(TabWindowTest, CallerErrorsEndQuietly) {
  auto* form = new TabForm(&shell);
  form->ADDTABPAGES(form->tab, {});
  EXPECT_FALSE(form->ATABSYM().has_value());
  form->ADDTABPAGES(nullptr, {{"WSEITEA", "Eins"}});
  form->ADDTABPAGES(form->tab, {{"WGIBTESNICHT", "Eins"}, {"WSEITEB", "Zwei"}});
  ASSERT_EQ(form->ATABPAGES().size(), 2);
  EXPECT_EQ(form->ATABPAGES()[0], nullptr);
  EXPECT_NE(form->ATABPAGES()[1], nullptr);
  form->SELECTTABINDEX(0);
  form->REFRESHALLTAB();
}

TEST_F(TabWindowTest, AFormClosedWhileItsPagesAreBuiltIsLeftAlone) {
  auto* form = new TabForm(&shell);
  QPointer<TabForm> watch(form);
  // The user closes the form while the pages are being made.
  QTimer::singleShot(0, form, [form] { delete form->subWindow(); });
  form->ADDTABPAGES(form->tab, {{"WSEITEA", "Eins"}, {"WSEITEB", "Zwei"}, {"WSEITEC", "Drei"}});
  EXPECT_TRUE(watch.isNull());
}

TEST_F(TabWindowTest, ABusyWindowClosedMeanwhileIsNotTouched) {
  auto* form = new TabForm(&shell);
  auto* busy = new BESCHAEFTIGT(&shell);
  busy->AKTIVATEPROGRESSBAR(3);
  QTimer::singleShot(0, busy, [busy] { delete busy; });
  form->ADDTABPAGES(form->tab, {{"WSEITEA", "Eins"}, {"WSEITEB", "Zwei"}, {"WSEITEC", "Drei"}}, busy);
  EXPECT_EQ(form->tab->count(), 3);
}

TEST_F(TabWindowTest, APageIgnoresDeletionsAndKeepsItsOwnHighlight) {
  const QString path = makeCountries();
  auto* form = new TabForm(&shell);
  form->ADDTABPAGES(form->tab, {{"WSEITEA", "Eins"}});
  auto* page = static_cast<TestPage*>(form->ATABPAGES()[0]);
  rt::DBSERVER table(path);
  page->USE(&table);
  table.DELETE();
  EXPECT_TRUE(shell.broadcasts.isEmpty());

  page->HIGHLIGHTFOCUS(true);
  page->HIGHLIGHTFOCUS(true);
  EXPECT_EQ(page->highlightBrushesMade(), 1);
  ASSERT_NE(page->BRUSHHIGHLIGHTFOCUS(), nullptr);
  form->HIGHLIGHTFOCUS(false);  // the form's own value did not change: nothing reaches the page
  EXPECT_TRUE(page->HIGHLIGHTFOCUS());
  page->USE(nullptr);
}

}  // namespace
