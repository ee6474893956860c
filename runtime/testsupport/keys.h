#pragma once
// Keys as a user types them: every press and every release goes to the
// widget that has the focus at that moment (a press may move the focus, or
// open or close a box, before its release comes), as the window system
// delivers them. Boxes that open on the way are answered the same way: a
// key sent to the box once it is up, from a timer of the box's own event
// loop.
//
// Header only: the tests that include it link Qt6::Test.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace rt::testsupport {

// The widget that gets the next key: an open popup (a menu, a drop-down
// list) first, then the focus widget, else the active modal window, else
// the active window.
inline QWidget* keyTarget() {
  if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
  if (QWidget* f = QApplication::focusWidget()) return f;
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  return QApplication::activeWindow();
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  if (QWidget* t = keyTarget()) QTest::sendKeyEvent(QTest::Press, t, key, text, mods);
}
inline void releaseKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  if (QWidget* t = keyTarget()) QTest::sendKeyEvent(QTest::Release, t, key, text, mods);
}

// One key stroke: its press, the events it caused, its release.
inline void strokeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  pressKey(key, mods);
  QApplication::processEvents();
  releaseKey(key, mods);
  QApplication::processEvents();
}

// The characters of a text, each pressed and released, with no pause
// between them (a keyboard-wedge scanner types so).
inline void typeText(const QString& text) {
  for (const QChar c : text) {
    const QString s(c);
    Qt::Key key = Qt::Key_unknown;
    const ushort u = c.toUpper().unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) key = Qt::Key(u);
    else if (c == u'.') key = Qt::Key_Period;
    else if (c == u',') key = Qt::Key_Comma;
    else if (c == u' ') key = Qt::Key_Space;
    else if (c == u'_') key = Qt::Key_Underscore;
    else if (c == u'-') key = Qt::Key_Minus;
    const Qt::KeyboardModifiers mods = c.isUpper() || c == u'_' ? Qt::ShiftModifier : Qt::NoModifier;
    if (QWidget* t = keyTarget()) QTest::sendKeyEvent(QTest::Press, t, key, s, mods);
    if (QWidget* t = keyTarget()) QTest::sendKeyEvent(QTest::Release, t, key, s, mods);
  }
  QApplication::processEvents();
}

// The message box that is up, if any.
inline QMessageBox* openMessageBox() {
  if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); b && b->isVisible()) return b;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
  return nullptr;
}

// Answers message boxes as they open: each one seen gets its text noted,
// is made the active window (as a window manager does with a new box) and
// gets the key `answer` gives for it (the n-th box, counted from 0): the
// press on the box's focused button, the release a moment later on
// whatever has the focus then. The window that was active before the box
// gets the activation back when the box has gone. A box that is still up
// when `limit` boxes were answered stays up for the test to find.
class BoxAnswers : public QObject {
 public:
  QStringList texts;
  explicit BoxAnswers(std::function<Qt::Key(int)> answer, int limit = 10)
      : answer_(std::move(answer)), limit_(limit), home_(QApplication::activeWindow()) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { answerOne(); });
    timer_.start();
  }
  explicit BoxAnswers(Qt::Key key = Qt::Key_Return, int limit = 10)
      : BoxAnswers([key](int) { return key; }, limit) {}

 private:
  void answerOne() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !qobject_cast<QMessageBox*>(active)) home_ = active;
    if (int(texts.size()) >= limit_) return;
    QMessageBox* box = openMessageBox();
    if (!box || box == last_) return;
    last_ = box;
    texts << box->text();
    QApplication::setActiveWindow(box);
    if (QWidget* def = box->defaultButton()) def->setFocus(Qt::ActiveWindowFocusReason);
    const Qt::Key key = answer_(int(texts.size()) - 1);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::sendKeyEvent(QTest::Press, target, key, QString(), Qt::NoModifier);
    QPointer<QWidget> home = home_;
    QPointer<QMessageBox> closed = box;
    QTimer::singleShot(0, [home, closed, key] {
      QWidget* now = QApplication::activeWindow();
      if (home && (!now || !now->isVisible() || now == closed.data())) QApplication::setActiveWindow(home);
      releaseKey(key);
    });
  }
  std::function<Qt::Key(int)> answer_;
  int limit_;
  QPointer<QWidget> home_;
  QPointer<QMessageBox> last_;
  QTimer timer_;
};

}  // namespace rt::testsupport
