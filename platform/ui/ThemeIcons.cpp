#include "platform/ui/ThemeIcons.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/ui/Resources.h"
#include "platform/ui/UiInternal.h"

namespace {

// A desktop without a theme of its own (a bare X session, the off-screen
// platform) still finds the common theme the program's set-up installs.
void PrepareTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    ui_internal::EnsureToolkit();
    // Platforms without a desktop of their own (off-screen) name no theme
    // and look in no system folder: the desktop's usual places.
    QStringList paths = QIcon::themeSearchPaths();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
    QStringList wanted = {QDir::homePath() + "/.local/share/icons"};
    for (const QString& d : dataDirs.split(':', Qt::SkipEmptyParts)) wanted << d + "/icons";
    bool added = false;
    for (const QString& p : wanted)
        if (!paths.contains(p)) {
            paths << p;
            added = true;
        }
    if (added) QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName("hicolor");
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor")) QIcon::setFallbackThemeName("Adwaita");
}

// The middle of a toolbar image's ink (what it draws other than its white
// paper) is at least this dark, well below the grey of a disabled button's
// embossed shape.
constexpr int InkLuma = 0x60;
// Pixels this light are paper, which the disabled look leaves out as well.
constexpr int PaperLuma = 0xE0;

int Luma(QRgb p) { return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000; }

// Some themes draw an image in light tones only (a pale folder, a grey
// cross, a faint page): on the button face it looked as faint as a
// disabled button. Such an image is darkened until the middle of its ink
// is as dark as a well-drawn image's; each channel keeps its distance from
// white in proportion, so white stays white and colours keep their hue.
void DarkenPaleImage(QImage& pixels) {
    std::vector<int> ink;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(line[x]) >= 0x80 && Luma(line[x]) < PaperLuma) ink.push_back(Luma(line[x]));
    }
    if (ink.empty()) return;
    auto middle = ink.begin() + std::ptrdiff_t(ink.size() / 2);
    std::nth_element(ink.begin(), middle, ink.end());
    if (*middle <= InkLuma) return;
    const double stretch = double(0xFF - InkLuma) / double(0xFF - *middle);
    auto channel = [stretch](int c) { return std::max(0, 0xFF - int((0xFF - c) * stretch + 0.5)); };
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = qRgba(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])), qAlpha(line[x]));
    }
}

}  // namespace

bool ThemeIconExists(const std::string& name) {
    PrepareTheme();
    return !name.empty() && QIcon::hasThemeIcon(QString::fromStdString(name));
}

void AddThemeImages(TCustomImageList& list, const std::vector<TThemeImage>& images) {
    PrepareTheme();
    const int width = list.GetWidth(), height = list.GetHeight();
    for (const TThemeImage& entry : images) {
        TBitmap image;
        if (ThemeIconExists(entry.ThemeName)) {
            const QIcon icon = QIcon::fromTheme(QString::fromStdString(entry.ThemeName));
            QImage pixels = icon.pixmap(QSize(width, height), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            if (pixels.size() != QSize(width, height)) {
                // A theme without that size gives a smaller one: centred.
                QImage cell(width, height, QImage::Format_ARGB32);
                cell.fill(Qt::transparent);
                for (int y = 0; y < pixels.height() && y < height; ++y)
                    for (int x = 0; x < pixels.width() && x < width; ++x)
                        cell.setPixel((width - pixels.width()) / 2 + x, (height - pixels.height()) / 2 + y,
                                      pixels.pixel(x, y));
                pixels = cell;
            }
            // A disabled button draws the dark pixels of its image only;
            // the theme shades its paper and labels near white, which
            // would fill the disabled shape: those count as white.
            for (int y = 0; y < pixels.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
                for (int x = 0; x < pixels.width(); ++x)
                    if (qRed(line[x]) >= 0xE0 && qGreen(line[x]) >= 0xE0 && qBlue(line[x]) >= 0xE0)
                        line[x] = qRgba(0xFF, 0xFF, 0xFF, qAlpha(line[x]));
            }
            DarkenPaleImage(pixels);
            image.SetAlphaFormat(afDefined);
            ui_internal::SetBitmapImage(image, pixels);
            list.Add(&image, nullptr);
            continue;
        }
        if (!entry.OwnImage.empty()) {
            LoadBitmapResource(image, entry.OwnImage);
            if (image.GetWidth() >= width && image.GetHeight() >= height) {
                const TColor key = image.GetCanvas().GetPixel(0, image.GetHeight() - 1);
                list.AddMasked(image, key);
                continue;
            }
        }
        QImage blank(width, height, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        image.SetAlphaFormat(afDefined);
        ui_internal::SetBitmapImage(image, blank);
        list.Add(&image, nullptr);
    }
}
