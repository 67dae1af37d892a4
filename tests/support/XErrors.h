#pragma once

namespace qmtest
{
/** Handles X errors as JUCE does in the application: ignored. JUCE sets its handler only in a
    standalone application, so a test program would otherwise have Xlib's own, which ends the
    process at the first error, and a window that its manager destroys while JUCE asks about it
    (BadWindow) is an everyday event on a busy display. Each error is still named on stderr. */
void handleXErrorsAsTheApplicationDoes();
} // namespace qmtest
