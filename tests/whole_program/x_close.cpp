// Asks the windows of a process to close, as a window manager's close button
// does: a WM_DELETE_WINDOW message to each of its viewable top-level windows
// that accepts one. There may be no window manager on the display.
//
//   x_close PID      (the display from $DISPLAY)
// Exit 0 when a window was asked, 1 when the process has none, 2 on errors.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Other programs on the same display may close a window between the listing
// and the questions about it; such a window is simply not ours to close.
int ignore_vanished(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    std::fprintf(stderr, "x_close: X error %d\n", int(e->error_code));
    std::exit(2);
}

bool window_pid(Display* d, Window w, Atom pidAtom, unsigned long& pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                       &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 1;
    if (ok) pid = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return ok;
}

bool accepts_delete(Display* d, Window w, Atom deleteAtom) {
    Atom* protocols = nullptr;
    int n = 0;
    bool found = false;
    if (XGetWMProtocols(d, w, &protocols, &n)) {
        for (int i = 0; i < n; ++i) found = found || protocols[i] == deleteAtom;
        XFree(protocols);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_close PID\n");
        return 2;
    }
    const unsigned long target = std::strtoul(argv[1], nullptr, 10);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x_close: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_vanished);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom protocolsAtom = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    int asked = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            const Window w = children[i];
            XWindowAttributes attrs;
            unsigned long pid = 0;
            if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) continue;
            if (!window_pid(d, w, pidAtom, pid) || pid != target || !accepts_delete(d, w, deleteAtom)) continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = protocolsAtom;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(deleteAtom);
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, w, False, NoEventMask, &e);
            ++asked;
        }
        if (children) XFree(children);
    }
    XFlush(d);
    XCloseDisplay(d);
    if (asked == 0) {
        std::fprintf(stderr, "x_close: process %lu has no viewable window that can be closed\n", target);
        return 1;
    }
    return 0;
}
