/*
 * Checks shared data that is built once and then read: the noise frame, recomputed here draw by
 * draw, and a grid of interpolators over one array. The grid test compares addresses rather than
 * values, which proves that the nodes view the caller's data without copying it. The last test
 * covers the other case, an interpolator that takes over its arrays.
 */
#include "product/dsp/AntiDenormalNoise.h"
#include "product/dsp/Interpolators.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace
{
TEST (AntiDenormalNoise, IsTheGeneratorsFirstDrawsScaledDown)
{
    const FrameBuffer& noise = antiDenormalNoise();
    // 16-byte alignment lets aligned 128-bit loads read the frame.
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (noise.data) % 16, 0u);
    std::uint32_t state = 1;
    for (int i = 0; i < frameSize; ++i)
    {
        state = state * 1103515245u + 12345u;
        // The low 30 bits divided by 2^29 lie between 0 and 2, and subtracting 1 centres them. The
        // first state is 1103527590, its low 30 bits are 29785766, and the draw is about -0.945.
        // The state itself wraps modulo 2^32, which unsigned arithmetic guarantees.
        const float draw = static_cast<float> (state & 0x3fffffffu) / 536870912.0f - 1.0f;
        EXPECT_EQ (noise.data[i], draw * 1e-10f) << i;
        EXPECT_LT (std::fabs (noise.data[i]), 1e-10f) << i;
    }
    EXPECT_EQ (&antiDenormalNoise(), &noise) << "one frame for the process";
}

TEST (Interpolators, GridViewsConsecutiveSlicesOfItsData)
{
    const int rows = 3, columns = 4, points = 5;
    double data[rows * columns * points];
    for (int i = 0; i < rows * columns * points; ++i)
        data[i] = i;
    const double rowAxis[rows] = {0, 1, 2}, columnAxis[columns] = {0, 1, 2, 3},
                 pointAxis[points] = {0, 0.25, 0.5, 0.75, 1};

    InterpolatorGrid grid;
    buildInterpolatorGrid (grid, rowAxis, columnAxis, pointAxis, rows, columns, points, data);
    ASSERT_EQ (grid.rows.size(), 3u);
    EXPECT_EQ (grid.rowAxis, rowAxis);
    for (int r = 0; r < rows; ++r)
    {
        ASSERT_EQ (grid.rows[r]->interpolators.size(), 4u);
        EXPECT_EQ (grid.rows[r]->axis, columnAxis);
        for (int c = 0; c < columns; ++c)
        {
            const auto& interpolator = *grid.rows[r]->interpolators[c];
            // Slices follow row by row: row 2, column 3 starts at (2 * 4 + 3) * 5 = 55 and covers
            // the last five values.
            EXPECT_EQ (interpolator.getValues(), data + (r * columns + c) * points);
            EXPECT_EQ (interpolator.getXAxis(), pointAxis);
            EXPECT_EQ (interpolator.getPointCount(), points);
            // `data` and the axes are on the stack here, so a node that freed them would be an
            // error. They must outlive the grid instead.
            EXPECT_FALSE (interpolator.ownsArrays());
        }
    }
    destroyInterpolatorGrid (grid);
    EXPECT_TRUE (grid.rows.empty());
    EXPECT_EQ (grid.rowCount, 0);
    EXPECT_EQ (data[59], 59.0) << "the data stays";
}

TEST (Interpolators, AnOwningInterpolatorKeepsItsArrays)
{
    auto x = std::make_unique<double[]> (2);
    auto v = std::make_unique<double[]> (2);
    const double* values = v.get();
    LinearRandomStepInterpolator owner (std::move (x), std::move (v), 2);
    EXPECT_TRUE (owner.ownsArrays());
    EXPECT_EQ (owner.getValues(), values);
    // This conversion compiles only if the class has a single, unambiguous BaseInterpolator inside
    // it.
    const BaseInterpolator& shared = owner; // one base through both paths
    EXPECT_EQ (shared.getPointCount(), 2);
}
} // namespace
