/*
 * Checks which frame a sprite shows for a parameter's index. Each test writes a small box file
 * into a temporary folder, opens it and ties a sprite to a parameter through a carer. One test
 * sets the index quietly and relies on update(); the other makes edits that the carer must follow
 * by itself.
 */
#include "framework/ui/carers/ParameterSpriteCarer.h"
#include "tests/framework/ui/box/BoxFixture.h"
#include "tests/framework/ui/carers/CarerFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace
{
// A box of so many numbered frames, each 4 by 4.
class SpriteCarerTest : public widgettest::CarerFixture
{
protected:
    std::unique_ptr<zq::box::Box> makeBox (int frames)
    {
        qmtest::BoxEntries entries;
        for (int i = 0; i < frames; ++i)
            entries.emplace_back (juce::String (i) + ".png", qmtest::taggedPng (4, 4, i));
        // Cases with the same frame count write to the same path; the box of the earlier case is
        // already destroyed by then.
        const auto file = folder.file ("sprite" + juce::String (frames) + ".box");
        qmtest::writeBox (file, entries);
        return std::make_unique<zq::box::Box> (file);
    }

    qmtest::TemporaryFolder folder;
};

TEST_F (SpriteCarerTest, ShowsTheIndexClampedToItsFramesOrCountedFromTheEnd)
{
    // With three frames, index 2 shows frame 2, or 2 - 2 = 0 when inverted. Index 3 with two
    // frames is held to frame 1, and a box without frames gives 0.
    struct Case
    {
        const char* id;
        int index;
        int frames;
        bool inverted;
        int expected;
    } cases[] = {
        {"model", 2, 3, false, 2}, {"model", 2, 3, true, 0},  {"model", 1, 3, true, 1},
        {"speed", 3, 2, false, 1}, {"speed", 3, 2, true, 0},  {"power", 1, 2, false, 1},
        {"power", 0, 2, true, 1},  {"model", 2, 1, false, 0}, {"model", 2, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        core->setParameterIndex (c.id, c.index, false, nullptr);
        auto box = makeBox (c.frames);
        zq::box::SpriteComponent sprite (*box);
        zq::ParameterSpriteCarer carer (*core, c.id, sprite);
        carer.setInverted (c.inverted);
        carer.update();
        EXPECT_EQ (sprite.getCurrentFrame(), c.expected)
            << c.id << " index " << c.index << " frames " << c.frames << (c.inverted ? " inverted" : "");
    }
}

TEST_F (SpriteCarerTest, FollowsTheParameterAndTheInversionAtOnce)
{
    auto box = makeBox (3);
    zq::box::SpriteComponent sprite (*box);
    zq::ParameterSpriteCarer carer (*core, "model", sprite);
    carer.update();
    EXPECT_EQ (sprite.getCurrentFrame(), 0);
    edit ("model", 0.5f);
    EXPECT_EQ (sprite.getCurrentFrame(), 1);
    edit ("model", 1.0f);
    EXPECT_EQ (sprite.getCurrentFrame(), 2);
    // The inversion shows without a call to update(): frame 2 of 0 to 2 becomes 0.
    carer.setInverted (true);
    EXPECT_EQ (sprite.getCurrentFrame(), 0);
    edit ("speed", 1.0f);
    EXPECT_EQ (sprite.getCurrentFrame(), 0) << "another parameter";
}
} // namespace
