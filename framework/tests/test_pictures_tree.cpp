#include "framework/indextreeview.h"
#include "framework/tests/pictures_app.h"
#include "runtime/data/tests/data_fixture.h"
#include "runtime/gui/commands.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using rt::DBSERVER;
using rt::Symbol;
using rt::Value;

namespace {

class TreeOwner : public QWidget, public rt::CommandTarget {
 public:
  TreeOwner() {
    addCommand("GOTOP", [this] { commands << "GOTOP"; });
    addCommand("ETIKETT", [this] { commands << "ETIKETT"; });
  }
  QStringList commands;
};

QStringList labels(const INDEXTREEVIEW& tree) {
  QStringList out;
  for (int i = 0; tree.rootItem() && i < tree.rootItem()->childCount(); ++i)
    out << tree.rootItem()->child(i)->text(0);
  return out;
}

struct TreeFixture : ::testing::Test {
  void SetUp() override {
    picturesApp();
    path = rt::testing::makeWein(dir, "wein.dbf", {{1, "Merlot", 2000}, {2, "Barolo", 2001}, {3, "Riesling", 2002}});
    server = std::make_unique<DBSERVER>(path);
    server->SETORDER("NAME");
    tree = std::make_unique<INDEXTREEVIEW>(&owner, 1);
    tree->resize(200, 300);
    tree->setSERVER(server.get());
    tree->setFELD("NAME");
    tree->SETROOT("Weine");
    tree->CREATETREE();
  }
  void TearDown() override {
    tree.reset();
    server.reset();
  }
  QApplication* app = picturesApp();  // before the widgets
  QTemporaryDir dir;
  QString path;
  TreeOwner owner;
  std::unique_ptr<DBSERVER> server;
  std::unique_ptr<INDEXTREEVIEW> tree;
};

}  // namespace

TEST_F(TreeFixture, BuildsInTheTablesOrderAndSelectsTheFirstRecord) {
  ASSERT_TRUE(tree->ready());
  EXPECT_EQ(tree->rootItem()->text(0), "Weine");
  EXPECT_EQ(labels(*tree), (QStringList{"Barolo", "Merlot", "Riesling"}));
  EXPECT_EQ(server->RECNO(), 2);
  EXPECT_EQ(INDEXTREEVIEW::recnoOf(tree->GETSELECTEDITEM()), 2);
  EXPECT_TRUE(tree->ownFont());
}

TEST_F(TreeFixture, FollowsMovesRenamesAppendsAndDeletes) {
  server->GOTO(3);
  EXPECT_EQ(INDEXTREEVIEW::recnoOf(tree->GETSELECTEDITEM()), 3);

  // Renaming so that it sorts elsewhere moves the item after its new neighbour.
  server->GOTO(2);
  server->FIELDPUT(Symbol("NAME"), Value("Nebbiolo"));
  server->COMMIT();
  EXPECT_EQ(labels(*tree), (QStringList{"Merlot", "Nebbiolo", "Riesling"}));
  server->FIELDPUT(Symbol("NAME"), Value("Aglianico"));
  server->COMMIT();
  EXPECT_EQ(labels(*tree), (QStringList{"Aglianico", "Merlot", "Riesling"}));
  EXPECT_EQ(server->RECNO(), 2);
  // Another field changes nothing.
  server->FIELDPUT(Symbol("JAHR"), Value(1999));
  EXPECT_EQ(labels(*tree), (QStringList{"Aglianico", "Merlot", "Riesling"}));

  server->APPEND();
  EXPECT_EQ(labels(*tree), (QStringList{"Aglianico", "Merlot", "Riesling", ""}));
  EXPECT_EQ(INDEXTREEVIEW::recnoOf(tree->GETSELECTEDITEM()), 4);
  server->FIELDPUT(Symbol("NAME"), Value("Lagrein"));
  server->COMMIT();
  EXPECT_EQ(labels(*tree), (QStringList{"Aglianico", "Lagrein", "Merlot", "Riesling"}));

  server->GOTO(1);
  server->DELETE();
  EXPECT_EQ(labels(*tree), (QStringList{"Aglianico", "Lagrein", "Riesling"}));

  server->SETORDER("W_ID");  // a new order rebuilds the tree
  EXPECT_TRUE(tree->ready());
  EXPECT_EQ(labels(*tree), (QStringList{"Lagrein", "Aglianico", "Riesling"}));  // the new one has id 0
}

TEST_F(TreeFixture, UserClicksMoveTheTableProgramSelectionsDoNot) {
  tree->show();
  QTreeWidgetItem* riesling = tree->rootItem()->child(2);
  const QPoint at = tree->visualItemRect(riesling).center();
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(server->RECNO(), 3);
  QTreeWidgetItem* barolo = tree->rootItem()->child(0);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(barolo).center());
  EXPECT_EQ(server->RECNO(), 2);
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(150, 290));  // beside the items
  EXPECT_EQ(server->RECNO(), 2);
  tree->ACTIVATEITEM(1);  // the program's own selection
  EXPECT_EQ(server->RECNO(), 2);
}

TEST_F(TreeFixture, ContextMenuCommandsGoToTheOwner) {
  tree->REGISTERCONTEXTMENUITEM("Etikett", "etikett");
  const QList<QAction*> actions = tree->contextMenu()->actions();
  QStringList texts;
  for (QAction* a : actions) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, (QStringList{"zum ersten Datensatz", "zum letzten Datensatz", "-", "Neu", "Löschen", "Drucken",
                                "-", "Etikett", "Hilfe"}));
  actions[0]->trigger();
  actions[7]->trigger();
  EXPECT_EQ(owner.commands, (QStringList{"GOTOP", "ETIKETT"}));
}

TEST(IndexTree, NothingWithoutTableFieldOrRoot) {
  picturesApp();
  QFont shared("Liberation Sans", 9);
  INDEXTREEVIEW tree(nullptr, 1, &shared);
  EXPECT_FALSE(tree.ownFont());
  tree.CREATETREE();
  EXPECT_FALSE(tree.ready());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}
