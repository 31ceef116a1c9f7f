// The Help menu: the help window on its contents or its keyword index;
// the about box.
#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/dialogs/About.h"

const TMenuTable& HelpMenuTable() {
    static const TMenuTable table = {
        {0, "&Help", "", "mnuHelp", nullptr},
        {1, "&Contents", "F1", "mnuHelpContents", &TEditCommands::HelpContents},
        {1, "&Search from help on...", "", "mnuHelpSearch", &TEditCommands::HelpSearch},
        {1, "About Zarad Erov Uvovazari...", "", "mnuAbout", &TFrmFmt::AboutClick},
    };
    return table;
}

void TFrmFmt::AboutClick(TObject*) { ShowAboutBox(this); }
