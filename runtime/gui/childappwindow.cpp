#include "runtime/gui/childappwindow.h"

#include "runtime/gui/shellwindow.h"
#include "runtime/gui/timer.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

namespace rt {

CHILDAPPWINDOW::CHILDAPPWINDOW(SHELLWINDOW* owner) : QWidget(nullptr), owner_(owner) {
  if (owner_) {
    sub_ = owner_->mdiArea()->addSubWindow(this);
    sub_->setAttribute(Qt::WA_DeleteOnClose);
  }
  addCommands<CHILDAPPWINDOW>(this, {{"ENDWINDOW", &CHILDAPPWINDOW::endWindowCommand}});
}

CHILDAPPWINDOW::~CHILDAPPWINDOW() {
  // The window may go while a command of its own menu is still running.
  MENU* menu = menu_;
  menu_ = nullptr;
  releaseMenu(menu, owner_.data());
}

void CHILDAPPWINDOW::endWindowCommand() { ENDWINDOW(); }

QString CHILDAPPWINDOW::CAPTION() const { return sub_ ? sub_->windowTitle() : windowTitle(); }

void CHILDAPPWINDOW::setCAPTION(const QString& caption) {
  setWindowTitle(caption);
  if (sub_) sub_->setWindowTitle(caption);
}

void CHILDAPPWINDOW::setMenu(MENU* menu) {
  MENU* old = menu_;
  menu_ = menu;
  if (menu_) {
    menu_->setParent(this);
    if (owner_) connect(menu_, &MENU::command, owner_.data(), &SHELLWINDOW::dispatchCommand);
  }
  if (owner_) owner_->childMenuChanged(this);
  if (old && old != menu_) releaseMenu(old, this);
}

void CHILDAPPWINDOW::SHOW() {
  if (sub_) sub_->show();
  show();
}

void CHILDAPPWINDOW::TOTOP() {
  if (!sub_) {
    raise();
    return;
  }
  if (sub_->isMinimized()) sub_->showNormal();
  if (!sub_->isVisible()) sub_->show();
  owner_->mdiArea()->setActiveSubWindow(sub_);
  sub_->raise();
}

bool CHILDAPPWINDOW::ISICONIC() const { return sub_ ? sub_->isMinimized() : isMinimized(); }
bool CHILDAPPWINDOW::ISZOOMED() const { return sub_ ? sub_->isMaximized() : isMaximized(); }

void CHILDAPPWINDOW::RESTORE() {
  if (sub_) sub_->showNormal();
}

void CHILDAPPWINDOW::MINIMIZE() {
  if (sub_) sub_->showMinimized();
}

bool CHILDAPPWINDOW::ENDWINDOW() { return sub_ ? sub_->close() : close(); }

void CHILDAPPWINDOW::closeEvent(QCloseEvent* event) {
  if (!QUERYCLOSE()) {
    event->ignore();
    return;
  }
  event->accept();
  closed_ = true;
  emit closed(this);
}

void CHILDAPPWINDOW::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PainterCanvas canvas(&painter, fromQSize(size()));
  canvas_ = &canvas;
  EXPOSE();
  canvas_ = nullptr;
}

void CHILDAPPWINDOW::DRAW(const DRAWOBJECT& object) {
  if (canvas_) object.DRAW(*canvas_);
}

void CHILDAPPWINDOW::DRAW(const DrawList& objects) {
  if (canvas_) rt::DRAW(*canvas_, objects);
}

static int canvasHeight(const SHELLWINDOW* owner) {
  return owner ? owner->mdiArea()->viewport()->height() : 0;
}

POINT CHILDAPPWINDOW::ORIGIN() const {
  const QWidget* w = sub_ ? static_cast<const QWidget*>(sub_) : this;
  return fromQt(w->pos(), canvasHeight(owner_), w->height());
}

void CHILDAPPWINDOW::setORIGIN(POINT p) {
  QWidget* w = sub_ ? static_cast<QWidget*>(sub_) : this;
  w->move(toQt(p, canvasHeight(owner_), w->height()));
}

DIMENSION CHILDAPPWINDOW::SIZE() const { return fromQSize(sub_ ? sub_->size() : size()); }

void CHILDAPPWINDOW::setSIZE(DIMENSION d) {
  if (sub_)
    sub_->resize(toQSize(d));
  else
    resize(toQSize(d));
}

void CHILDAPPWINDOW::REGISTERTIMER(int milliseconds, bool once) {
  if (!timer_) timer_ = new WindowTimer([this] { TIMER(); }, this);
  timer_->registerTimer(milliseconds, once);
}

}  // namespace rt
