// The Help menu: the about box.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/About.h"

const TMenuTable& HelpMenuTable() {
    static const TMenuTable table = {
        {0, "&Help", "", "mnuHelp", nullptr},
        {1, "&Contents", "F1", "mnuHelpContents", nullptr},
        {1, "&Search from help on...", "", "mnuHelpSearch", nullptr},
        {1, "About Zarad Erov Uvovazari...", "", "mnuAbout", &TFrmFmt::AboutClick},
    };
    return table;
}

void TFrmFmt::AboutClick(TObject*) { ShowAboutBox(this); }
