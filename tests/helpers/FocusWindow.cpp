// A small X client for the tests of keys and focus, launched as a person's program would be: it
// maps a window titled by its first argument and takes the keyboard focus as the window maps.
// Each key it receives is written, as the line "<title> key <keycode> state <modifier mask>", and
// its start as "<title> mapped <pid>" and each change of its focus as "<title> focused" or
// "<title> unfocused", to the file named by
// MAVU_TEST_FOCUS_LOG (when set); so a test can tell whether a key reached it or the program
// under test. It ends with its X server, or after two minutes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

void note(const std::string& line)
{
    const char* log = std::getenv("MAVU_TEST_FOCUS_LOG");
    if (!log || !*log)
        return;
    if (FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string title = argc > 1 ? argv[1] : "focus-window";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = { screen->white_pixel,
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 320, 200, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        uint32_t(title.size()), title.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_NAME"),
        atom(connection, "UTF8_STRING"), 8, uint32_t(title.size()), title.data());
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pollfd waiting { xcb_get_file_descriptor(connection), POLLIN, 0 };
    while (!xcb_connection_has_error(connection) && std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                // As a program that asks for the keyboard on its first map.
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                xcb_flush(connection);
                note(title + " mapped " + std::to_string(getpid()));
                break;
            case XCB_FOCUS_IN:
            case XCB_FOCUS_OUT: {
                // The keyboard given or taken, not lent to a grab for a moment.
                const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
                if (focus->mode == XCB_NOTIFY_MODE_NORMAL && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
                    note(title + ((event->response_type & 0x7f) == XCB_FOCUS_IN ? " focused" : " unfocused"));
                break;
            }
            case XCB_KEY_PRESS: {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                note(title + " key " + std::to_string(key->detail) + " state " + std::to_string(key->state));
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        poll(&waiting, 1, 200);
    }
    xcb_disconnect(connection);
    return 0;
}
