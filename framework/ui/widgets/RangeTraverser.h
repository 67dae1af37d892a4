#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>

namespace murt
{
// Steps an index forwards or backwards through a range, skipping indexes a predicate rejects;
// with wrapping on it continues once from the other end, up to and including the starting
// index. The range is asked for each time it is needed.
template <typename IndexType>
class RangeTraverser
{
public:
    using RangeFunction = std::function<juce::Range<IndexType>()>;
    using Predicate = std::function<bool (const IndexType&)>;

    // The range 0 to count (end exclusive), with count taken now: the traverser keeps its own
    // copy, so the caller's variable may go first.
    explicit RangeTraverser (const IndexType& count)
        : rangeFunction ([n = std::max (count, IndexType())]
                         { return juce::Range<IndexType> (IndexType(), n); })
    {
    }

    explicit RangeTraverser (RangeFunction function)
        : rangeFunction (std::move (function))
    {
    }

    // Moves index to the next accepted index. When false, index holds nothing meaningful.
    bool advance (bool forward, IndexType& index, const Predicate& accepts = {}) const
    {
        if (!rangeFunction)
            return false;
        const auto range = rangeFunction();
        if (range.isEmpty() || !range.contains (index))
            return false;

        const auto accepted = [&accepts] (const IndexType& i) { return !accepts || accepts (i); };
        const IndexType step = forward ? IndexType (1) : IndexType (-1);
        const auto startIndex = index;

        for (index = startIndex + step; range.contains (index); index = index + step)
            if (accepted (index))
                return true;

        if (!wrap)
            return false;

        const auto again = rangeFunction();
        if (forward)
        {
            for (index = again.getStart(); index <= startIndex; ++index)
                if (accepted (index))
                    return true;
        }
        else
        {
            for (index = again.getEnd() - 1; index >= startIndex; --index)
                if (accepted (index))
                    return true;
        }
        return false;
    }

    RangeFunction rangeFunction;
    bool wrap = false;
};
} // namespace murt
