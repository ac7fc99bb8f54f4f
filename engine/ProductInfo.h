#pragma once

// The product's name and version, in one place.
namespace product
{
inline constexpr const char* name = "Quor Vazad Zindler";
inline constexpr const char* version = QUOR_VERSION_STRING;
} // namespace product
