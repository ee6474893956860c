#include "shell/services/globals.h"

void setGlobalColours() {
  FARBEHELLGELB = rt::COLOR(251, 245, 153);
  FARBEHELLROT = rt::COLOR(255, 210, 210);
  FARBEHELLGRAU = rt::COLOR(210, 210, 210);
}
