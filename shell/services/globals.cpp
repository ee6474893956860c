#include "shell/services/globals.h"

#include "runtime/data/dbserver.h"

void setGlobalColours() {
  FARBEHELLGELB = rt::COLOR(251, 245, 153);
  FARBEHELLROT = rt::COLOR(255, 210, 210);
  FARBEHELLGRAU = rt::COLOR(210, 210, 210);
}

void DBINIT(const QString& path) {
  DATENPFAD = path;
  // A single blank stands for "no directory stored": the working directory.
  rt::dataDefaults().dataDirectory = path.trimmed();
}
