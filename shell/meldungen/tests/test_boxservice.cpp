/*
 * Drives real message boxes through the installed service and checks blocking, captions, buttons
 * and answers. Showing a box does not return until it closes, so each test first arms whenBoxOpen
 * and then shows the box; the callback runs inside the box's own event loop, inspects it and ends
 * it. The callbacks write into locals of the test by reference, which stay alive because the show
 * call returns after them. The assertions on those locals follow once the box is gone.
 */
#include "shell/meldungen/boxservice.h"
#include "shell/meldungen/meldungen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

QApplication& app() {
  // QApplication keeps a reference to argc and the argv pointers for its whole life, so all three
  // are static.
  static int argc = 1;
  static char name[] = "shell_meldungen_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive every widget of every test.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Finds the box from outside, since the service hands out no pointer to it. Hidden boxes are
// skipped, so null also means that the box has closed.
QMessageBox* openBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
  return nullptr;
}

QAbstractButton* buttonNamed(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

// Runs `whileOpen` once the box is up (the event loop of the box calls it).
void whenBoxOpen(std::function<void(QMessageBox*)> whileOpen) {
  // The timer can fire only when an event loop runs. The service shows its box before it enters
  // its loop, so arming the timer beforehand finds the box visible.
  QTimer::singleShot(20, [whileOpen] {
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    whileOpen(box);
  });
}

// A click delivered the way the window system delivers it, so that a window
// blocked by a modal box does not get it.
void systemClick(QPushButton* button) {
  // The click goes to the native window, not to the button, because a click sent straight to a
  // widget would bypass the modal block. The position is therefore mapped to window coordinates.
  QWindow* window = button->window()->windowHandle();
  QPoint at = button->mapTo(button->window(), button->rect().center());
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

struct Window {
  QWidget widget;
  QPushButton* button;
  int clicks = 0;
  Window() {
    auto* layout = new QVBoxLayout(&widget);
    button = new QPushButton("Knopf");
    layout->addWidget(button);
    // The handler captures this, so a Window must stay where it was constructed.
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    widget.resize(200, 100);
    widget.show();
    // Waiting for exposure makes sure the native window that systemClick needs exists and is on
    // screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
  }
};

class BoxService : public ::testing::Test {
 protected:
  void SetUp() override { app(); }
  meldungen::ScopedBoxMessages boxes;
};

TEST_F(BoxService, UnownedBoxBlocksNoOtherWindow) {
  Window other;
  QString caption, text;
  bool modal = true;
  // The value -1 tells a callback that never ran from one that counted no clicks.
  int clicksWhileOpen = -1;
  whenBoxOpen([&](QMessageBox* box) {
    caption = box->windowTitle();
    text = box->text();
    modal = QApplication::activeModalWidget() != nullptr || box->isModal();
    systemClick(other.button);
    clicksWhileOpen = other.clicks;
    QTest::mouseClick(buttonNamed(box, "OK"), Qt::LeftButton);
  });
  meldungen::FEHLERWIN("Datei fehlt");
  EXPECT_EQ(caption, "Fehler");
  EXPECT_EQ(text, "Datei fehlt");
  EXPECT_FALSE(modal);
  EXPECT_EQ(clicksWhileOpen, 1);
  EXPECT_EQ(openBox(), nullptr);
}

TEST_F(BoxService, OwnedBoxIsModalToItsOwnerOnly) {
  Window owner;
  Window other;
  rt::MessageRequest r;
  r.text = "Wirklich?";
  r.caption = "Frage";
  r.buttons = rt::MsgButtons::YesNo;
  // The service goes from this button up to its top-level window, so the whole window is blocked.
  r.owner = owner.button;  // any widget of the window
  Qt::WindowModality modality = Qt::NonModal;
  int ownerClicks = -1, otherClicks = -1;
  whenBoxOpen([&](QMessageBox* box) {
    modality = box->windowModality();
    systemClick(owner.button);
    systemClick(other.button);
    ownerClicks = owner.clicks;
    otherClicks = other.clicks;
    QTest::mouseClick(buttonNamed(box, "Ja"), Qt::LeftButton);
  });
  EXPECT_EQ(rt::messages().show(r), rt::MsgResult::Yes);
  EXPECT_EQ(modality, Qt::WindowModal);
  EXPECT_EQ(ownerClicks, 0);
  EXPECT_EQ(otherClicks, 1);
}

TEST_F(BoxService, GermanButtonsDefaultAndEscape) {
  struct Case {
    rt::MsgButtons buttons;
    int defaultButton;
    QStringList texts;
    QString defaultText;
    QString escapeText;  // empty: Escape does nothing
    QString press;
    rt::MsgResult answer;
  };
  const Case cases[] = {
      {rt::MsgButtons::Ok, 0, {"OK"}, "OK", "OK", "OK", rt::MsgResult::Ok},
      {rt::MsgButtons::OkCancel, 1, {"OK", "Abbrechen"}, "Abbrechen", "Abbrechen", "OK", rt::MsgResult::Ok},
      {rt::MsgButtons::YesNo, 0, {"Ja", "Nein"}, "Ja", "", "Nein", rt::MsgResult::No},
      {rt::MsgButtons::YesNoCancel, 1, {"Ja", "Nein", "Abbrechen"}, "Nein", "Abbrechen", "Abbrechen",
       rt::MsgResult::Cancel},
      {rt::MsgButtons::AbortRetryIgnore, 2, {"Abbrechen", "Wiederholen", "Ignorieren"}, "Ignorieren", "",
       "Wiederholen", rt::MsgResult::Retry},
      {rt::MsgButtons::RetryCancel, 0, {"Wiederholen", "Abbrechen"}, "Wiederholen", "Abbrechen", "Abbrechen",
       rt::MsgResult::Cancel},
  };
  // Each case answers with the button in press, which may differ from the default: OkCancel has
  // default index 1, "Abbrechen", but presses "OK" and expects Ok.
  for (const Case& c : cases) {
    rt::MessageRequest r;
    r.text = "Text";
    r.caption = "Titel";
    r.icon = rt::MsgIcon::Warning;
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    QStringList texts;
    QString def, esc;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenBoxOpen([&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      def = box->defaultButton() ? box->defaultButton()->text() : QString();
      esc = box->escapeButton() ? box->escapeButton()->text() : QString();
      icon = box->icon();
      QTest::mouseClick(buttonNamed(box, c.press), Qt::LeftButton);
    });
    EXPECT_EQ(rt::messages().show(r), c.answer) << c.texts.join(",").toStdString();
    // Both lists are sorted because QMessageBox arranges buttons by role and platform style, not
    // in the order they were added.
    texts.sort();
    QStringList want = c.texts;
    want.sort();
    EXPECT_EQ(texts, want);
    EXPECT_EQ(def, c.defaultText);
    EXPECT_EQ(esc, c.escapeText);
    EXPECT_EQ(icon, QMessageBox::Warning);
  }
}

TEST_F(BoxService, EscapeAnswersWithCancel) {
  rt::MessageRequest r;
  r.text = "Speichern?";
  r.buttons = rt::MsgButtons::YesNoCancel;
  whenBoxOpen([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(rt::messages().show(r), rt::MsgResult::Cancel);
}

TEST_F(BoxService, ClosingTheOwnerEndsItsBox) {
  auto* owner = new Window;
  rt::MessageRequest r;
  r.text = "Weg";
  r.owner = &owner->widget;
  // Deleting the owner also deletes its child box. The box's destroyed signal ends the loop
  // without a click, and the answer then comes from the service's fallback.
  whenBoxOpen([&](QMessageBox*) { delete owner; });
  EXPECT_EQ(rt::messages().show(r), rt::MsgResult::Ok);
  EXPECT_EQ(openBox(), nullptr);
}

}  // namespace
