#pragma once
// One QApplication for the GUI tests of this folder (headless: offscreen).
#include <QApplication>

inline QApplication* testApp() {
  static int argc = 1;
  static char name[] = "rt_gui_tests";
  static char* argv[] = {name, nullptr};
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  return new QApplication(argc, argv);
}
