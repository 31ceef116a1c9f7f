// The HTML tag window: a fixed list of HTML tags and attributes, each put
// in place of the active editor's selection on a double-click or Enter;
// and the prompt for the title and heading of an HTML conversion.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Classes.h"

struct THtmlTag {
    const char* Description;
    const char* Start;
    const char* End;  // "" when the tag has none
};

// The window's rows, in order.
const std::vector<THtmlTag>& HtmlTags();
// What a row puts in: its start text followed by its end text.
std::string HtmlTagText(const THtmlTag& tag);

// Asks the title and heading of an HTML conversion in a dialog owned by
// Owner (its name "FrmHtmlTitle"); true when OK closed it. Title and
// Heading get the boxes' texts however it closed.
bool AskHtmlTitle(std::string& title, std::string& heading, TComponent* owner = nullptr);
