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
class QCursor;
class QWidget;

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
// A bitmap's pixels, to read or change in place.
QImage& BitmapImage(TBitmap& bitmap);
// The painter a canvas draws with now (null without a device).
QPainter* CanvasPainter(TCanvas& canvas);

// The virtual key of a toolkit key code (keypad keys apart when Keypad).
uint16_t VirtualKeyOf(int key, bool keypad);

// What the last key press that reached a control's window did there: it
// was taken when the key-down handler cleared the key or the key gave a
// character.
struct TKeyNote {
    bool Reached = false;
    bool Taken = false;
};
TKeyNote& LastKeyNote();

// The program's own cursor at a slot of the screen's cursor table (see
// Resources.h); false for the toolkit's standard shapes.
bool ProgramCursor(int16_t cursor, QCursor& out);

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// Text in an encoding (UTF-8 or Windows-1252) for the toolkit.
QString DecodeText(std::string_view text, TTextEncoding encoding);

// Whether Window is the help window (Help.h).
bool IsHelpWindow(const QWidget* window);

}  // namespace ui_internal
