#include "platform/ui/FileTypes.h"

#include <QMimeDatabase>
#include <QMimeType>

#include "platform/ui/QtConvert.h"

std::string FileTypeName(const std::string& fileName) {
    static const QMimeDatabase types;
    return ui_internal::FromQ(types.mimeTypeForFile(ui_internal::ToQ(fileName)).comment());
}
