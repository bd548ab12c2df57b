/*
 * Turns each StatusIconState into tray artwork: antialiased raster images filled from
 * StatusIconDrawing's shapes and cached per state and scale, SVG text for themed icons, a colour,
 * a theme icon name and accessible text. trayPictures centres the 1x and 2x images on 22- and
 * 44-pixel canvases and recolours template states to a panel foreground. trayIcon wraps them with
 * a theme name through NamedPictureEngine when an SVG of that name is found in the icon folder or
 * the icon theme. panelForeground takes that colour from the desktop, an installed callback or the
 * application palette.
 */
#include "app/icons/StatusIcons.h"

#include "app/icons/StatusIconDrawing.h"

#include "app/BuildConfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <map>
#include <utility>

namespace tappino {

namespace {

// The drawn pictures under a theme icon's name: Qt's StatusNotifier item sends the name as
// IconName and these pictures as IconPixmap.
class NamedPictureEngine final : public QIconEngine {
  public:
    // Forwards every drawing request to the wrapped pictures and adds the theme name.
    NamedPictureEngine(QIcon pictures, QString name)
        : m_pictures(std::move(pictures)), m_name(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        m_pictures.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pictures.pixmap(size, mode, state);
    }
    // Passes the scale on as the device pixel ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return m_pictures.pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_pictures.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_pictures.availableSizes(mode, state);
    }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_pictures.isNull(); }
    QString key() const override { return QStringLiteral("tappino-named-picture"); }
    // A clone shares the pictures and name, so copies of the icon keep the theme name.
    QIconEngine* clone() const override { return new NamedPictureEngine(m_pictures, m_name); }

  private:
    QIcon m_pictures;
    QString m_name;
};

}  // namespace

// Template states are drawn black and recoloured to the panel's foreground; the red and orange
// states keep their own colours.
bool StatusIcons::isTemplate(StatusIconState state) {
    return state != StatusIconState::secureInputLeaked && state != StatusIconState::english &&
           state != StatusIconState::englishLit;
}

QColor StatusIcons::color(StatusIconState state) {
    switch (state) {
        case StatusIconState::secureInputLeaked:
            return systemRed();
        case StatusIconState::english:
        case StatusIconState::englishLit:
            return systemOrange();
        default:
            return Qt::black;
    }
}

QString StatusIcons::accessibilityText(StatusIconState state) {
    switch (state) {
        case StatusIconState::needsPermission:
            return QCoreApplication::translate("StatusIcons",
                                               "Tappino：キーボードの入力を読む許可が必要です");
        case StatusIconState::paused:
            return QCoreApplication::translate("StatusIcons", "Tappino：一時停止中");
        case StatusIconState::secureInputLeaked:
            return QCoreApplication::translate("StatusIcons",
                                               "Tappino：キー入力が止められたままです（セキュア入力）");
        case StatusIconState::blockedBySecureInput:
            return QCoreApplication::translate("StatusIcons",
                                               "Tappino：セキュア入力でキー入力が止められています");
        case StatusIconState::english:
        case StatusIconState::englishLit:
            return QCoreApplication::translate("StatusIcons", "Tappino：英字（鳴る）");
        case StatusIconState::japanese:
            return QCoreApplication::translate("StatusIcons", "Tappino：日本語");
    }
    return {};
}

QImage StatusIcons::draw(StatusIconState state, int scale) {
    // Transparent premultiplied canvas at scale times the logical size; the transform maps (x, y)
    // to (x * scale, (height - y) * scale), so y = 0 lands on the bottom edge.
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points with y growing upwards from the bottom-left corner.
    painter.setTransform(QTransform(scale, 0, 0, -scale, 0, height * scale));
    // The shape's path operations cost more than the painting: made once for both scales.
    static std::map<StatusIconState, QPainterPath> shapes;
    // Keyed by state only, since the colour is applied at fill time.
    auto shape = shapes.find(state);
    if (shape == shapes.end())
        shape = shapes.emplace(state, StatusIconDrawing::shape(state)).first;
    painter.fillPath(shape->second, color(state));
    return image;
}

const QImage& StatusIcons::image(StatusIconState state, int scale) {
    // Each state and scale is drawn once; std::map never moves its elements on insertion, so the
    // returned reference stays valid for the program's life.
    static std::map<std::pair<StatusIconState, int>, QImage> cache;
    const auto key = std::make_pair(state, scale);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, draw(state, scale)).first;
    return it->second;
}

QImage StatusIcons::tinted(const QImage& image, const QColor& color) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn paints the colour wherever the image has coverage, at the image's alpha, so
    // antialiased edges keep their softness in the new colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

