/*
 * Drives an editor through its preferences and through the core's notes, then checks the zoom and
 * the child components that result. A preference change goes in by setPreference and shows up in
 * the component transform. A note change goes in by loadNotes or a core call and shows up in the
 * child order. The tests compare component pointers to tell a rebuilt note from one that was kept.
 */
#include "tests/family/EditorTestSupport.h"

using familytest::EditorFixture;

namespace
{
float zoomOf (const juce::Component& c)
{
    return c.getTransform().mat00;
}

// Which components the editor holds now, by note id, with their stacking order.
juce::String components (const QuibsEditor& editor, std::initializer_list<int> ids)
{
    // An id without a component is skipped, so a removed note shows as a gap in the text: ids 4
    // and 2 with only 2 left give "2@0".
    juce::StringArray parts;
    for (const int id : ids)
        if (auto* c = editor.getScribbleComponent (id))
            parts.add (juce::String (id) + "@" + juce::String (editor.getIndexOfChildComponent (c)) +
                       (c->isVisible() ? "" : " hidden"));
    return parts.joinIntoString (" ");
}
} // namespace

TEST_F (EditorFixture, ZoomClampsTheStoredPercentWithoutRewritingIt)
{
    struct Case
    {
        juce::var stored;
        float zoom;
    };
    // The zoom is the percent divided by 100, held within 0.5 and 2.0: 30 shows as 0.5 while the
    // preference still reads 30. The rows for 50 and 200 sit on the limits themselves.
    const Case cases[] = {{30, 0.5f}, {250, 2.0f}, {125, 1.25f}, {50, 0.5f}, {200, 2.0f}, {100, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        setPreference (QuibsResources::userScalePercentPreference, c.stored);
        EXPECT_FLOAT_EQ (zoomOf (editor), c.zoom) << "applied at once";
        EXPECT_FLOAT_EQ (editor.getTransform().mat11, c.zoom);
        EXPECT_EQ (preferences().getValue (QuibsResources::userScalePercentPreference), c.stored);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 900, 560)) << "the content keeps its size";
    }

    // A stored value that is no number reads as 0, and so shows at 50 %.
    setPreference (QuibsResources::userScalePercentPreference, juce::var());
    EXPECT_FLOAT_EQ (zoomOf (editor), 0.5f);

    setPreference (QuibsResources::userScalePercentPreference, 150);
    familytest::TestEditor another (core, &box);
    EXPECT_FLOAT_EQ (zoomOf (another), 1.5f) << "a new editor starts zoomed";
}

TEST_F (EditorFixture, ScribblesAreRebuiltInTheSetupsOrderOnEveryLoadAddAndRemove)
{
    // The ids are out of numeric order on purpose, so stacking by id instead of by position in the
    // setup would fail.
    loadNotes ({{4, "four", 100, 100, 29.5f}, {2, "two", 200, 200, 29.5f}, {9, "nine", 300, 300, 29.5f}});
    EXPECT_EQ (editor.getNumScribbleComponents(), 3);
    EXPECT_EQ (components (editor, {4, 2, 9}), "4@0 2@1 9@2") << "a later note lies over an earlier one";

    auto* two = editor.getScribbleComponent (2);
    core.setScribbleText (2, "zwei", true);
    core.setScribbleHeight (2, 35.0f, true);
    core.setScribblePosition (2, 250, 250, true);
    EXPECT_EQ (editor.getScribbleComponent (2), two) << "a note's own changes rebuild nothing";
    EXPECT_EQ (two->getBounds().getCentre(), juce::Point<int> (250, 250));

    // The added note is expected under id 10, one above the highest loaded id, and on top at index
    // 3.
    core.addScribble ("new", 400, 300, true, 29.5f);
    EXPECT_EQ (editor.getNumScribbleComponents(), 4);
    EXPECT_EQ (components (editor, {4, 2, 9, 10}), "4@0 2@1 9@2 10@3");

    core.removeScribble (4, true);
    EXPECT_EQ (components (editor, {4, 2, 9, 10}), "2@0 9@1 10@2");

    // A further update with nothing changed must replace the components, not add a second set.
    editor.update();
    EXPECT_EQ (editor.getNumScribbleComponents(), 3);
}

TEST_F (EditorFixture, ShowScribblesHidesAndShowsEveryNote)
{
    setPreference (QuibsResources::showScribblesPreference, false);
    EXPECT_FALSE (editor.isShowingScribbles());
    loadNotes ({{1, "a", 100, 100, 20.0f}, {2, "b", 200, 200, 20.0f}});
    EXPECT_EQ (components (editor, {1, 2}), "1@0 hidden 2@1 hidden") << "still rebuilt, hidden";

    auto* first = editor.getScribbleComponent (1);
    // If either of these preferences set off a rebuild, the pointer taken above would no longer
    // match.
    setPreference (QuibsResources::userScalePercentPreference, 120);
    setPreference (zq::PluginResources::confirmLosingChangesPreference, false);
    EXPECT_EQ (editor.getScribbleComponent (1), first) << "other preferences leave the notes alone";
    EXPECT_FALSE (first->isVisible());

    setPreference (QuibsResources::showScribblesPreference, true);
    EXPECT_EQ (components (editor, {1, 2}), "1@0 2@1");
    EXPECT_EQ (editor.getScribbleComponent (1), first);
    EXPECT_EQ (editor.getPreferencesComponent(), nullptr) << "the family content has no preferences panel";
}
