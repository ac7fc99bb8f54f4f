#pragma once

// The product's name and version, in one place.
namespace product
{
inline constexpr const char* name = "Quor Vazad Zindler";
// The title the window's header and the help text show.
inline constexpr const char* displayTitle = "Quoric Vazad Zindler";
inline constexpr const char* version = QUOR_VERSION_STRING;
} // namespace product
