// The console font the system is set to use, for an image drawn without a font named: the
// one that console-setup's settings choose, when it is a font of 8 x 16, and otherwise the
// font that the console's own fonts hold as the default of that size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// Where console-setup keeps its settings, and where the console fonts are.
inline constexpr std::string_view console_setup_settings = "/etc/default/console-setup";
inline constexpr std::string_view console_fonts_folder = "/usr/share/consolefonts";

// The font files that the settings text `settings` (shell assignments of FONT, or of
// CODESET, FONTFACE and FONTSIZE) names for a console of 8 x 16 cells, in the order to
// try them: every name of FONT (which overrides the other three), each as it stands and
// with the endings console-setup adds; none when the settings ask for another size or
// name no font. Relative names are in `fonts`.
std::vector<std::string> configured_fonts(std::string_view settings, std::string_view fonts);

// Every font file to try, in order: those the settings in the file `settings_path` name,
// then the default fonts of 8 x 16 in the usual places. Only those that exist as regular
// files are listed.
std::vector<std::string> system_font_candidates(const std::string& settings_path);

}  // namespace viewer
