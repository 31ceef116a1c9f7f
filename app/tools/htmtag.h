// The prompt of the HTML conversion: the page's title and heading.
#pragma once

#include <string>

// Asks for the title and the heading, starting from what they hold; true
// when the user pressed OK. Both are handed back either way.
bool AskHtmlTitle(std::string& title, std::string& heading);
