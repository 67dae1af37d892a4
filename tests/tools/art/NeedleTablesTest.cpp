// The art generator draws each scale from its own copy of the needle tables; the editor moves
// the needles by its copy. A printed mark is only right where both agree.
#include "product/editor/MeterAnimation.h"

// The generator's tables live in its meter source's anonymous namespace: the source is part of
// this file so that the test reads them as the drawing does.
#include "tools/art/Meters.cpp"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
struct Design
{
    art::MeterDesign art;
    int editorTable;
    const char* name;
};

constexpr Design designs[] = {
    {art::MeterDesign::tape, 0, "tape"},
    {art::MeterDesign::n80, 1, "n80"},
    {art::MeterDesign::s4000, 2, "S4000"},
    {art::MeterDesign::t88, 3, "T88"},
};

// The frame the editor would show for the generator's interpolation, rounded and limited alike.
int artFrame (const art::Table& table, float db)
{
    const auto frame = std::nearbyint (art::frameForDb (table, db));
    return static_cast<int> (std::fmin (256.0f, std::fmax (36.0f, frame)));
}

TEST (ArtNeedleTables, EveryPrintedPointIsWhereTheEditorPutsTheNeedle)
{
    for (const auto& d : designs)
    {
        const auto& table = art::tableOf (d.art);
        ASSERT_GE (table.size(), 2u) << d.name;
        for (const auto& [db, frame] : table)
            EXPECT_EQ (static_cast<float> (desk::needleFrameFor (d.editorTable, db)), frame)
                << d.name << " at " << db << " dB";
    }
}

// Between and beyond the points too: a point that only one copy has bends its line elsewhere.
TEST (ArtNeedleTables, TheScalesAgreeEverywhereBetweenTheirEnds)
{
    for (const auto& d : designs)
    {
        const auto& table = art::tableOf (d.art);
        for (int step = 0; step <= 720; ++step)
        {
            const float db = -30.0f + 0.05f * static_cast<float> (step); // -30 to +6 dB
            ASSERT_EQ (desk::needleFrameFor (d.editorTable, db), artFrame (table, db))
                << d.name << " at " << db << " dB";
        }
    }
}
} // namespace
