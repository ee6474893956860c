#include "bitmaplib/tests/helpers.h"
