// GIO comes first: its headers use names that Qt's headers turn into macros.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "desktop_apps.h"

#include <QByteArray>
#include <QFile>

#include <memory>

#include "product_identity.h"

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

}  // namespace

std::optional<QString> DefaultAppFor(const QString& mime_type) {
    const GObjectPtr<GAppInfo> app(
        g_app_info_get_default_for_type(mime_type.toUtf8().constData(), FALSE));
    const char* id = app ? g_app_info_get_id(app.get()) : nullptr;
    if (id == nullptr) {
        return std::nullopt;
    }
    const QString app_id = QString::fromUtf8(id);
    if (app_id == QLatin1String(product::kDesktopEntry) || RunsInTerminal(app_id)) {
        return std::nullopt;
    }
    return app_id;
}

bool LaunchApp(const QString& app_id, const QString& path) {
    const auto entry = LoadEntry(app_id);
    if (!entry) {
        return false;
    }
    // GIO puts the file into the entry's Exec line as one argument, made absolute, no shell.
    const GObjectPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool started = g_app_info_launch(reinterpret_cast<GAppInfo*>(entry.get()), &files,
                                           nullptr, &error) != FALSE;
    g_clear_error(&error);
    return started;
}

}  // namespace tagsmith
