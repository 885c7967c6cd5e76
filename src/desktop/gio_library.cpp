/*
 * Resolves the GIO functions at run time into one table that is handed out complete or not at all.
 * Gio() triggers the load on its first call and gives the same answer from then on.
 */
#include "gio_library.h"

#include <dlfcn.h>

#include <optional>

namespace tagsmith {

namespace {

// Where the name is missing, `call` stays null and the load fails.
template <typename Call>
bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    return call != nullptr;
}

std::optional<GioLibrary> Load() {
    // The name the build linked against; kept loaded for the program's life.
    void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    GioLibrary gio{};
    // The && stops at the first missing name, leaving the later pointers null; such a half-filled
    // table never leaves this function.
    const bool found =
        Find(library, "g_object_unref", gio.object_unref) && Find(library, "g_free", gio.free) &&
        Find(library, "g_list_free_full", gio.list_free_full) &&
        Find(library, "g_clear_error", gio.clear_error) &&
        Find(library, "g_desktop_app_info_new", gio.desktop_app_info_new) &&
        Find(library, "g_desktop_app_info_get_boolean", gio.desktop_app_info_get_boolean) &&
        Find(library, "g_app_info_get_id", gio.app_info_get_id) &&
        Find(library, "g_app_info_get_default_for_type", gio.app_info_get_default_for_type) &&
        Find(library, "g_app_info_get_all_for_type", gio.app_info_get_all_for_type) &&
        Find(library, "g_app_info_launch", gio.app_info_launch) &&
        Find(library, "g_content_type_guess", gio.content_type_guess) &&
        Find(library, "g_file_new_for_path", gio.file_new_for_path);
    if (!found) {
        return std::nullopt;
    }
    return gio;
}

}  // namespace

const GioLibrary* Gio() {
    // A function-local static is initialised once even when threads race, and a failed load is
    // kept too: later calls get null without trying again.
    static const std::optional<GioLibrary> loaded = Load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace tagsmith
