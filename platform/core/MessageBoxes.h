// Message boxes with the class library's types, buttons and results. The
// user interface installs the provider that shows them; tests install one
// that answers from a script. Without a provider the message goes to
// standard error and the box answers with its first button.
#pragma once

#include <functional>
#include <string>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;

// Modal results.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    int HelpContext = 0;
};

using TMessageBoxProvider = std::function<int(const TMessageBoxRequest&)>;

// Installs Provider and returns the one it replaces.
TMessageBoxProvider SetMessageBoxProvider(TMessageBoxProvider provider);

int ShowMessageBox(const TMessageBoxRequest& request);
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
int MessageBoxWithCaption(const std::string& text, const std::string& caption, TMsgDlgType type,
                          TMsgDlgButtons buttons);
void ShowMessage(const std::string& text);

// The result the first of Buttons gives, in the class library's button order.
int FirstButtonResult(TMsgDlgButtons buttons);
