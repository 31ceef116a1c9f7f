#include "app/Program.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "app/FormatRun.h"
#include "app/TestHooks.h"
#include "app/fmt.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Help.h"
#include "platform/ui/SingleInstance.h"

namespace {

std::vector<std::string>& Params() {
    static std::vector<std::string> params;
    return params;
}

std::string helpFile;

// Exit statuses.
constexpr int ExitHandOffFailed = 1;

bool IsOption(const std::string& p, const char* option) { return SameText(p, option); }

// The command line read: the named files that exist (made absolute), the
// other names, and the caret's line and column from 0.
struct TCommandLine {
    std::vector<std::string> Files;
    std::vector<std::string> Missing;
    int Line = 0;
    int Column = 0;
};

// Options and the numbers that follow "/l" and "/c" are never file names.
TCommandLine ReadCommandLine() {
    TCommandLine cl;
    for (int i = 1; i <= ParamCount(); ++i) {
        std::string p = ParamStr(i);
        if (IsOption(p, "/l") || IsOption(p, "/c")) {
            int n = ParamNumber(ParamStr(i + 1)) - 1;
            (IsOption(p, "/l") ? cl.Line : cl.Column) = n;
            if (i < ParamCount()) ++i;
        } else if (FileExists(p)) {
            cl.Files.push_back(ExpandFileName(p));
        } else {
            cl.Missing.push_back(p);
        }
    }
    return cl;
}

// Hands the running instance the file this start names: restore it, then
// open the file there at the line and column given. Options stay here.
int HandOff(TInstanceChannel& channel) {
    channel.Post(WM_RESTOREINSTANCE);
    if (ParamCount() < 1) return 0;
    // Removing the settings is this start's own command, never a file to
    // open there; and the running program writes its settings back when it
    // closes.
    if (ParamStr(1) == "/U") {
        std::fprintf(stderr, "brisko: the program is running; close it before removing its settings with /U\n");
        return ExitHandOffFailed;
    }
    const TCommandLine cl = ReadCommandLine();
    // The first named file that exists, as a start opens it; else the first
    // name, so that the running instance says why it cannot open it.
    std::string name = !cl.Files.empty() ? cl.Files.front() : !cl.Missing.empty() ? HandOffName(cl.Missing.front()) : "";
    if (name.empty()) return 0;  // only options: the window is shown
    if (name.size() >= PATH_MAX) {
        std::fprintf(stderr, "brisko: a name of %zu characters is longer than a file name can be; not handed to the "
                             "running instance\n", name.size());
        return ExitHandOffFailed;
    }
    intptr_t result = 0;
    if (!channel.Send(WM_OPENFILEATOM, HandOffPayload(name, cl.Line, cl.Column), result)) {
        std::fprintf(stderr, "brisko: could not hand %s to the running instance: %s\n", name.c_str(),
                     channel.GetWhy().c_str());
        return ExitHandOffFailed;
    }
    return 0;
}

}  // namespace

const std::string& ApplicationHelpFile() { return helpFile; }

const char* NotAFileReason(const std::string& name) {
    return DirectoryExists(name) ? "is a folder, not a file" : "does not exist";
}

void SetProgramParams(std::vector<std::string> params) { Params() = std::move(params); }

int ParamCount() { return int(Params().size()); }

std::string ParamStr(int index) {
    if (index == 0) return ProgramFullPath();
    if (index < 1 || index > ParamCount()) return std::string();
    return Params()[size_t(index - 1)];
}

int ParamNumber(const std::string& text) {
    int n = 0;
    return TryStrToInt(text, n) ? n : 0;
}

std::string HandOffPayload(const std::string& name, int line, int column) {
    return name + '\0' + IntToStr(line) + '\0' + IntToStr(column);
}

void ReadHandOffPayload(const std::string& payload, std::string& name, int& line, int& column) {
    line = column = 0;
    const size_t end = payload.find('\0');
    name = payload.substr(0, end);
    if (end == std::string::npos) return;
    const size_t second = payload.find('\0', end + 1);
    line = ParamNumber(payload.substr(end + 1, second == std::string::npos ? std::string::npos : second - end - 1));
    if (second != std::string::npos) column = ParamNumber(payload.substr(second + 1));
}

