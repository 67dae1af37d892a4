#pragma once

#include "product/dsp/CodePath.h"

#include <cstddef>
#include <memory>
#include <new>

inline namespace QM_DSP_PATH
{

// An owned, zeroed array of floats aligned to 16 bytes, for buffers processed four samples at a time.
class AlignedFloats
{
public:
    AlignedFloats() = default;
    explicit AlignedFloats (std::size_t count)
        : values (static_cast<float*> (::operator new[](count * sizeof (float), std::align_val_t{16})))
        , size (count)
    {
        for (std::size_t i = 0; i < count; ++i)
            values.get()[i] = 0.0f;
    }

    float* data() const { return values.get(); }
    std::size_t count() const { return size; }
    float& operator[] (std::size_t i) const { return values.get()[i]; }

private:
    struct Release
    {
        void operator() (float* p) const { ::operator delete[](p, std::align_val_t{16}); }
    };
    std::unique_ptr<float, Release> values;
    std::size_t size = 0;
};
} // namespace QM_DSP_PATH
