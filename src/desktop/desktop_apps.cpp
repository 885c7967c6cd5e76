// GIO comes first: its headers use names that Qt's headers turn into macros.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "desktop_apps.h"

#include <QByteArray>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "product_identity.h"
#include "tagsmith/unique_fd.h"

namespace tagsmith {
namespace {

struct UnrefObject {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, UnrefObject>;

GObjectPtr<GDesktopAppInfo> LoadEntry(const QString& app_id) {
    return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(app_id.toUtf8().constData()));
}

// Such an entry (a console editor) cannot be started without a terminal window.
bool RunsInTerminal(const QString& app_id) {
    const auto entry = LoadEntry(app_id);
    return entry && g_desktop_app_info_get_boolean(entry.get(), "Terminal");
}

// An application that can show the file: neither Tagsmith itself (which would convert the
// file instead) nor a console program (which cannot start without a terminal window).
bool CanShowFiles(const QString& app_id) {
    return app_id != QLatin1String(product::kDesktopEntry) && !RunsInTerminal(app_id);
}

QString IdOf(GAppInfo* app) {
    const char* id = app != nullptr ? g_app_info_get_id(app) : nullptr;
    return id != nullptr ? QString::fromUtf8(id) : QString();
}

// The file's type as the desktop tells it from its name, or from its first bytes alone; no
// bytes at all (rather than none read) leave the content out of the guess.
QByteArray Guess(const char* name, const std::optional<QByteArray>& head) {
    gboolean uncertain = FALSE;
    const auto* data = head ? reinterpret_cast<const guchar*>(head->constData()) : nullptr;
    char* type =
        g_content_type_guess(name, data, head ? static_cast<gsize>(head->size()) : 0, &uncertain);
    QByteArray result(type);
    g_free(type);
    return result;
}

// What a type sniffer reads from the start of a file to tell its type.
constexpr qint64 kSniffBytes = 4096;

QByteArray SniffedTypeOf(const QByteArray& path) {
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return {};
    }
    QByteArray head(kSniffBytes, '\0');
    const ssize_t got = ::read(fd.Get(), head.data(), static_cast<std::size_t>(head.size()));
    return got < 0 ? QByteArray() : Guess(nullptr, head.left(got));
}

QString DefaultIdFor(const QByteArray& type) {
    const GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(type.constData(), FALSE));
    return IdOf(app.get());
}

}  // namespace

QByteArray ContentTypeOf(const QByteArray& path) {
    return Guess(path.constData(), std::nullopt);
}

std::optional<QString> DefaultAppFor(const QString& mime_type) {
    const QString app_id = DefaultIdFor(mime_type.toUtf8());
    if (app_id.isEmpty() || !CanShowFiles(app_id)) {
        return std::nullopt;
    }
    return app_id;
}

std::optional<QString> OtherAppForType(const QByteArray& type) {
    GList* apps = g_app_info_get_all_for_type(type.constData());
    std::optional<QString> found;
    for (GList* app = apps; app != nullptr && !found; app = app->next) {
        const QString app_id = IdOf(static_cast<GAppInfo*>(app->data));
        if (!app_id.isEmpty() && CanShowFiles(app_id)) {
            found = app_id;
        }
    }
    g_list_free_full(apps, g_object_unref);
    return found;
}

bool OpensWithTagsmith(const QByteArray& path, const QByteArray& type) {
    // An opener may go by the name or by the content: a script holds HTML in its prints.
    for (const QByteArray& guess : {type, SniffedTypeOf(path)}) {
        if (!guess.isEmpty() && DefaultIdFor(guess) == QLatin1String(product::kDesktopEntry)) {
            return true;
        }
    }
    return false;
}

bool LaunchApp(const QString& app_id, const QByteArray& path) {
    const auto entry = LoadEntry(app_id);
    if (!entry) {
        return false;
    }
    // GIO puts the file into the entry's Exec line as one argument, made absolute, no shell.
    const GObjectPtr<GFile> file(g_file_new_for_path(path.constData()));
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool started = g_app_info_launch(reinterpret_cast<GAppInfo*>(entry.get()), &files,
                                           nullptr, &error) != FALSE;
    g_clear_error(&error);
    return started;
}

}  // namespace tagsmith
