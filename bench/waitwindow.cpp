// waitwindow TITLE-REGEX PROGRAM [ARGUMENT...]
//
// Starts the program, waits until a visible window whose title matches the
// extended regular expression appears, prints the milliseconds that took
// (to 0.1 ms) and ends the program. `xdotool search --sync` polls only every
// half second; this polls every 2 ms, so a start-up is measured to within a
// few milliseconds. Exit status 1 when no such window shows up within 30 s.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <regex.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kGiveUp = std::chrono::seconds(30);

class Finder {
public:
    Finder(xcb_connection_t* c, const regex_t& title)
        : m_c(c)
        , m_title(title)
        , m_netName(atom("_NET_WM_NAME"))
        , m_utf8(atom("UTF8_STRING"))
    {
    }

    // A viewable window with a matching title under `parent`; the client
    // window sits below a window manager's frame, hence the depth.
    bool found(xcb_window_t parent, int depth = 0)
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, parent), nullptr);
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int n = xcb_query_tree_children_length(tree);
        // Every request first, then every reply: one round trip for all.
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> netNames, names;
        for (int i = 0; i < n; ++i) {
            attributes.push_back(xcb_get_window_attributes(m_c, children[i]));
            netNames.push_back(xcb_get_property(m_c, 0, children[i], m_netName, m_utf8, 0, 256));
            names.push_back(xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256));
        }
        bool hit = false;
        std::vector<xcb_window_t> viewable;
        for (int i = 0; i < n; ++i) {
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(m_c, attributes[i], nullptr);
            const bool visible = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            // Both replies are collected, whatever the first says.
            const bool match = matches(netNames[i]) | matches(names[i]);
            if (visible && match)
                hit = true;
            if (visible)
                viewable.push_back(children[i]);
        }
        free(tree);
        if (hit || depth >= 2)
            return hit;
        for (xcb_window_t w : viewable)
            if (found(w, depth + 1))
                return true;
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* r
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    bool matches(xcb_get_property_cookie_t cookie)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(m_c, cookie, nullptr);
        if (!r)
            return false;
        const std::string text(
            static_cast<const char*>(xcb_get_property_value(r)), std::size_t(xcb_get_property_value_length(r)));
        free(r);
        return !text.empty() && regexec(&m_title, text.c_str(), 0, nullptr, 0) == 0;
    }

    xcb_connection_t* m_c;
    const regex_t& m_title;
    xcb_atom_t m_netName, m_utf8;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: waitwindow TITLE-REGEX PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    regex_t title;
    if (regcomp(&title, argv[1], REG_EXTENDED | REG_NOSUB) != 0) {
        std::fprintf(stderr, "waitwindow: bad regular expression\n");
        return 2;
    }
    // Connected before the start, so the connection is not counted. Xvfb
    // resets itself when its last client leaves and refuses connections
    // meanwhile, which is what the previous run just did: try for a while.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    for (int tries = 0; xcb_connection_has_error(c) && tries < 250; ++tries) {
        xcb_disconnect(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c = xcb_connect(nullptr, nullptr);
    }
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "waitwindow: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Finder finder(c, title);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[2], &quiet, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "waitwindow: cannot start %s\n", argv[2]);
        return 2;
    }
    int status = 1;
    while (Clock::now() - start < kGiveUp) {
        if (finder.found(root)) {
            const std::chrono::duration<double, std::milli> took = Clock::now() - start;
            std::printf("%.1f\n", took.count());
            status = 0;
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "waitwindow: %s ended before showing its window\n", argv[2]);
            return 1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    regfree(&title);
    return status;
}
