#pragma once
// One QApplication for the GUI tests of this folder.
#include <QApplication>

inline QApplication* picturesApp() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  static int argc = 1;
  static char name[] = "framework_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}
