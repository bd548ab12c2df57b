/*
 * Tests StatusIcons, which draws one image per StatusIconState, keeps it cached per scale, tints
 * copies for the panel colour, exports matching SVGs and theme names, and supplies accessibility
 * text. Pixel probes go through alphaAt, which maps icon points to image pixels at scale 8. A
 * themed fixture writes a temporary hicolor theme from the SVGs so that a tray icon can carry a
 * theme name. The PNGs saved under the build directory are written for people to look at and are
 * never compared.
 */
#include "app/BuildConfig.h"
#include "app/icons/StatusIcons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tappino {
namespace {

using S = StatusIconState;
// At this scale one icon point spans 8 pixels.
constexpr int scale = 8;
// The seven states, in an order matched by index to the names array below.
const S allStates[] = {S::needsPermission, S::paused,     S::secureInputLeaked, S::blockedBySecureInput,
                       S::english,         S::englishLit, S::japanese};

// The alpha at a point given in icon points (origin bottom left, y up).
int alphaAt(S state, double x, double y) {
    // The y axis is flipped. For the point (4, 11) the row is (16 − 11) × 8 = 40 and the column is
    // 4 × 8 = 32.
    const QImage& image = StatusIcons::image(state, scale);
    return qAlpha(image.pixel(static_cast<int>(x * scale), static_cast<int>((16.0 - y) * scale)));
}

// Each state's image is drawn once and kept untouched: tinting it for the tray works on a copy, so
// the next request (of any colour) gets the same pixels, not a picture tinted before.
TEST(StatusIconsTest, ImagesAreMadeOnceAndKeptForReview) {
    const QString dir = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots/icons";
    QDir().mkpath(dir);
    const char* names[] = {"needsPermission", "paused",     "secureInputLeaked", "blockedBySecureInput",
                           "english",         "englishLit", "japanese"};
    std::vector<std::pair<qint64, QImage>> kept;
    for (const S state : allStates)
        kept.emplace_back(StatusIcons::image(state, 2).cacheKey(), StatusIcons::image(state, 2).copy());
    for (int i = 0; i < 7; ++i) {
        const S state = allStates[i];
        // The default scale gives 18x16 pixels, one per point.
        EXPECT_EQ(StatusIcons::image(state).size(), QSize(18, 16));
        StatusIcons::image(state, scale).save(dir + "/" + names[i] + ".png");
        // Tray icons tinted white and black are saved at 44 pixels, one for dark panels and one
        // for light panels.
        StatusIcons::trayIcon(state, Qt::white).pixmap(44, 44).save(dir + "/" + names[i] + "-tray-dark.png");
        StatusIcons::trayIcon(state, Qt::black).pixmap(44, 44).save(dir + "/" + names[i] + "-tray-light.png");
    }
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        const QImage& again = StatusIcons::image(allStates[i], 2);
        EXPECT_EQ(again.cacheKey(), kept[static_cast<std::size_t>(i)].first)
            << "the kept image, not a new one";
        EXPECT_EQ(again, kept[static_cast<std::size_t>(i)].second) << "its pixels untouched by the tint";
        if (i > 0) {
            // Neighbouring states must differ, so no two adjacent entries of allStates share a
            // picture.
            EXPECT_NE(again, kept[static_cast<std::size_t>(i - 1)].second) << "one image per state";
        }
    }
}

// Dark panels outside GNOME must not get black templates: the desktop's word wins over the palette.
TEST(StatusIconsTest, PanelForegroundFollowsTheDesktop) {
    // The desktop variable is saved here and put back at the end, because the cases overwrite it.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    struct Case {
        const char* name;
        const char* desktop;
        std::optional<QColor> desktopSays;
        QColor expected;
    };
    const QColor palette = QGuiApplication::palette().color(QPalette::WindowText);
    // On GNOME the result is white even though the desktop source says black. Elsewhere the
    // source's colour wins, and when the source gives no answer the palette's window text colour
    // is used.
    const Case cases[] = {
        {"GNOME's top bar is dark", "ubuntu:GNOME", QColor(Qt::black), Qt::white},
        {"a dark colour scheme", "KDE", QColor(Qt::white), Qt::white},
        {"Plasma's own text colour", "KDE", QColor(252, 252, 252), QColor(252, 252, 252)},
        {"nothing said", "XFCE", std::nullopt, palette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        StatusIcons::setDesktopPanelForeground([&] { return c.desktopSays; });
        EXPECT_EQ(StatusIcons::panelForeground(), c.expected);
    }
    // Clearing the source falls back to the palette.
    StatusIcons::setDesktopPanelForeground({});
    EXPECT_EQ(StatusIcons::panelForeground(), palette) << "without a source";
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

TEST(StatusIconsTest, TemplatesAreBlackOnlyAndTheOthersKeepTheirColour) {
    for (const S state : allStates) {
        SCOPED_TRACE(static_cast<int>(state));
        const QImage& image = StatusIcons::image(state, scale);
        bool coloured = false;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // A template must have zero RGB in every pixel, so only its alpha varies; a
                // coloured state needs at least one non-black pixel. Every state needs some fully
                // opaque pixel.
                coloured |= qRed(p) != 0 || qGreen(p) != 0 || qBlue(p) != 0;
                opaque += qAlpha(p) == 255;
            }
        }
        EXPECT_EQ(coloured, !StatusIcons::isTemplate(state));
        EXPECT_GT(opaque, 0);
    }
    // Pixel (12, 64) at scale 8 is the point (1.5, 8) measured from the bottom left. It lies on
    // the english key's outline, which uses the same orange as the edge flash.
    EXPECT_EQ(StatusIcons::image(S::english, scale).pixelColor(12, 64), QColor(255, 149, 0));
    EXPECT_EQ(StatusIcons::color(S::secureInputLeaked), QColor(255, 59, 48));

    const QImage tinted = StatusIcons::tinted(StatusIcons::image(S::japanese, scale), Qt::white);
    // Tinting replaces the template's black: the outline point (1.2, 8), at row 8 × 8 = 64,
    // becomes white.
    EXPECT_EQ(tinted.pixelColor(static_cast<int>(1.2 * scale), 8 * scale), QColor(Qt::white));
}

