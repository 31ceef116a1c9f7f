#include "platform/ui/FontFaces.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

std::vector<TFontFace> EnumFontFaces() {
    ui_internal::EnsureToolkit();
    std::vector<TFontFace> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        int type = QFontDatabase::isScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        faces.push_back(TFontFace{ui_internal::FromQ(family), type});
    }
    return faces;
}
