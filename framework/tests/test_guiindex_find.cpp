#include "framework/finddialog.h"
#include "framework/guiindex.h"

#include "forms_fixture.h"

#include <QLineEdit>

namespace {

class ListAndFindTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    path = makeCountries();
    form = new WLANDTEST(&shell);
    auto table = std::make_unique<rt::DBSERVER>(path);
    table->SETORDER(QStringLiteral("BEZ"));
    table->GOTOP();
    form->USE(std::move(table));
    form->SHOW();
  }
  QString path;
  WLANDTEST* form = nullptr;
};

TEST_F(ListAndFindTest, RecordListSecondColumnFollowsTheOrder) {
  auto* list = new GUIINDEX(form, 120, QRect(290, 5, 120, 200));
  list->SERVER(form->SERVER());
  list->FELD(rt::Symbol("BEZEICHNUN"));
  EXPECT_EQ(list->COLUMNCOUNT(), 1);
  EXPECT_FALSE(list->AUTOCLOSE());
  EXPECT_EQ(list->font().family(), shell.font.qfont().family());  // the main window's list font

  form->SERVER()->SETORDER(QStringLiteral("L_ID"));  // code 10
  ASSERT_EQ(list->COLUMNCOUNT(), 2);
  EXPECT_EQ(list->GETCOLUMN(2)->NAMESYM(), rt::Symbol("L_ID"));
  EXPECT_TRUE(list->GETCOLUMN(2)->PICTURE().startsWith("@B"));
  EXPECT_EQ(list->model()->data(list->model()->index(0, 1)).toString(), "10");
  EXPECT_EQ(list->model()->data(list->model()->index(0, 0)).toString(), "Italien");

  form->SERVER()->SETORDER(QStringLiteral("BEZ"));
  EXPECT_EQ(list->COLUMNCOUNT(), 1);
  EXPECT_EQ(list->sortSymbol(), rt::Symbol("BEZEICHNUN"));

  // Choosing a row moves the form.
  list->setCurrentIndex(list->model()->index(4, 0));
  EXPECT_EQ(form->name->text(), "Spanien");
  form->SERVER()->GOTOP();
  EXPECT_EQ(list->currentIndex().row(), 0);

  // Wider forms stretch it, narrower ones never shrink it.
  const int design = list->designWidth();
  list->AVRESIZE(300);
  EXPECT_EQ(design, 120);
  EXPECT_EQ(list->width(), design);
  list->AVRESIZE(600);
  EXPECT_EQ(list->width(), 600 - 290 - 5);
  delete list;
  EXPECT_TRUE(form->SERVER()->USED());  // the form's table stays open
}

TEST_F(ListAndFindTest, FindDialogSearchesAndStepsOn) {
  rt::SETSOFTSEEK(false);
  {
    SUCHEN find(form);
    EXPECT_EQ(find.labelText(), "Suchen nach BEZEICHNUNG :");
    EXPECT_EQ(find.buttonText(), "Suchen");
    EXPECT_EQ(find.keyType(), "C");
    EXPECT_EQ(find.edit()->maxLength(), 30);
    EXPECT_TRUE(rt::SETSOFTSEEK(true));  // on while the dialog is open

    find.edit()->setText("Fr");
    find.PB_SUCHEN();
    EXPECT_EQ(form->name->text(), "Frankreich");
    EXPECT_EQ(find.buttonText(), "Weiter suchen");
    find.PB_SUCHEN();
    EXPECT_EQ(boxes.texts(), QStringList({"Keine weiteren, gleichen Datensätze gefunden"}));
    EXPECT_EQ(form->name->text(), "Frankreich");

    find.edit()->setText("ÿÿ");  // greater than every key; a change: a first search again
    EXPECT_EQ(find.buttonText(), "Suchen");
    find.PB_SUCHEN();
    EXPECT_EQ(boxes.texts().last(), "Nicht gefunden !");
    EXPECT_EQ(form->name->text(), "Frankreich");

    form->SERVER()->GOBOTTOM();
    const QString last = form->name->text();
    form->SERVER()->GOTOP();
    find.edit()->setText(last.left(3));
    find.PB_SUCHEN();
    EXPECT_EQ(form->name->text(), last);
    find.PB_SUCHEN();
    EXPECT_EQ(boxes.texts().last(), "Ende der Datenbank erreicht");
    EXPECT_TRUE(form->SERVER()->EoF());
    find.PB_ENDE();
  }
  EXPECT_FALSE(rt::SETSOFTSEEK(false));  // restored
}

TEST_F(ListAndFindTest, FindOnANumericOrder) {
  form->SERVER()->SETORDER(QStringLiteral("L_ID"));
  SUCHEN find(form);
  EXPECT_EQ(find.keyType(), "N");
  EXPECT_EQ(find.labelText(), "Suchen nach L_ID :");
  find.edit()->setText("35");  // soft: the next greater key
  find.PB_SUCHEN();
  EXPECT_EQ(form->name->text(), "Deutschland");
  find.ENDDIALOG();
}

}  // namespace
