// Glue between the forms, standard controls and dialogs of the
// user-interface layer. Only the layer's own .cpp files include this.
#pragma once

#include <cstdint>
#include <string>

class QWidget;
class QKeyEvent;
class TWinControl;
class TForm;
class TWidgetControl;
class QObject;
class QPrinter;

namespace forms_internal {

// Puts Child into Control's window, filling it; the window's focus goes to
// the child.
void HostWidget(TWinControl& control, QWidget* child);

// The control a face link stands for; null once its window is gone.
TWidgetControl* LinkedControl(QObject* link);

// The form whose window is Top, or null.
TForm* FormOfWindow(QWidget* top);

// The application-wide event filter that routes shortcuts, context menus,
// closing, showing and activation of forms; installed once.
void EnsureEventFilter();

// Asks a container of this layer to lay out its aligned children again.
inline constexpr uint32_t CM_REALIGN = 0xB000 + 0x100;

// The virtual key of a key event (shifted digits give their digit key, as
// on a US keyboard); 0 for keys the layer does not name.
uint16_t VirtualKeyOf(const QKeyEvent* e);

// How many key presses a menu's shortcut has taken so far, and how many
// the shortcut of a disabled item has spent without running anything (the
// layer's own key input tells by them what became of a key it sent).
int ShortCutsTaken();
int ShortCutsRefused();

// The printer the print dialog sets up and printing uses.
QPrinter& SharedPrinter();

// The current hint changed.
void SetHint(const std::string& hint);

}  // namespace forms_internal
