#pragma once
// Optional methods that callers look for on a window before calling them
// ("when the window has a method RECEIVEBROADCASTMESSAGE ..."): a window
// class offers one by deriving from the matching interface.
#include <QString>

class QObject;

namespace rt {

class BroadcastReceiver {
 public:
  virtual ~BroadcastReceiver() = default;
  virtual void RECEIVEBROADCASTMESSAGE(const QString& message) = 0;
};

class FocusHighlightable {
 public:
  virtual ~FocusHighlightable() = default;
  virtual void HIGHLIGHTFOCUS(bool on) = 0;
};

class FullVisible {
 public:
  virtual ~FullVisible() = default;
  virtual void FULLVISIBLE() = 0;
};

}  // namespace rt

namespace rt {

// The main window's list of open forms, as forms see it: they register and
// deregister themselves, broadcast changes and look each other up by name.
class ChildWindowHost {
 public:
  virtual ~ChildWindowHost() = default;
  virtual void ADDCHILDWINDOW(QObject* window) = 0;
  virtual void DELETECHILDWINDOW(QObject* window) = 0;
  virtual void BROADCASTMESSAGE(QObject* sender, const QString& message) = 0;
  virtual QObject* IFCHILDWINDOW(const QString& nameSym) const = 0;
};

}  // namespace rt
