#pragma once
// The barcode font "EAN-13 Half Height": a TrueType font of our own, made at
// build time (barcodes/tools/make_barcode_font.py), installed beside the
// program and registered with the application at start-up.
//
// Its bars are whole modules of 1/32 em. A font of this face becomes a QFont
// for a device only through barcodeFontForDevice: its pixel size is then a
// multiple of 32 device dots, so every bar edge falls on a whole dot and a
// scanner reads bars and spaces of equal module widths.
#include <QFont>
#include <QString>

namespace rt {

inline const QString kBarcodeFamily = QStringLiteral("EAN-13 Half Height");
// The font file's name, beside the program and in the build tree's barcodes/.
inline const QString kBarcodeFontFile = QStringLiteral("EAN13HalfHeight.ttf");
// Modules (narrowest bars) per em.
inline constexpr int kBarcodeModulesPerEm = 32;

bool isBarcodeFace(const QString& family);

// Registers the font file with the application's font database; false (and
// nothing registered) when the file is missing or unreadable. A second call
// for the same file registers nothing new.
bool registerBarcodeFont(const QString& file);
// The program's own: the file in `directory` (the program's directory).
bool registerBarcodeFontIn(const QString& directory);

// The pixel size at which one module is a whole number of dots: the largest
// multiple of kBarcodeModulesPerEm not above `nominalPixels`, and at least
// one module of one dot.
int barcodePixelSize(double nominalPixels);

// `font` as drawn on a device of `dpi` dots per inch: for the barcode face,
// the pixel size of barcodePixelSize (from its pixel size, or its point size
// at `dpi`), without hinting, antialiasing, kerning and stretch. Any other
// face comes back unchanged.
QFont barcodeFontForDevice(const QFont& font, double dpi);
// The same for the screen (the primary screen's logical dots per inch).
QFont barcodeFontForScreen(const QFont& font);

}  // namespace rt
