"""The add-in's four command ids, as the scripted user clicks them."""

COMMAND_ID_DRILL = "VantrelTools_Drill_v1"
COMMAND_ID_SEARCH = "VantrelTools_Search_v1"
COMMAND_ID_MATERIAL = "VantrelTools_Material_v1"
COMMAND_ID_SETTINGS = "VantrelTools_Settings_v1"
