// The File Routines menu.
#include "app/MenuTable.h"
#include "app/fmt.h"

const TMenuTable& FileRoutinesMenuTable() {
    static const TMenuTable table = {
        {0, "File &Routines", "", "mnuFileRoutines", &TFrmFmt::FileRoutinesMenuOpen},
        {1, "&Copy...", "F8", "mnuFileCopy", nullptr},
        {1, "&Move...", "F7", "mnuFileMove", nullptr},
        {1, "&Delete...", "", "mnuFileDelete", nullptr},
        {1, "&Rename...", "", "mnuFileRename", nullptr},
        {1, "&Find File...", "", "mnuFindFile", nullptr},
        {1, "&Grep...", "Ctrl+I", "mnuGrep", nullptr},
        {1, "R&un...", "", "mnuRun", nullptr},
        {1, "Release C&opier...", "", "mnuReleaseCopier", nullptr},
        {1, "&Properties", "Alt+Enter", "mnuProperties", nullptr},
    };
    return table;
}

void TFrmFmt::FileRoutinesMenuOpen(TObject*) {
    // The file routines work on the active file as it is on disk.
    const bool onDisk = OnDisk(GetActiveFileName());
    for (const char* name : {"mnuFileCopy", "mnuFileMove", "mnuFileDelete", "mnuFileRename", "mnuProperties"})
        EnableItem(name, onDisk);
}
