// The docking toolbar library's messages.
#pragma once

inline constexpr const char* STB97DockParentNotAllowed =
    "A TDock control cannot be placed inside a tool window or another TDock";
inline constexpr const char* STB97DockCannotChangePosition =
    "Cannot change Position of a TDock if it already contains controls";
inline constexpr const char* STB97ToolwinParentNotAllowed =
    "A tool window can only be placed on a TDock or directly on the form";
inline constexpr const char* STB97SepParentNotAllowed = "TToolbarSep can only be placed on a TToolbar";

// The class library's message for a control that needs a form around it.
inline constexpr const char* SParentRequired = "Control '%s' has no parent window";