TEST(StatusIconsTest, ShapesAndCutOutsSitWhereTheyBelong) {
    struct Probe {
        const char* what;
        S state;
        double x, y;
        bool opaque;
    };
    // Probes are given in icon points. The point (10.5, 1.4) is opaque on plain japanese but
    // cleared under the permission badge and around the lock, so those overlays erase the outline
    // beneath them.
    const Probe probes[] = {
        {"key outline", S::japanese, 1.2, 8.0, true},
        {"inside the key", S::japanese, 4.0, 11.0, false},
        {"note head", S::japanese, 7.0, 5.4, true},
        {"note stem", S::japanese, 9.15, 9.0, true},
        {"note flag", S::japanese, 11.0, 9.6, true},
        {"lit key is solid", S::englishLit, 4.0, 11.0, true},
        {"lit key's note is cut out: head", S::englishLit, 7.0, 5.4, false},
        {"lit key's note is cut out: stem", S::englishLit, 9.15, 9.0, false},
        {"slash in the middle", S::paused, 9.0, 8.0, true},
        {"gap beside the slash", S::paused, 9.71, 8.71, false},
        {"gap on the other side", S::paused, 8.29, 7.29, false},
        {"outline cut by the slash's gap", S::paused, 2.2, 14.4, true},
        {"outline erased under the badge", S::needsPermission, 10.5, 1.4, false},
        {"same outline without badge", S::japanese, 10.5, 1.4, true},
        {"badge disc", S::needsPermission, 12.0, 4.0, true},
        {"exclamation bar", S::needsPermission, 14.0, 5.0, false},
        {"exclamation dot", S::needsPermission, 14.0, 2.1, false},
        {"lock body", S::blockedBySecureInput, 12.0, 2.0, true},
        {"keyhole", S::blockedBySecureInput, 14.1, 2.8, false},
        {"shackle top", S::blockedBySecureInput, 14.1, 7.1, true},
        {"inside the shackle", S::blockedBySecureInput, 14.1, 6.2, false},
        {"outline erased around the lock", S::secureInputLeaked, 10.5, 1.4, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const int alpha = alphaAt(p.state, p.x, p.y);
        // Opaque probes only need alpha of at least 200, which leaves room for anti-aliasing;
        // transparent probes must be exactly 0.
        if (p.opaque)
            EXPECT_GE(alpha, 200);
        else
            EXPECT_EQ(alpha, 0);
    }
}

// A hicolor theme holding the status icons exactly as they are installed.
class ThemedStatusIconsTest : public ::testing::Test {
  protected:
    // QIcon's theme search paths and theme name are process-wide. They are saved here and restored
    // in the destructor so they do not leak into other tests.
    ThemedStatusIconsTest() : m_paths(QIcon::themeSearchPaths()), m_theme(QIcon::themeName()) {}
    ~ThemedStatusIconsTest() override {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }
    void installIcons() {
        const QString status = m_dir.filePath("hicolor/scalable/status");
        ASSERT_TRUE(QDir().mkpath(status));
        QFile index(m_dir.filePath("hicolor/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // A minimal index.theme with one scalable status directory covering sizes 8 to 512, enough
        // for QIcon to resolve the icons.
        index.write(
            "[Icon Theme]\nName=Hicolor\nDirectories=scalable/status\n\n"
            "[scalable/status]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        for (const S state : allStates) {
            QFile file(status + "/" + StatusIcons::themeIconName(state) + ".svg");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(StatusIcons::svg(state));
        }
        // QIcon is switched to the theme only after every file has been written.
        useTheme();
    }
    void useTheme() {
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    QString svgPath(S state) const {
        return m_dir.filePath("hicolor/scalable/status/" + StatusIcons::themeIconName(state) + ".svg");
    }

    QTemporaryDir m_dir;
    QStringList m_paths;
    QString m_theme;
};

// Templates are symbolic icons a panel recolours; the coloured states are not, so their colour stays.
TEST_F(ThemedStatusIconsTest, TheTrayIconCarriesTheThemedNameOnlyWhereTheThemeHasIt) {
    useTheme();  // an empty theme: a copy run from its build tree
    // The build's icons, one of them missing: the host is pointed at that folder, and only a state
    // whose file is there is named.
    QTemporaryDir built;
    // paused is left out, so its missing name shows that a name is given only when the file is
    // present.
    for (const S state : allStates) {
        if (state == S::paused)
            continue;
        QFile file(built.filePath(StatusIcons::themeIconName(state) + ".svg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StatusIcons::svg(state));
    }
    for (const S state : allStates) {
        const QString name = StatusIcons::themeIconName(state);
        SCOPED_TRACE(name.toStdString());
        // With no theme entry and no build folder the icon has no name.
        EXPECT_TRUE(StatusIcons::trayIcon(state, Qt::white).name().isEmpty());
        EXPECT_EQ(StatusIcons::trayIcon(state, Qt::white, built.path()).name(),
                  state == S::paused ? QString() : name);
    }
    installIcons();
    QSet<QString> names;
    for (const S state : allStates) {
        const QString name = StatusIcons::themeIconName(state);
        SCOPED_TRACE(name.toStdString());
        names.insert(name);
        // Every name starts with the app id and a dash, and only templates end in -symbolic.
        EXPECT_TRUE(name.startsWith(QString::fromUtf8(build::appId) + "-"));
        EXPECT_EQ(name.endsWith(QStringLiteral("-symbolic")), StatusIcons::isTemplate(state));
        const QIcon icon = StatusIcons::trayIcon(state, Qt::white);
        EXPECT_EQ(icon.name(), name);
        // The pictures are still the drawn ones, tinted for the panel.
        EXPECT_EQ(icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  StatusIcons::trayIcon(state, Qt::white)
                      .pixmap(22, 22)
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // The tray icon offers exactly 22 and 44 pixel pixmaps.
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{22, 22}, {44, 44}}));
    }
    // Seven distinct names, one per state.
    EXPECT_EQ(names.size(), 7);
}

// The installed SVG is the drawn shape: rendered at the same scale, both cover the same pixels.
TEST_F(ThemedStatusIconsTest, TheInstalledIconsAreTheDrawnShapes) {
    installIcons();
    for (const S state : allStates) {
        SCOPED_TRACE(StatusIcons::themeIconName(state).toStdString());
        const QByteArray text = StatusIcons::svg(state);
        // Only templates use the ColorScheme-Text class, which lets a panel recolour them.
        // Coloured states instead embed their own colour's name, which is checked further down.
        EXPECT_EQ(text.contains("ColorScheme-Text"), StatusIcons::isTemplate(state));
        QImageReader reader(svgPath(state));
        // The SVG is rendered 18 points square, but the drawn image is 16 points high. The
        // comparison reads the SVG one point (8 rows) lower, leaving a point of margin above and
        // below.
        reader.setScaledSize(QSize(18 * scale, 18 * scale));
        const QImage svg = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(svg.isNull()) << reader.errorString().toStdString();
        const QImage& drawn = StatusIcons::image(state, scale);
        int differing = 0;
        int covered = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const int a = qAlpha(drawn.pixel(x, y));
                const int b = qAlpha(svg.pixel(x, y + scale));  // one point of margin above
                covered += a > 127;
                // Alpha above 127 counts as covered. Anti-aliased edges may disagree, so under 2%
                // of the covered pixels may differ; with 1500 covered, that is fewer than 30.
                differing += (a > 127) != (b > 127);
            }
        }
        EXPECT_GT(covered, 1000);
        EXPECT_LT(differing, covered / 50) << "pixels on one side of the edge only";
        if (!StatusIcons::isTemplate(state)) {
            EXPECT_TRUE(text.contains(StatusIcons::color(state).name().toUtf8()));
        }
    }
}

TEST(StatusIconsTest, EveryStateHasItsText) {
    // english and englishLit share their text, so the seven states yield six distinct texts.
    EXPECT_EQ(StatusIcons::accessibilityText(S::english), StatusIcons::accessibilityText(S::englishLit));
    EXPECT_EQ(StatusIcons::accessibilityText(S::paused), QStringLiteral("Tappino：一時停止中"));
    QSet<QString> texts;
    for (const S state : allStates)
        texts.insert(StatusIcons::accessibilityText(state));
    EXPECT_EQ(texts.size(), 6);
}

}  // namespace
}  // namespace tappino
