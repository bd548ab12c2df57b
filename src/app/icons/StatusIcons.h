#pragma once

#include "core/StatusIconState.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace tappino {

// The seven tray images, 18 x 16 points each, drawn once per state and scale and kept.
// Template images hold only black with varying transparency; the tray shows them in the panel's
// own colour (`tinted`). Main thread only.
class StatusIcons {
  public:
    static constexpr int width = 18;
    static constexpr int height = 16;

    StatusIcons() = delete;

    // The same image object for every request of a state and scale.
    static const QImage& image(StatusIconState state, int scale = 1);
    static bool isTemplate(StatusIconState state);
    static QColor color(StatusIconState state);
    static QString accessibilityText(StatusIconState state);

    // A template image filled with the given colour, keeping its transparency.
    static QImage tinted(const QImage& image, const QColor& color);
    // For the tray: the image centred on square canvases (22 and 44 pixels), templates tinted. Where
    // the icon theme (an installed copy) or `iconFolder` has the state's icon, the icon also carries
    // its name, so that a StatusNotifier host loads that icon and recolours a symbolic one; hosts
    // that take only pictures get the drawing.
    static QIcon trayIcon(StatusIconState state, const QColor& panelForeground,
                          const QString& iconFolder = {});
    // The icon theme or `iconFolder` holds the state's icon under its theme name.
    static bool hasNamedIcon(StatusIconState state, const QString& iconFolder);
    // The status icons the build wrote, for a program started from its build folder (empty for an
    // installed one): the folder a StatusNotifier host is pointed at, so that a copy that was never
    // installed has its symbolic icons recoloured for the panel too.
    static QString buildTreeIconFolder();
    // The same pictures without asking the icon theme for the name (which costs a theme lookup).
    static QIcon trayPictures(StatusIconState state, const QColor& panelForeground);
    // The state's name in the icon theme: templates are symbolic icons, the desktop recolours them
    // to suit the panel; the coloured states keep their colour.
    static QString themeIconName(StatusIconState state);
    // The state's icon as installed into the hicolor theme: an SVG of the drawn shape, 18 x 18.
    static QByteArray svg(StatusIconState state);
    // The panel's text colour as far as can be told: GNOME's top bar is dark whatever the theme;
    // elsewhere what the desktop says (its colour scheme, Plasma's colours), else the palette.
    static QColor panelForeground();
    // Where the desktop's word comes from (none: the palette only).
    static void setDesktopPanelForeground(std::function<std::optional<QColor>()> source);

    static QColor systemOrange() { return QColor(255, 149, 0); }
    static QColor systemRed() { return QColor(255, 59, 48); }

  private:
    static QImage draw(StatusIconState state, int scale);
    static std::function<std::optional<QColor>()>& desktopPanelForeground();
};

}  // namespace tappino
