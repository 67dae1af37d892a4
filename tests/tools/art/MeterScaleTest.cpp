// The art prints each meter's scale; the editor moves the needle by the needle tables. A printed
// mark is only right where the needle stops for the mark's level.
#include "product/editor/MeterAnimation.h"
#include "tools/art/Art.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
struct Design
{
    art::MeterDesign art;
    desk::NeedleTable table;
    const char* name;
};

constexpr Design designs[] = {
    {art::MeterDesign::tape, desk::NeedleTable::tape, "tape"},
    {art::MeterDesign::n80, desk::NeedleTable::n80, "n80"},
    {art::MeterDesign::s4000, desk::NeedleTable::s4000, "S4000"},
    {art::MeterDesign::t88, desk::NeedleTable::t88, "T88"},
};

// The needle the editor shows for a level, drawn at its frame's angle.
float shownNeedleAngle (const Design& d, float db)
{
    const int frame = desk::needleFrameFor (static_cast<int> (d.table), db);
    return art::needleAngle (d.art, static_cast<float> (frame));
}

TEST (ArtMeterScale, EveryLabelledMarkIsATablePointAndTheNeedleStopsOnIt)
{
    for (const auto& d : designs)
    {
        const auto points = desk::getNeedlePoints (d.table);
        std::vector<desk::NeedlePoint> labelled;
        for (const auto& mark : art::scaleMarks (d.art))
            if (mark.kind == art::ScaleMark::Kind::point)
            {
                labelled.push_back ({mark.db, mark.frame});
                EXPECT_EQ (shownNeedleAngle (d, mark.db), art::needleAngle (d.art, mark.frame))
                    << d.name << " at " << mark.db << " dB";
            }
        ASSERT_EQ (labelled.size(), static_cast<size_t> (points.count)) << d.name;
        for (size_t i = 0; i < labelled.size(); ++i)
        {
            EXPECT_EQ (labelled[i].db, points.points[i].db) << d.name << " label " << i;
            EXPECT_EQ (labelled[i].frame, points.points[i].frame) << d.name << " label " << i;
        }
    }
}

// Between the points the needle moves in whole frames: it stops within half a frame of each mark.
TEST (ArtMeterScale, EveryUnlabelledMarkIsWithinHalfAFrameOfTheNeedleForItsLevel)
{
    for (const auto& d : designs)
    {
        const auto points = desk::getNeedlePoints (d.table);
        const float halfFrame = std::abs (art::needleAngle (d.art, 1) - art::needleAngle (d.art, 0)) / 2;
        int unlabelled = 0;
        bool zeroPrinted = false;
        for (const auto& mark : art::scaleMarks (d.art))
        {
            zeroPrinted = zeroPrinted || mark.db == 0;
            if (mark.kind == art::ScaleMark::Kind::point)
                continue;
            ++unlabelled;
            EXPECT_GE (mark.db, -15.0f) << d.name;
            EXPECT_LE (mark.db, points.back().db) << d.name;
            EXPECT_LE (std::abs (shownNeedleAngle (d, mark.db) - art::needleAngle (d.art, mark.frame)),
                       halfFrame * 1.0001f)
                << d.name << " at " << mark.db << " dB";
        }
        EXPECT_GT (unlabelled, 0) << d.name;
        EXPECT_TRUE (zeroPrinted) << d.name << ": every face marks 0 dB";
    }
}
} // namespace
