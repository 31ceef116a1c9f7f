#include "platform/ui/Trash.h"

#include <QFile>
#include <QStandardPaths>

#include "platform/core/FileUtils.h"
#include "platform/ui/QtConvert.h"

bool MoveToTrash(const std::string& fileName, std::string& error) {
    // The toolkit puts the trash of the home file system in the data
    // folder and does not make that folder when it is missing (it then
    // falls back to the current folder).
    const std::string data = ui_internal::FromQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (data.empty() || !ForceDirectories(data)) {
        error = "There is no folder for the trash.";
        return false;
    }
    QFile file(ui_internal::ToQ(fileName));
    if (!file.moveToTrash()) {
        error = file.errorString().isEmpty() ? "The trash cannot take it." : ui_internal::FromQ(file.errorString());
        return false;
    }
    return true;
}
