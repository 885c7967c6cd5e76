#pragma once

// GIO comes first: its headers use names that Qt's headers turn into macros.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace tagsmith {

// The GIO calls the desktop routes make, loaded the first time one is made rather than
// when the program starts: linking GIO cost the window 1.7 ms of its 3.6 ms over a bare Qt
// window (median of 30 starts under Xvfb, from exec to the first MapNotify).
struct GioLibrary {
    decltype(&g_object_unref) object_unref;
    decltype(&g_free) free;
    decltype(&g_list_free_full) list_free_full;
    decltype(&g_clear_error) clear_error;
    decltype(&g_desktop_app_info_new) desktop_app_info_new;
    decltype(&g_desktop_app_info_get_boolean) desktop_app_info_get_boolean;
    decltype(&g_app_info_get_id) app_info_get_id;
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&g_app_info_get_all_for_type) app_info_get_all_for_type;
    decltype(&g_app_info_launch) app_info_launch;
    decltype(&g_content_type_guess) content_type_guess;
    decltype(&g_file_new_for_path) file_new_for_path;
};

// The calls, or null where the system's GIO cannot be loaded or lacks one of them; loaded
// once, whichever thread asks first.
const GioLibrary* Gio();

}  // namespace tagsmith