QIcon StatusIcons::trayPictures(StatusIconState state, const QColor& panelForeground) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        // Integer centring: an image 4 pixels narrower than the canvas sits 2 pixels in.
        const int side = 22 * scale;
        QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QImage drawn = image(state, scale);
        if (isTemplate(state))
            drawn = tinted(drawn, panelForeground);
        QPainter painter(&canvas);
        painter.drawImage((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(canvas));
    }
    return icon;
}

QIcon StatusIcons::trayIcon(StatusIconState state, const QColor& panelForeground, const QString& iconFolder) {
    const QIcon icon = trayPictures(state, panelForeground);
    // Without a matching SVG the pictures are returned as they are, with no theme name.
    if (!hasNamedIcon(state, iconFolder))
        return icon;
    return QIcon(new NamedPictureEngine(icon, themeIconName(state)));
}

bool StatusIcons::hasNamedIcon(StatusIconState state, const QString& iconFolder) {
    const QString name = themeIconName(state);
    // The icon folder is checked first; an empty folder goes straight to the icon theme.
    return (!iconFolder.isEmpty() &&
            QFileInfo::exists(iconFolder + QLatin1Char('/') + name + QStringLiteral(".svg"))) ||
           QIcon::hasThemeIcon(name);
}

QString StatusIcons::buildTreeIconFolder() {
    const QString tree = QFileInfo(QString::fromUtf8(build::buildTree)).canonicalFilePath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // The trailing slash stops a program under /a/build2 from matching a tree at /a/build; outside
    // the tree the result is empty.
    if (tree.isEmpty() || !program.startsWith(tree + QLatin1Char('/')))
        return {};
    const QString folder = tree + QStringLiteral("/resources/status");
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString StatusIcons::themeIconName(StatusIconState state) {
    const char* suffix = "";
    // The four template states carry the -symbolic suffix and the coloured ones do not. A value
    // outside the listed states leaves the suffix empty, so the name ends in a hyphen.
    switch (state) {
        case StatusIconState::needsPermission:
            suffix = "needs-permission-symbolic";
            break;
        case StatusIconState::paused:
            suffix = "paused-symbolic";
            break;
        case StatusIconState::secureInputLeaked:
            suffix = "secure-input-leaked";
            break;
        case StatusIconState::blockedBySecureInput:
            suffix = "secure-input-symbolic";
            break;
        case StatusIconState::english:
            suffix = "english";
            break;
        case StatusIconState::englishLit:
            suffix = "english-lit";
            break;
        case StatusIconState::japanese:
            suffix = "japanese-symbolic";
            break;
    }
    return QString::fromUtf8(build::appId) + QLatin1Char('-') + QLatin1String(suffix);
}

QByteArray StatusIcons::svg(StatusIconState state) {
    const QPainterPath shape = StatusIconDrawing::shape(state);
    // Carries the path's own fill rule into the SVG, so holes such as the cut-out glyph fill the
    // same way.
    const char* rule = shape.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
    QString fill;
    if (isTemplate(state)) {
        // GTK recolours a symbolic icon's paths to the panel's text colour; Plasma recolours
        // the ColorScheme-Text class. The grey is for whatever shows the file as it is.
        fill = QStringLiteral(
                   "<style type=\"text/css\">.ColorScheme-Text { color:#bebebe; }</style>\n"
                   "<path class=\"ColorScheme-Text\" style=\"fill:currentColor\" fill-rule=\"%1\"")
                   .arg(QLatin1String(rule));
    } else {
        // Coloured states get a fixed #rrggbb fill from color(), with no ColorScheme-Text class.
        fill = QStringLiteral("<path fill=\"%1\" fill-rule=\"%2\"")
                   .arg(color(state).name(QColor::HexRgb), QLatin1String(rule));
    }
    // %1 ends in an open path tag, which this template completes with the d attribute and the
    // closing tags.
    const QString text = QStringLiteral(
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" "
                             "viewBox=\"0 0 18 18\">\n%1 d=\"%2\"/>\n</svg>\n")
                             .arg(fill, StatusIconDrawing::svgPathData(shape));
    return text.toUtf8();
}

std::function<std::optional<QColor>()>& StatusIcons::desktopPanelForeground() {
    // A function-local static, so the callback outlives any caller and starts empty.
    static std::function<std::optional<QColor>()> source;
    return source;
}

void StatusIcons::setDesktopPanelForeground(std::function<std::optional<QColor>()> source) {
    desktopPanelForeground() = std::move(source);
}

QColor StatusIcons::panelForeground() {
    // On GNOME the panel text is taken as white and the callback is not consulted. Elsewhere, a
    // missing callback or one that returns nothing falls through to the palette's window text
    // colour.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return Qt::white;
    if (const auto& source = desktopPanelForeground()) {
        if (const std::optional<QColor> color = source())
            return *color;
    }
    return QGuiApplication::palette().color(QPalette::WindowText);
}

}  // namespace tappino
