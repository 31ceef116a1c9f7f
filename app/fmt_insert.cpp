// The Insert menu.
#include "app/MenuTable.h"
#include "app/fmt.h"

// Rows of level 2 nest under Insert Text, the nearest earlier row of a lower level. After the
// handler, false sets their Checked state and the last number is their Tag: 1 begin of line, 2
// end, 3 both, 4 at the column.
const TMenuTable& InsertMenuTable() {
    static const TMenuTable table = {
        {0, "&Insert", "", "mnuInsert", nullptr},
        {1, "&AutoText", "", "mnuAutoText", nullptr},
        {1, "&Code Templates", "Ctrl+J", "mnuCodeTemplates", nullptr},
        {1, "Co&mment", "Ctrl+M", "mnuComment", nullptr},
        {1, "&File...", "", "mnuInsertFile", nullptr},
        {1, "F&unction...", "F5", "mnuFunction", nullptr},
        {1, "Line &Before", "", "mnuLineBefore", nullptr},
        {1, "Line &After", "", "mnuLineAfter", nullptr},
        {1, "S&pecial Character", "", "mnuSpecialChar", nullptr},
        {1, "&White Spaces", "", "mnuWhiteSpaces", nullptr},
        {1, "Insert Text", "", "mnuInsertText", nullptr},
        {2, "At Current Column Position", "", "mnuInsertAtColumn", nullptr, false, 4},
        {2, "Begin of Line", "", "mnuInsertBegin", nullptr, false, 1},
        {2, "End of Line", "", "mnuInsertEnd", nullptr, false, 2},
        {2, "Both Begining and End of Line", "", "mnuInsertBoth", nullptr, false, 3},
        {1, "&Long Date", "", "mnuLongDate", nullptr},
        {1, "&Short Date", "", "mnuShortDate", nullptr},
        {1, "&Time", "", "mnuTime", nullptr},
        {1, "&HTML Tags", "Ctrl+H", "mnuHtmlTags", nullptr},
    };
    // The static table is built once, on the first call; MainMenuTable copies its rows into the
    // bar.
    return table;
}
