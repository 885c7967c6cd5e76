// GIO comes first: its headers use names that Qt's headers turn into macros.
#include "gio_library.h"

#include "desktop_apps.h"

#include <QByteArray>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "product_identity.h"
#include "tagsmith/unique_fd.h"

// Where the system's GIO cannot be loaded, the desktop knows no application and no type:
// every route then tells that nothing could be opened.

namespace tagsmith {
namespace {

struct UnrefObject {
    void operator()(gpointer object) const { Gio()->object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, UnrefObject>;

GObjectPtr<GDesktopAppInfo> LoadEntry(const GioLibrary& gio, const QString& app_id) {
    return GObjectPtr<GDesktopAppInfo>(gio.desktop_app_info_new(app_id.toUtf8().constData()));
}

// Such an entry (a console editor) cannot be started without a terminal window.
bool RunsInTerminal(const GioLibrary& gio, const QString& app_id) {
    const auto entry = LoadEntry(gio, app_id);
    return entry && gio.desktop_app_info_get_boolean(entry.get(), "Terminal");
}

// An application that can show the file: neither Tagsmith itself (which would convert the
// file instead) nor a console program (which cannot start without a terminal window).
bool CanShowFiles(const GioLibrary& gio, const QString& app_id) {
    return app_id != QLatin1String(product::kDesktopEntry) && !RunsInTerminal(gio, app_id);
}

QString IdOf(const GioLibrary& gio, GAppInfo* app) {
    const char* id = app != nullptr ? gio.app_info_get_id(app) : nullptr;
    return id != nullptr ? QString::fromUtf8(id) : QString();
}

// The file's type as the desktop tells it from its name, or from its first bytes alone; no
// bytes at all (rather than none read) leave the content out of the guess.
QByteArray Guess(const GioLibrary& gio, const char* name, const std::optional<QByteArray>& head) {
    gboolean uncertain = FALSE;
    const auto* data = head ? reinterpret_cast<const guchar*>(head->constData()) : nullptr;
    char* type =
        gio.content_type_guess(name, data, head ? static_cast<gsize>(head->size()) : 0, &uncertain);
    QByteArray result(type);
    gio.free(type);
    return result;
}

// What a type sniffer reads from the start of a file to tell its type.
constexpr qint64 kSniffBytes = 4096;

QByteArray SniffedTypeOf(const GioLibrary& gio, const QByteArray& path) {
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return {};
    }
    QByteArray head(kSniffBytes, '\0');
    const ssize_t got = ::read(fd.Get(), head.data(), static_cast<std::size_t>(head.size()));
    return got < 0 ? QByteArray() : Guess(gio, nullptr, head.left(got));
}

QString DefaultIdFor(const GioLibrary& gio, const QByteArray& type) {
    const GObjectPtr<GAppInfo> app(gio.app_info_get_default_for_type(type.constData(), FALSE));
    return IdOf(gio, app.get());
}

}  // namespace

QByteArray ContentTypeOf(const QByteArray& path) {
    const GioLibrary* gio = Gio();
    return gio != nullptr ? Guess(*gio, path.constData(), std::nullopt) : QByteArray();
}

std::optional<QString> DefaultAppFor(const QString& mime_type) {
    const GioLibrary* gio = Gio();
    if (gio == nullptr) {
        return std::nullopt;
    }
    const QString app_id = DefaultIdFor(*gio, mime_type.toUtf8());
    if (app_id.isEmpty() || !CanShowFiles(*gio, app_id)) {
        return std::nullopt;
    }
    return app_id;
}

std::optional<QString> OtherAppForType(const QByteArray& type) {
    const GioLibrary* gio = Gio();
    if (gio == nullptr) {
        return std::nullopt;
    }
    GList* apps = gio->app_info_get_all_for_type(type.constData());
    std::optional<QString> found;
    for (GList* app = apps; app != nullptr && !found; app = app->next) {
        const QString app_id = IdOf(*gio, static_cast<GAppInfo*>(app->data));
        if (!app_id.isEmpty() && CanShowFiles(*gio, app_id)) {
            found = app_id;
        }
    }
    gio->list_free_full(apps, gio->object_unref);
    return found;
}

bool OpensWithTagsmith(const QByteArray& path, const QByteArray& type) {
    const GioLibrary* gio = Gio();
    if (gio == nullptr) {
        return false;
    }
    // An opener may go by the name or by the content: a script holds HTML in its prints.
    for (const QByteArray& guess : {type, SniffedTypeOf(*gio, path)}) {
        if (!guess.isEmpty() &&
            DefaultIdFor(*gio, guess) == QLatin1String(product::kDesktopEntry)) {
            return true;
        }
    }
    return false;
}

bool LaunchApp(const QString& app_id, const QByteArray& path) {
    const GioLibrary* gio = Gio();
    if (gio == nullptr) {
        return false;
    }
    const auto entry = LoadEntry(*gio, app_id);
    if (!entry) {
        return false;
    }
    // GIO puts the file into the entry's Exec line as one argument, made absolute, no shell.
    const GObjectPtr<GFile> file(gio->file_new_for_path(path.constData()));
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool started = gio->app_info_launch(reinterpret_cast<GAppInfo*>(entry.get()), &files,
                                              nullptr, &error) != FALSE;
    gio->clear_error(&error);
    return started;
}

}  // namespace tagsmith
