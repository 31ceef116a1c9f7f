/*
 * Asks the toolkit's MIME database for a file's type description and its icon provider for the
 * file's icon, passing names through the UTF-8 helpers.
 */
#include "platform/ui/FileTypes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

std::string FileTypeName(const std::string& fileName) {
    // Built once, then reused by every call.
    static const QMimeDatabase types;
    return ui_internal::FromQ(types.mimeTypeForFile(ui_internal::ToQ(fileName)).comment());
}

bool GetFileIcon(const std::string& fileName, int size, TBitmap& bitmap) {
    ui_internal::EnsureToolkit();
    static QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(ui_internal::ToQ(fileName)));
    // Falls back to the generic file icon; false only when that is null too, or the bitmap still
    // ends up empty.
    if (icon.isNull()) icon = provider.icon(QFileIconProvider::File);
    if (icon.isNull()) return false;
    bitmap.SetAlphaFormat(afDefined);
    ui_internal::SetBitmapImage(bitmap, icon.pixmap(size, size).toImage());
    return !bitmap.Empty();
}
