// The HTML tag window: a fixed list of HTML tags and attributes, each put
// in place of the active editor's selection on a double-click or Enter;
// and the prompt of the HTML conversion: the page's title and heading.
#pragma once

#include <string>
#include <vector>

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

// Asks for the title and the heading, starting from what they hold; true
// when the user pressed OK. Both are handed back either way.
bool AskHtmlTitle(std::string& title, std::string& heading);
