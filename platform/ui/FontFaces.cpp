/*
 * Lists the toolkit's font families as TFontFace entries and resolves a font name to one of them.
 * EnumFontFaces skips private families, strips foundry suffixes with PlainFamily and merges
 * case-insensitive duplicates. PresentFontFace looks a name up in that list, then asks the toolkit
 * which family it would draw the name in.
 */
#include "platform/ui/FontFaces.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "platform/core/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

namespace {

// The toolkit names a family made by several foundries once for each,
// "Nimbus Roman [urw]" and "Nimbus Roman [UKWN]": it is one face.
QString PlainFamily(const QString& family) {
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    // Requiring bracket > 0 keeps a name that begins with " [" whole.
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

}  // namespace

std::vector<TFontFace> EnumFontFaces() {
    ui_internal::EnsureToolkit();
    std::vector<TFontFace> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        const int type = QFontDatabase::isScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        const std::string name = ui_internal::FromQ(PlainFamily(family));
        auto same = std::find_if(faces.begin(), faces.end(), [&](const TFontFace& f) { return SameText(f.Name, name); });
        if (same == faces.end()) faces.push_back(TFontFace{name, type});
        else same->FontType |= type;
    }
    return faces;
}

std::string PresentFontFace(const std::string& name) {
    const std::vector<TFontFace> faces = EnumFontFaces();
    auto listed = [&faces](const std::string& n) -> const TFontFace* {
        for (const TFontFace& f : faces)
            if (SameText(f.Name, n)) return &f;
        return nullptr;
    };
    if (const TFontFace* f = listed(name)) return f->Name;
    // The face the text of such a font is drawn in.
    TFont font;
    font.SetName(name);
    // The toolkit's substitution decides the face; its foundry suffix is stripped so it can match
    // the list.
    const QString drawn = PlainFamily(QFontInfo(ui_internal::ToQFont(font)).family());
    if (const TFontFace* f = listed(ui_internal::FromQ(drawn))) return f->Name;
    // When neither name is listed, the first listed face is returned.
    return faces.empty() ? std::string() : faces.front().Name;
}
