/*
 * Sets up interpolators over tables of doubles and arranges them in a grid of rows and columns,
 * each cell holding one curve. The grid owns its interpolators but only points to the axes and
 * data, so those arrays must outlive it. Rebuilding a grid discards its previous contents first.
 */
#include "product/dsp/Interpolators.h"

BaseInterpolator::BaseInterpolator (const double* xAxisToView, const double* valuesToView, int count)
    : xAxis (xAxisToView)
    , values (valuesToView)
    , pointCount (count)
{
}

// The raw pointers must be taken before the moves, since a moved-from unique_ptr is null.
// Initialisation follows declaration order, so xAxis and values have to be declared ahead of the
// owning members.
BaseInterpolator::BaseInterpolator (std::unique_ptr<double[]> xAxisToOwn,
                                    std::unique_ptr<double[]> valuesToOwn, int count)
    : xAxis (xAxisToOwn.get())
    , values (valuesToOwn.get())
    , pointCount (count)
    , ownedXAxis (std::move (xAxisToOwn))
    , ownedValues (std::move (valuesToOwn))
{
}

LinearRandomStepInterpolator::LinearRandomStepInterpolator (const double* xAxisToView,
                                                            const double* valuesToView, int count)
    : BaseInterpolator (xAxisToView, valuesToView, count)
{
}

LinearRandomStepInterpolator::LinearRandomStepInterpolator (std::unique_ptr<double[]> xAxisToOwn,
                                                            std::unique_ptr<double[]> valuesToOwn, int count)
    : BaseInterpolator (std::move (xAxisToOwn), std::move (valuesToOwn), count)
{
}

void buildInterpolatorGrid (InterpolatorGrid& grid, const double* rowAxis, const double* columnAxis,
                            const double* pointAxis, int rows, int columns, int points, const double* data)
{
    destroyInterpolatorGrid (grid);
    grid.rowAxis = rowAxis;
    grid.rowCount = rows;
    grid.rows.reserve (static_cast<std::size_t> (rows));
    for (int r = 0; r < rows; ++r)
    {
        auto family = std::make_unique<InterpolatorFamily>();
        family->axis = columnAxis;
        family->count = columns;
        family->interpolators.reserve (static_cast<std::size_t> (columns));
        for (int c = 0; c < columns; ++c)
        {
            // Data is stored point by point, then column by column, then row by row. With 3
            // columns and 4 points, row 1, column 2 starts at (3 + 2) * 4 = 20. The cast widens
            // the arithmetic before it multiplies.
            const double* values = data + (static_cast<std::ptrdiff_t> (r) * columns + c) * points;
            family->interpolators.push_back (
                std::make_unique<LinearRandomStepInterpolator> (pointAxis, values, points));
        }
        grid.rows.push_back (std::move (family));
    }
}

void destroyInterpolatorGrid (InterpolatorGrid& grid)
{
    // Frees the families and their interpolators; the row axis is only forgotten. Calling this on
    // an empty grid changes nothing.
    grid.rows.clear();
    grid.rowAxis = nullptr;
    grid.rowCount = 0;
}
