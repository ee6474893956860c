#pragma once
// The message protocol of the program's own controls over a Qt control:
// every Qt event that stands for a Windows message passes the control's
// DISPATCH first. DISPATCH answers 0 to let the control's own handling run
// (the default window procedure), non-zero to consume the event. A
// DISPATCH that wants to act after the control's own handling calls
// defaultHandling(event) first; that handling runs at most once per event.
//
// A mouse press is preceded by WM_MOUSEACTIVATE, as Windows does it.
// The control id, when given, is kept where controlIdOf() reads it.
//
// A key release is the control's WM_KEYUP only when the control had the
// key's press too: the Enter or Escape that answers a message box, or that
// chooses in an open drop-down list, is pressed there and released after
// the focus came back here, and must not run this control's keys.
#include "framework/windowbase.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSet>

template <class Base>
class DispatchingControl : public Base {
 public:
  using Base::Base;

  // The base: the control's own handling.
  virtual qint64 DISPATCH(WinEvent& event) {
    defaultHandling(event);
    return 0;
  }

 protected:
  void defaultHandling(WinEvent& event) {
    if (defaultDone_ || !event.qtEvent || event.qtEvent != current_) return;
    defaultDone_ = true;
    defaultResult_ = Base::event(event.qtEvent);
  }

  // Runs `w` through DISPATCH as the message of the Qt event `e` and then,
  // unless consumed or done already, the control's own handling.
  bool dispatchEvent(QEvent* e, WinEvent w) {
    QEvent* outer = current_;
    const bool outerDone = defaultDone_;
    const bool outerResult = defaultResult_;
    current_ = e;
    defaultDone_ = false;
    defaultResult_ = false;
    const qint64 result = DISPATCH(w);
    bool handled = true;
    if (result != 0) e->accept();
    else handled = defaultDone_ ? defaultResult_ : Base::event(e);
    current_ = outer;
    defaultDone_ = outerDone;
    defaultResult_ = outerResult;
    return handled;
  }

  bool event(QEvent* e) override {
    // A held key repeats its press but is released once: Windows sends a
    // single WM_KEYUP, so the repeated releases Qt reports are left out.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->isAutoRepeat()) return Base::event(e);
    if (e->type() == QEvent::KeyPress) {
      pressed_.insert(static_cast<QKeyEvent*>(e)->key());
    } else if (e->type() == QEvent::KeyRelease && !pressed_.remove(static_cast<QKeyEvent*>(e)->key())) {
      return Base::event(e);
    } else if (e->type() == QEvent::FocusOut) {
      // Keys still down go with the focus; their releases are not ours.
      pressed_.clear();
    }
    WinEvent w = winEventOf(this, e);
    if (w.message == 0) return Base::event(e);
    if (w.message == wm::LBUTTONDOWN || w.message == wm::RBUTTONDOWN) {
      WinEvent a = w;
      a.message = wm::MOUSEACTIVATE;
      a.wParam = 0;
      a.lParam = 0;
      a.qtEvent = nullptr;
      DISPATCH(a);
    }
    const bool handled = dispatchEvent(e, w);
    // Keys stay with the control, as in Windows, where a key of a control
    // never reaches its window (which would run the window's hot keys a
    // second time). Enter, Escape and Tab go on to the dialog's buttons
    // and the focus chain.
    if (w.message == wm::KEYDOWN || w.message == wm::KEYUP) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_Tab &&
          key != Qt::Key_Backtab) {
        e->accept();
        return true;
      }
    }
    return handled;
  }

 private:
  QSet<int> pressed_;  // keys pressed here and not yet released
  QEvent* current_ = nullptr;
  bool defaultDone_ = false;
  bool defaultResult_ = false;
};
