#pragma once
// The few GIO functions the program calls (launching desktop entries, opening a link with the
// user's preferred application, reading a GNOME-family desktop's window-button layout), taken
// from GIO when first needed: GIO and the libraries it
// pulls in (GObject, libmount, libselinux, ...) are not loaded by a start that launches nothing.
// GLib itself, which Qt loads anyway, is linked as usual.
#undef signals // GLib's headers use the name
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform {

struct GioFunctions {
    decltype(&::g_desktop_app_info_new_from_filename) desktopAppInfoNewFromFilename = nullptr;
    decltype(&::g_desktop_app_info_get_string) desktopAppInfoGetString = nullptr;
    decltype(&::g_desktop_app_info_launch_uris_as_manager) desktopAppInfoLaunchUrisAsManager = nullptr;
    decltype(&::g_app_launch_context_new) appLaunchContextNew = nullptr;
    decltype(&::g_app_launch_context_setenv) appLaunchContextSetenv = nullptr;
    decltype(&::g_app_launch_context_unsetenv) appLaunchContextUnsetenv = nullptr;
    decltype(&::g_app_info_launch_default_for_uri) appInfoLaunchDefaultForUri = nullptr;
    decltype(&::g_file_new_for_path) fileNewForPath = nullptr;
    decltype(&::g_file_get_uri) fileGetUri = nullptr;
    decltype(&::g_object_unref) objectUnref = nullptr;
    decltype(&::g_settings_schema_source_get_default) settingsSchemaSourceGetDefault = nullptr;
    decltype(&::g_settings_schema_source_lookup) settingsSchemaSourceLookup = nullptr;
    decltype(&::g_settings_schema_has_key) settingsSchemaHasKey = nullptr;
    decltype(&::g_settings_schema_get_key) settingsSchemaGetKey = nullptr;
    decltype(&::g_settings_schema_key_get_value_type) settingsSchemaKeyGetValueType = nullptr;
    decltype(&::g_settings_schema_key_unref) settingsSchemaKeyUnref = nullptr;
    decltype(&::g_settings_schema_unref) settingsSchemaUnref = nullptr;
    decltype(&::g_settings_new_full) settingsNewFull = nullptr;
    decltype(&::g_settings_get_string) settingsGetString = nullptr;
};

// GIO's functions, loaded on first use; none when GIO cannot be loaded. Any thread.
const GioFunctions* gio();

} // namespace platform
