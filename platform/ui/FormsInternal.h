// Glue between the forms, standard controls, menus and dialogs of the
// user-interface layer. Only the layer's own .cpp files include this.
#pragma once

#include <cstdint>
#include <string>

class QWidget;
class QString;
class QKeyEvent;
class TWinControl;
class TForm;
class TWidgetControl;
class QObject;
class QPrinter;

namespace forms_internal {

// The control's toolkit window, or null when it has none yet.
QWidget* WindowOf(const TWinControl& control);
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

// Menus: a key pressed while Focus has the focus inside Form. True when a
// menu item took it.
bool DispatchShortCut(TForm& form, uint16_t shortCut, QWidget* focus);
// A context-menu request on Target: true when a popup menu was shown.
bool PopupContextMenu(QWidget* target, int screenX, int screenY);
// The menu bar widget of a form's main menu, made or moved into Parent.
QWidget* MenuBarOf(TForm& form, QWidget* parent);

// Asks a container of this layer to lay out its aligned children again.
inline constexpr uint32_t CM_REALIGN = 0xB000 + 0x100;

// The virtual key of a key event (shifted digits give their digit key, as
// on a US keyboard); 0 for keys the layer does not name.
uint16_t VirtualKeyOf(const QKeyEvent* e);

// Text between the layer's bytes (UTF-8) and the toolkit.
QString ToQ(const std::string& s);
std::string FromQ(const QString& s);

// The printer the print dialog sets up and printing uses.
QPrinter& SharedPrinter();

// The current hint changed.
void SetHint(const std::string& hint);

}  // namespace forms_internal
