#include "print/avpdf.h"

AVPDF::AVPDF(const rt::Value& orientation, const rt::Value& fontPath, const rt::Value& imagePath)
    : KVPDF(orientation, rt::Value("pt"), fontPath, imagePath) {}

void AVPDF::SETFAKTOR(double deviceWidth, double deviceHeight) {
  if (deviceWidth > 0) FAKTORX = PAGEWIDTH() / deviceWidth;
  if (deviceHeight > 0) FAKTORY = PAGEHEIGHT() / deviceHeight;
}

void AVPDF::BOX(double x, double y, double width, double height, const QString& style) {
  RECT(x * FAKTORX, PAGEHEIGHT() - (y + height) * FAKTORY, width * FAKTORX, height * FAKTORY, style);
}

void AVPDF::DRAWLINE(double x1, double y1, double x2, double y2) {
  LINE(x1 * FAKTORX, PAGEHEIGHT() - y1 * FAKTORY, x2 * FAKTORX, PAGEHEIGHT() - y2 * FAKTORY);
}

void AVPDF::AVDRAWTEXT(double x, double y, const QString& text) {
  DRAWTEXT(x * FAKTORX, PAGEHEIGHT() - y * FAKTORY, text);
}

double AVPDF::GETSTRINGWIDTHINPRINTUNITS(const QString& text) { return GETSTRINGWIDTH(text) / FAKTORX; }
