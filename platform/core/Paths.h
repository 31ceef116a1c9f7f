// Where the program's files live: the folder of the executable, and the
// per-user config and data folders (XDG), each ending in "/".
#pragma once

#include <string>

// The folder of the running executable.
std::string ProgramFolder();
// The user's own XDG base folders: $XDG_CONFIG_HOME (default ~/.config/)
// and $XDG_DATA_HOME (default ~/.local/share/); a relative setting counts as
// unset, as the XDG rules say.
std::string UserConfigHome();
std::string UserDataHome();
// $XDG_CONFIG_HOME/brisko/ (default ~/.config/brisko/); the registry store.
std::string ConfigFolder();
// $XDG_DATA_HOME/brisko/ (default ~/.local/share/brisko/); files the program
// writes at run time.
std::string DataFolder();
// $XDG_RUNTIME_DIR (default /tmp), for sockets and locks of this user.
std::string RuntimeFolder();
// The user's home folder.
std::string HomeFolder();

// The data folder's copy of Name: created from the copy shipped beside the
// program when the data folder has none yet. The folder is created.
std::string DataFile(const std::string& name);
