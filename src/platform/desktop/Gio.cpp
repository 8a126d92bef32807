/*
 * Resolves every GIO function the program uses, by name, into one table the first time gio() is
 * called, and hands out that same table afterwards. The table is all or nothing: if any symbol is
 * missing the result is null, so a caller checks once and may then call every member.
 */
#include "platform/desktop/Gio.h"

#include "platform/core/Modules.h"

#include "LateLoading.h"

#include <type_traits>

namespace platform {

const GioFunctions* gio()
{
    // A function-local static is initialized only once, even when the first calls come from
    // several threads at the same time, so the lookups run a single time.
    static const GioFunctions* const functions = []() -> const GioFunctions* {
        static GioFunctions f;
        bool complete = true;
        const auto take = [&complete](auto& slot, const char* name) {
            // Casts the looked-up address to the exact pointer type of the slot, which comes from
            // the field's declaration.
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(libraryFunction(MAVU_GIO_SONAME, name));
            complete = complete && slot;
        };
        take(f.desktopAppInfoNewFromFilename, "g_desktop_app_info_new_from_filename");
        take(f.desktopAppInfoGetString, "g_desktop_app_info_get_string");
        take(f.desktopAppInfoLaunchUrisAsManager, "g_desktop_app_info_launch_uris_as_manager");
        take(f.appLaunchContextNew, "g_app_launch_context_new");
        take(f.appLaunchContextSetenv, "g_app_launch_context_setenv");
        take(f.appLaunchContextUnsetenv, "g_app_launch_context_unsetenv");
        take(f.appInfoLaunchDefaultForUri, "g_app_info_launch_default_for_uri");
        take(f.fileNewForPath, "g_file_new_for_path");
        take(f.fileGetUri, "g_file_get_uri");
        take(f.objectUnref, "g_object_unref");
        take(f.settingsSchemaSourceGetDefault, "g_settings_schema_source_get_default");
        take(f.settingsSchemaSourceLookup, "g_settings_schema_source_lookup");
        take(f.settingsSchemaHasKey, "g_settings_schema_has_key");
        take(f.settingsSchemaGetKey, "g_settings_schema_get_key");
        take(f.settingsSchemaKeyGetValueType, "g_settings_schema_key_get_value_type");
        take(f.settingsSchemaKeyUnref, "g_settings_schema_key_unref");
        take(f.settingsSchemaUnref, "g_settings_schema_unref");
        take(f.settingsNewFull, "g_settings_new_full");
        take(f.settingsGetString, "g_settings_get_string");
        return complete ? &f : nullptr;
    }();
    return functions;
}

} // namespace platform
