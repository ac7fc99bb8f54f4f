#pragma once

// Settings of the editor window that are not parameters.
namespace editor::settings
{
// The page the plug-in form's "No sound? Routing Help" link opens: help on routing the generated
// MIDI to an instrument in a host.
inline constexpr const char* routingHelpUrl = "https://quor.invalid/help/routing";

// The poll of the processor's display values.
inline constexpr int timerIntervalMs = 66;

// Delay before a tooltip shows.
inline constexpr int tooltipDelayMs = 400;

// Initial window sizes and resize limits.
inline constexpr int initialWidth = 920;
inline constexpr int standaloneHeight = 738;
inline constexpr int pluginHeight = 758;
inline constexpr int minimumWidth = 736;
inline constexpr int maximumWidth = 1840;
inline constexpr int standaloneMinimumHeight = 616;
inline constexpr int pluginMinimumHeight = 636;
} // namespace editor::settings
