// Glue between the units of the user-interface layer. Only its own .cpp
// files include this; toolkit classes are only named here, never defined.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Graphics.h"

class QPainter;
class QString;
class QColor;
class QFont;
class QImage;

namespace ui_internal {

// Starts the toolkit when nothing has yet (tests and tools create controls
// without a program object).
void EnsureToolkit();

// Lets Canvas draw with Painter (owned by the caller) until it is unbound.
// The painter's clip at this moment is where the canvas may draw.
void BindCanvas(TCanvas& canvas, QPainter* painter);
void UnbindCanvas(TCanvas& canvas);
// Replaces a bitmap's pixels.
void SetBitmapImage(TBitmap& bitmap, const QImage& image);

// The virtual key of a toolkit key code (keypad keys apart when Keypad).
uint16_t VirtualKeyOf(int key, bool keypad);

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// Text in an encoding (UTF-8 or Windows-1252) for the toolkit.
QString DecodeText(std::string_view text, TTextEncoding encoding);

}  // namespace ui_internal
