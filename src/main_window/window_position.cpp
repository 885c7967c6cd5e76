#include "window_position.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include <sys/stat.h>

#include "product_identity.h"
#include "twips.h"
#include "window_platform.h"

namespace tagsmith {

namespace {

constexpr const char* kGroup = "Settings";
constexpr const char* kLeftKey = "MainLeft";
constexpr const char* kTopKey = "MainTop";

// Far beyond any screen, yet safe to round and to move a window to.
constexpr float kFarthestPixels = 1.0e7f;

// The per-user settings file, under XDG_CONFIG_HOME or ~/.config.
QString StorePath() {
    const QString name = QString::fromLatin1(product::kName);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + name +
           u'/' + name + QStringLiteral(".conf");
}

// A settings file that, its links followed, is a regular file or not there yet. Anything
// else (a FIFO would keep the reading waiting for ever, a device would be replaced by the
// writing) is left alone.
bool UsableStore(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
}

// The settings, in the settings file's own section; nothing where the file is unusable.
std::unique_ptr<QSettings> Store() {
    const QString path = StorePath();
    if (!UsableStore(path)) {
        return nullptr;
    }
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    store->beginGroup(QString::fromLatin1(kGroup));
    return store;
}

int ToPixels(float twips) {
    const float pixels = twips / static_cast<float>(kTwipsPerPixel);
    return static_cast<int>(std::lround(std::clamp(pixels, -kFarthestPixels, kFarthestPixels)));
}

// Half the screen's extent minus half the window's, in twips, as the store's default.
float CentredTwips(int screen_origin, int screen_extent, int window_extent) {
    return static_cast<float>(PixelsToTwips(screen_origin)) +
           static_cast<float>(PixelsToTwips(screen_extent)) / 2.0f -
           static_cast<float>(PixelsToTwips(window_extent)) / 2.0f;
}

// Sets `coordinate` to the pixels stored under `key`, or to `centre` (in twips) when there
// is no entry, and then returns true; an entry that is no number leaves it as it stood.
bool RestoreCoordinate(const QSettings* store, const char* key, float centre, int& coordinate) {
    const QString name = QString::fromLatin1(key);
    if (store == nullptr || !store->contains(name)) {
        coordinate = ToPixels(centre);
        return true;
    }
    if (const std::optional<float> twips = ParseStoredTwips(store->value(name).toString())) {
        coordinate = ToPixels(*twips);
    }
    return false;
}

QPoint CentredOn(const QRect& screen, const QSize& window) {
    return {ToPixels(CentredTwips(screen.x(), screen.width(), window.width())),
            ToPixels(CentredTwips(screen.y(), screen.height(), window.height()))};
}

// How much of a title bar, in pixels across, a user needs to take hold of it.
constexpr int kGrabPixels = 40;

// True when the user can still take hold of the title bar whose outer frame starts at
// `frame` and drag the window: on some screen's available area at least kGrabPixels of
// its width and half its height show, whichever edge it stands over.
bool TitleBarShows(const QRect& frame, int title_bar_height) {
    const int height = std::max(title_bar_height, 1);
    const QRect title_bar(frame.topLeft(), QSize(frame.width(), height));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = title_bar.intersected(screen->availableGeometry());
        if (shown.width() >= kGrabPixels && shown.height() >= (height + 1) / 2) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<float> ParseStoredTwips(const QString& text) {
    bool ok = false;
    const float value = QLocale().toFloat(text, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString FormatStoredTwips(int twips) {
    return QString::number(twips);
}

CentredAxes RestoreWindowPosition(QWidget& window) {
    // Where the compositor alone places windows, the stored place is neither used nor
    // replaced by one that the window cannot tell.
    if (!PlatformPlacesWindows(QGuiApplication::platformName())) {
        return {};
    }
    // An unusable settings file: the window starts as if nothing were stored.
    const std::unique_ptr<QSettings> store = Store();
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    QPoint place = window.pos();
    CentredAxes centred{.left = RestoreCoordinate(
                            store.get(), kLeftKey,
                            CentredTwips(screen.x(), screen.width(), outer.width()), place.rx()),
                        .top = RestoreCoordinate(
                            store.get(), kTopKey,
                            CentredTwips(screen.y(), screen.height(), outer.height()), place.ry())};
    // Before the window is shown its frame is unknown: the style's title bar stands in.
    const int title_bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (!TitleBarShows(QRect(place, outer), title_bar)) {
        place = CentredOn(QGuiApplication::primaryScreen()->geometry(), outer);
        centred.left = centred.top = true;
    }
    window.move(place);
    centred.place = place;
    return centred;
}

bool TitleBarGrabbable(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const int top = window.geometry().top() - frame.top();
    // A frame whose top is no deeper than its sides carries no title bar to lose.
    return top <= window.geometry().left() - frame.left() || TitleBarShows(frame, top);
}

void CentreFrame(QWidget& window, CentredAxes axes) {
    const QRect screen = window.screen()->geometry();
    const QPoint centre = CentredOn(screen, window.frameGeometry().size());
    // The other coordinate stays the stored one, now that it places the frame too.
    window.move(axes.left ? centre.x() : axes.place.x(), axes.top ? centre.y() : axes.place.y());
}

void SaveWindowPosition(const QWidget& window) {
    const std::unique_ptr<QSettings> store =
        PlatformPlacesWindows(QGuiApplication::platformName()) ? Store() : nullptr;
    if (!store) {
        return;
    }
    store->setValue(QString::fromLatin1(kLeftKey), FormatStoredTwips(PixelsToTwips(window.x())));
    store->setValue(QString::fromLatin1(kTopKey), FormatStoredTwips(PixelsToTwips(window.y())));
    store->sync();
}

}  // namespace tagsmith
