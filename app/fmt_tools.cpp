// The Tools menu.
#include "app/MenuTable.h"
#include "app/fmt.h"

const TMenuTable& ToolsMenuTable() {
    static const TMenuTable table = {
        {0, "&Tools", "", "mnuTools", nullptr},
        {1, "Ascii Chart", "Ctrl+Alt+A", "mnuAsciiChart", nullptr},
        {1, "&Version Editor...", "", "mnuVersionEditor", nullptr},
        {1, "&Explorer", "Ctrl+E", "mnuExplorer", nullptr},
    };
    return table;
}
