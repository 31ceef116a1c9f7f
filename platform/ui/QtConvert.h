// Between the layer's own types and the toolkit's, in one place: text (our
// bytes, read as UTF-8) and the toolkit window behind a control. Only the
// layer's own .cpp files include this.
#pragma once

#include <string>
#include <string_view>

class QString;
class QWidget;
class TWinControl;

namespace ui_internal {

QString ToQ(std::string_view s);
std::string FromQ(const QString& s);
// The control's toolkit window, or null when it has none yet.
QWidget* WindowOf(const TWinControl& control);

}  // namespace ui_internal
