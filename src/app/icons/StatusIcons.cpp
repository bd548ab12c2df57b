#include "app/icons/StatusIcons.h"

#include "app/icons/StatusIconDrawing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <map>
#include <utility>

namespace tappino {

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
            return QCoreApplication::translate("StatusIcons", "Tappino：入力監視の許可が必要です");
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
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points with y growing upwards from the bottom-left corner.
    painter.setTransform(QTransform(scale, 0, 0, -scale, 0, height * scale));
    const QColor c = color(state);
    if (state == StatusIconState::englishLit)
        StatusIconDrawing::litKeyCap(painter, c);
    else
        StatusIconDrawing::keyCap(painter, c);
    switch (state) {
        case StatusIconState::needsPermission:
            StatusIconDrawing::permissionOverlay(painter, c);
            break;
        case StatusIconState::paused:
            StatusIconDrawing::pausedSlash(painter, c);
            break;
        case StatusIconState::secureInputLeaked:
        case StatusIconState::blockedBySecureInput:
            StatusIconDrawing::lockOverlay(painter, c);
            break;
        default:
            break;
    }
    return image;
}

const QImage& StatusIcons::image(StatusIconState state, int scale) {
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
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

QIcon StatusIcons::trayIcon(StatusIconState state, const QColor& panelForeground) {
    QIcon icon;
    for (const int scale : {1, 2}) {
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

std::function<std::optional<QColor>()>& StatusIcons::desktopPanelForeground() {
    static std::function<std::optional<QColor>()> source;
    return source;
}

void StatusIcons::setDesktopPanelForeground(std::function<std::optional<QColor>()> source) {
    desktopPanelForeground() = std::move(source);
}

QColor StatusIcons::panelForeground() {
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return Qt::white;
    if (const auto& source = desktopPanelForeground()) {
        if (const std::optional<QColor> color = source())
            return *color;
    }
    return QGuiApplication::palette().color(QPalette::WindowText);
}

}  // namespace tappino
