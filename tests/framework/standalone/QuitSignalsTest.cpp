// SIGTERM and SIGHUP quit the application through the message thread, as Ctrl-C does.
#include "framework/standalone/QuitSignals.h"

#include "tests/support/MessageLoop.h"

#include <csignal>
#include <gtest/gtest.h>

namespace
{
bool handlerIs (int signal, void (*handler) (int))
{
    struct sigaction now = {};
    sigaction (signal, nullptr, &now);
    return now.sa_handler == handler;
}
} // namespace

TEST (QuitSignals, EachSignalBecomesOneQuitRequestOnTheMessageThread)
{
    for (const int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE (signal);
        int requests = 0;
        bool onMessageThread = false;
        {
            zq::QuitSignals quitSignals (
                [&]
                {
                    ++requests;
                    onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                });
            ASSERT_TRUE (quitSignals.isActive());
            ASSERT_EQ (raise (signal), 0); // without the handler this ends the test program
            EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return requests > 0; }));
            qmtest::runMessageLoopFor (50);
            EXPECT_EQ (requests, 1);
            EXPECT_TRUE (onMessageThread);
        }
        // Gone with the object: the process is back to the handler it had.
        EXPECT_TRUE (handlerIs (signal, SIG_DFL));
    }
}

TEST (QuitSignals, OnlyOneInstanceHandlesTheSignals)
{
    int first = 0, second = 0;
    zq::QuitSignals one ([&] { ++first; });
    {
        zq::QuitSignals two ([&] { ++second; });
        EXPECT_FALSE (two.isActive());
    }
    ASSERT_TRUE (one.isActive());
    ASSERT_EQ (raise (SIGTERM), 0);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&] { return first > 0; }));
    EXPECT_EQ (second, 0);
}
