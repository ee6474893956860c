// Kellaris: the start program of the wine cellar.
#include "launcher/launcher.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  LAUNCHER launcher(QCoreApplication::applicationDirPath());
  return launcher.START();
}
