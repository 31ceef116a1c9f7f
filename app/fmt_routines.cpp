// The File Routines menu: the Run prompt.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/Launchers.h"

const TMenuTable& FileRoutinesMenuTable() {
    static const TMenuTable table = {
        {0, "File &Routines", "", "mnuFileRoutines", nullptr},
        {1, "&Copy...", "F8", "mnuFileCopy", nullptr},
        {1, "&Move...", "F7", "mnuFileMove", nullptr},
        {1, "&Delete...", "", "mnuFileDelete", nullptr},
        {1, "&Rename...", "", "mnuFileRename", nullptr},
        {1, "&Find File...", "", "mnuFindFile", nullptr},
        {1, "&Grep...", "Ctrl+I", "mnuGrep", nullptr},
        {1, "R&un...", "", "mnuRun", &TFrmFmt::RunClick},
        {1, "Release C&opier...", "", "mnuReleaseCopier", nullptr},
        {1, "&Properties", "Alt+Enter", "mnuProperties", nullptr},
    };
    return table;
}

void TFrmFmt::RunClick(TObject*) { RunCommandPrompt(); }
