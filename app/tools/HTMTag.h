// The HTML tag window: a fixed list of HTML tags and attributes, each put
// in place of the active editor's selection on a double-click or Enter;
// and the prompt for the title and heading of an HTML conversion.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

class TEditHost;

struct THtmlTag {
    const char* Description;
    const char* Start;
    const char* End;  // "" when the tag has none
};

// The window's rows, in order.
const std::vector<THtmlTag>& HtmlTags();
// What a row puts in: its start text followed by its end text.
std::string HtmlTagText(const THtmlTag& tag);

// The window: stays on top, and stays open after it has put a tag in;
// Escape closes it.
class TFrmHTMLTags : public TForm {
public:
    TFrmHTMLTags(TComponent* owner, TEditHost& host);

    TListView* TagList = nullptr;

    // The selected row's text in place of the active editor's selection
    // (a double-click or Enter); nothing without a selected row.
    void InsertSelected();
    void TagListKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

private:
    TEditHost& FHost;
};

// Asks the title and heading of an HTML conversion in a dialog owned by
// Owner (its name "FrmHtmlTitle"); true when OK closed it. Title and
// Heading get the boxes' texts however it closed.
bool AskHtmlTitle(std::string& title, std::string& heading, TComponent* owner = nullptr);
