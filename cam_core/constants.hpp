// The command and panel constants of cam_core, defined once for the module's
// attributes and for the start and stop of the add-in.
#pragma once

namespace cam_core {

inline constexpr char ADDIN_NAME[] = "BORVIA";
inline constexpr char PANEL_ID[] = "VantrelToolsPanel_v1";

inline constexpr char COMMAND_ID_DRILL[] = "VantrelTools_Drill_v1";
inline constexpr char COMMAND_NAME_DRILL[] = "Borvia";
inline constexpr char COMMAND_DESC_DRILL[] =
    "Automatically finds holes and creates drilling/tapping/boring/milling operations.";

inline constexpr char COMMAND_ID_SEARCH[] = "VantrelTools_Search_v1";
inline constexpr char COMMAND_NAME_SEARCH[] = "Hole Searcher";
inline constexpr char COMMAND_DESC_SEARCH[] =
    "Scans the active setup and provides a summary report of all drillable holes.";

inline constexpr char COMMAND_ID_MATERIAL[] = "VantrelTools_Material_v1";
inline constexpr char COMMAND_NAME_MATERIAL[] = "Manage Materials";
inline constexpr char COMMAND_DESC_MATERIAL[] = "Add, edit, or delete custom material presets.";

inline constexpr char COMMAND_ID_SETTINGS[] = "VantrelTools_Settings_v1";
inline constexpr char COMMAND_NAME_SETTINGS[] = "Machine Settings";
inline constexpr char COMMAND_DESC_SETTINGS[] =
    "Configure machine limits (clearance, retract height, max spindle speed & feed).";

// The four commands, in the order every step of start and stop handles them.
struct CommandSpec {
  const char* id;
  const char* name;
  const char* tooltip;
};

inline constexpr CommandSpec COMMANDS[] = {
    {COMMAND_ID_DRILL, COMMAND_NAME_DRILL, COMMAND_DESC_DRILL},
    {COMMAND_ID_SEARCH, COMMAND_NAME_SEARCH, COMMAND_DESC_SEARCH},
    {COMMAND_ID_MATERIAL, COMMAND_NAME_MATERIAL, COMMAND_DESC_MATERIAL},
    {COMMAND_ID_SETTINGS, COMMAND_NAME_SETTINGS, COMMAND_DESC_SETTINGS},
};

inline constexpr double BORE_MIN_DIA_MM = 15.0;
inline constexpr double ROUGH_TOOL_RATIO = 0.7;
inline constexpr double FINISH_TOOL_RATIO = 0.8;
inline constexpr double STEPOVER_CEILING = 0.6;

}  // namespace cam_core
