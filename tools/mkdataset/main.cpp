// mkdataset DIR: creates the empty data set (every table file with its memo
// and index file) in DIR. Used at build time; the result is installed as the
// data directory of a fresh installation.
#include "tools/mkdataset/dataset.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream err(stderr);
  if (args.size() != 2) {
    err << "Aufruf: mkdataset VERZEICHNIS\n";
    return 2;
  }
  QString error;
  if (!createDataSet(args.at(1), &error)) {
    err << error << "\n";
    return 1;
  }
  return 0;
}
