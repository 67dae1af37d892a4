#pragma once

// The parameter every product of the family has, which the toolbar's power switch binds to.
// Plain C++: the products' own id lists take it from here.
namespace QuibsParameterIds
{
inline constexpr const char* power = "power";
} // namespace QuibsParameterIds