void PlaceStartCaret(TFrmFmt& form, int line, int column) {
    // Beyond the text (or a stored position the file has outgrown): the
    // last line and the line's end.
    if (line > 0) {
        form.GotoLine(line);
        form.UpdateCaretStatus();
    }
    if (column > 0) {
        int caretLine = form.ActiveCaretLine();
        form.MoveCaretRight(std::min(column, form.ActiveLineLength(caretLine)));
        form.UpdateCaretStatus();
    }
}

std::string HandOffName(const std::string& param) {
    // The running instance has a folder of its own: a relative name must
    // not be read against it. Options begin with "/" and stay as they are.
    if (param.empty() || param[0] == '/') return param;
    return ExpandFileName(param);
}

int RunProgram(const std::vector<std::string>& params) {
    SetProgramParams(params);
    // A run that formats a file from the command line does its work without
    // a window and leaves a running instance alone.
    if (IsFormatRun(params)) return RunFormatFromCommandLine(params);
    try {
        InitFmtUnit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
        return 1;
    }
    if (!InstallTestAnswers()) return 1;
    if (!DialogScriptActive()) InstallDialogs();

    std::string refusal;
    const std::string socketFile = TInstanceChannel::DefaultSocketFile("TFrmFmt", &refusal);
    TInstanceChannel channel(socketFile, refusal);
    switch (channel.Start(InstanceFindMessage)) {
        case TInstanceChannel::isOtherRunning: return HandOff(channel);
        case TInstanceChannel::isUnavailable:
            std::fprintf(stderr, "brisko: %s; starting without finding other instances\n", channel.GetWhy().c_str());
            break;
        default: break;
    }

    GetApplication().Initialize();
    GetApplication().SetTitle("Zarad Erov Uvovazari");
    helpFile = "Brisko.hlp";
    // The help window reads the collection compiled from this name beside
    // the program.
    SetHelpFile(ProgramFolder() + helpFile);

    std::unique_ptr<TFrmFmt> form;
    try {
        form = std::make_unique<TFrmFmt>(nullptr);
    } catch (const EHalt& halt) {
        return halt.ExitCode;
    }
    channel.SetTarget(form.get());

    // A settings store found damaged (and moved aside) or unreadable while
    // the window read its settings: the user hears of it, not only standard
    // error.
    const std::string storeReport = RegistryStore::TakeDamageReport();
    if (!storeReport.empty()) MessageDlg(storeReport, mtWarning, mbOK);

    // The command line; a named file that does not exist is skipped and
    // reported.
    const TCommandLine cl = ReadCommandLine();
    TStringList startFiles;
    for (const std::string& name : cl.Files) startFiles.Add(name);
    int startLine = cl.Line;
    int startColumn = cl.Column;
    for (const std::string& name : cl.Missing)
        std::fprintf(stderr, "brisko: %s %s\n", name.c_str(), NotAFileReason(name));

    if (startFiles.GetCount() == 0) {
        form->Reg->SetKey(FmtSettingsKey);
        form->Reg->SetRootKey(hkCurrentUser);
        TVariant last = form->Reg->ReadValue("LastFile");
        form->LastFile = last.VarType() == varString ? last.AsString() : std::string();
        TVariant line = form->Reg->ReadValue("LineNo");
        TVariant column = form->Reg->ReadValue("LinePos");
        startLine = line.VarType() == varInteger ? line.AsInteger() : 0;
        startColumn = column.VarType() == varInteger ? column.AsInteger() : 0;
        if (FileExists(form->LastFile)) startFiles.Add(form->LastFile);
        form->LastFile.clear();
    }

    if (startFiles.GetCount() > 0) {
        for (int i = 0; i < startFiles.GetCount(); ++i) SafeCall([&] { form->OpenFile(startFiles[i]); });
        PlaceStartCaret(*form, startLine, startColumn);
    }
    if (form->PgeCtrl->GetPageCount() == 0) form->NewTab("Untitled.txt");

    // Files changed by another program are offered for reloading whenever
    // the program becomes active again.
    TFrmFmt* f = form.get();
    form->AppEvents->OnActivate = [f](TObject* sender) { SafeCall([&] { f->CheckFilesChanged(sender); }); };

    InstallTestControl(*form);
    form->Show();
    if (!GetApplication().GetTerminated()) {
        TestControlReady();
        GetApplication().Run();
    }
    WriteTestState(*form);
    channel.SetTarget(nullptr);
    form.reset();
    return 0;
}
