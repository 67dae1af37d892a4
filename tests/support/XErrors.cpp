/*
 * Installs a process-wide Xlib error handler that prints each error and returns, so the program
 * carries on.
 */
#include "tests/support/XErrors.h"

#include <X11/Xlib.h>
#include <cstdio>

namespace qmtest
{
namespace
{
int ignoreError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error ignored, as the application does: %s (request %d, resource 0x%lx)\n", text,
                  (int)event->request_code, (unsigned long)event->resourceid);
    // Xlib ignores this value; returning at all is what keeps the process alive.
    return 0;
}
} // namespace

void handleXErrorsAsTheApplicationDoes()
{
    XSetErrorHandler (ignoreError);
}
} // namespace qmtest
