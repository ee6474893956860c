// Quattrix: connect four against the computer.
#include "game/qxwin.h"
#include "shell/meldungen/boxservice.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  meldungen::ScopedBoxMessages boxes;
  QXWIN window;
  window.show();
  return app.exec();
}
