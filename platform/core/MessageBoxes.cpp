/*
 * Routes every message box through one replaceable provider held in a function-local static.
 * SetMessageBoxProvider swaps it and hands back the old one, so a caller can put it back. The
 * convenience functions only build a request for ShowMessageBox. With no provider installed,
 * ShowMessageBox prints the text on standard error and answers with the result of the first
 * button.
 */
#include "platform/core/MessageBoxes.h"

#include <cstdio>

namespace {
TMessageBoxProvider& Provider() {
    static TMessageBoxProvider provider;
    return provider;
}
}  // namespace

TMessageBoxProvider SetMessageBoxProvider(TMessageBoxProvider provider) {
    TMessageBoxProvider old = std::move(Provider());
    Provider() = std::move(provider);
    return old;
}

// Yes and No come before OK, so mbYesNoCancel gives mrYes. A set holding none of the listed
// buttons, such as mbHelp alone or 0, gives mrOk.
int FirstButtonResult(TMsgDlgButtons buttons) {
    static const struct { unsigned Button; int Result; } order[] = {
        {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},           {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry},   {mbIgnore, mrIgnore},   {mbAll, mrAll},
        {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll},
    };
    for (const auto& o : order)
        if (buttons & o.Button) return o.Result;
    return mrOk;
}

int ShowMessageBox(const TMessageBoxRequest& request) {
    if (Provider()) return Provider()(request);
    std::fprintf(stderr, "%s\n", request.Text.c_str());
    return FirstButtonResult(request.Buttons);
}

int MessageBoxWithCaption(const std::string& text, const std::string& caption, TMsgDlgType type,
                          TMsgDlgButtons buttons) {
    return ShowMessageBox({text, caption, type, buttons, 0});
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    return ShowMessageBox({text, std::string(), type, buttons, helpContext});
}

void ShowMessage(const std::string& text) { MessageDlg(text, mtCustom, mbOK, 0); }
