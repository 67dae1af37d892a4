/*
 * Registers five callbacks over three stages in mixed order, each adding a word to one string, so
 * the string after the run shows the order of the calls. The registry is static and remembers that
 * it has run, so the test needs a process in which nothing has run the teardown before it.
 */
#include "framework/runtime/InterfaceTeardown.h"

#include <gtest/gtest.h>
#include <string>

// The teardown runs once per process, so one test walks it through from start to end.
TEST (InterfaceTeardown, RunsStagesInOrderLastRegisteredFirstAndThenRefusesMore)
{
    using Stage = zq::InterfaceTeardown::Stage;
    std::string order;
    ASSERT_FALSE (zq::InterfaceTeardown::hasRun());
    EXPECT_TRUE (zq::InterfaceTeardown::add (Stage::boxes, [&] { order += "box1 "; }));
    EXPECT_TRUE (zq::InterfaceTeardown::add (Stage::sharedLooks, [&] { order += "theme "; }));
    EXPECT_TRUE (zq::InterfaceTeardown::add (Stage::productLooks, [&] { order += "knob "; }));
    EXPECT_TRUE (zq::InterfaceTeardown::add (Stage::boxes, [&] { order += "box2 "; }));
    EXPECT_TRUE (zq::InterfaceTeardown::add (Stage::sharedLooks,
                                             [&]
                                             {
                                                 // A getter asked during the teardown must not make its
                                                 // object again.
                                                 EXPECT_FALSE (zq::InterfaceTeardown::add (
                                                     Stage::boxes, [&] { order += "late "; }));
                                                 order += "buttons ";
                                             }));

    zq::InterfaceTeardown::run();
    // The stages go product looks, shared looks, boxes, whatever the order of registration. Inside
    // a stage the newest goes first, so box2 comes before box1.
    EXPECT_EQ (order, "knob buttons theme box2 box1 ");
    EXPECT_TRUE (zq::InterfaceTeardown::hasRun());

    EXPECT_FALSE (zq::InterfaceTeardown::add (Stage::productLooks, [&] { order += "again "; }));
    // The string must stay as it was: a second run calls none of the callbacks again.
    zq::InterfaceTeardown::run();
    EXPECT_EQ (order, "knob buttons theme box2 box1 ");
}
