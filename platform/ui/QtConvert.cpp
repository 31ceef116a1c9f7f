/*
 * Converts text between std::string, read as UTF-8 bytes, and QString, and maps a windowed control
 * to its toolkit widget.
 */
#include "platform/ui/QtConvert.h"

#include <QString>
#include <QWidget>

#include "platform/ui/Controls.h"

namespace ui_internal {

// The explicit size lets a view that is not null-terminated convert correctly.
QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string FromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QWidget* WindowOf(const TWinControl& control) {
    // Returns null instead of calling GetHandle while no handle exists.
    if (!control.HandleAllocated()) return nullptr;
    return static_cast<QWidget*>(const_cast<TWinControl&>(control).GetHandle());
}

}  // namespace ui_internal
