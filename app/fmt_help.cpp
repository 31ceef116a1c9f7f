// The Help menu.
#include "app/MenuTable.h"
#include "app/fmt.h"

const TMenuTable& HelpMenuTable() {
    static const TMenuTable table = {
        {0, "&Help", "", "mnuHelp", nullptr},
        {1, "&Contents", "F1", "mnuHelpContents", nullptr},
        {1, "&Search from help on...", "", "mnuHelpSearch", nullptr},
        {1, "About Zarad Erov Uvovazari...", "", "mnuAbout", nullptr},
    };
    return table;
}
