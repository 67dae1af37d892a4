#pragma once

#include <memory>
#include <vector>

// Interpolator objects over double-precision point data, and the grids the library's lookup tables
// are made of. An interpolator is either a view of arrays that belong to someone else (the static
// table data) or the owner of its arrays.
// Thread: built and destroyed by one thread; read-only in between.
class BaseInterpolator
{
public:
    virtual ~BaseInterpolator() = default;

    const double* getXAxis() const { return xAxis; }
    const double* getValues() const { return values; }
    int getPointCount() const { return pointCount; }
    bool ownsArrays() const { return ownedXAxis != nullptr; }

protected:
    BaseInterpolator() = default;
    // A view of arrays that belong to someone else.
    BaseInterpolator (const double* xAxisToView, const double* valuesToView, int count);
    // Takes the arrays over; they go with the interpolator.
    BaseInterpolator (std::unique_ptr<double[]> xAxisToOwn, std::unique_ptr<double[]> valuesToOwn, int count);

private:
    const double* xAxis = nullptr;
    const double* values = nullptr;
    int pointCount = 0;
    std::unique_ptr<double[]> ownedXAxis, ownedValues;
};

class LinearBaseInterpolator : public virtual BaseInterpolator
{
};

class BaseRandomStepInterpolator : public virtual BaseInterpolator
{
};

// The interpolator every table is made of: one shared base, reached through both paths.
class LinearRandomStepInterpolator : public LinearBaseInterpolator, public BaseRandomStepInterpolator
{
public:
    LinearRandomStepInterpolator (const double* xAxisToView, const double* valuesToView, int count);
    LinearRandomStepInterpolator (std::unique_ptr<double[]> xAxisToOwn, std::unique_ptr<double[]> valuesToOwn,
                                  int count);
};

// Interpolators along one axis.
struct InterpolatorFamily
{
    std::vector<std::unique_ptr<LinearRandomStepInterpolator>> interpolators;
    const double* axis = nullptr;
    int count = 0;
};

// Rows of families: the interpolator at row r, column c views `points` values of the data from
// (r * columns + c) * points on.
struct InterpolatorGrid
{
    std::vector<std::unique_ptr<InterpolatorFamily>> rows;
    const double* rowAxis = nullptr;
    int rowCount = 0;
};

// Fills `grid` with rows x columns non-owning interpolators over `pointAxis` and `data` (replacing
// what it held).
void buildInterpolatorGrid (InterpolatorGrid& grid, const double* rowAxis, const double* columnAxis,
                            const double* pointAxis, int rows, int columns, int points, const double* data);

// Deletes every interpolator and row of the grid and leaves it empty; never touches the data.
void destroyInterpolatorGrid (InterpolatorGrid& grid);
