#pragma once
// The Windows-1252 codec used at every file boundary (tables, journal, PDF,
// HTML, exports). Every byte round-trips: the five codes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rt {

QChar ansiToUnicode(unsigned char byte);
// The byte for a character, or -1 when Windows-1252 has none.
int unicodeToAnsi(char16_t ch);

QString fromAnsi(QByteArrayView bytes);
// Characters without a Windows-1252 byte become `replacement`.
QByteArray toAnsi(QStringView text, char replacement = '?');
bool isAnsiEncodable(QStringView text);

}  // namespace rt
