#include "app/Program.h"

#include <cstdio>
#include <memory>

#include "app/TestHooks.h"
#include "app/fmt.h"
#include "app/fmt_tabs.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SingleInstance.h"

namespace {

std::vector<std::string>& Params() {
    static std::vector<std::string> params;
    return params;
}

std::string helpFile;

// Exit statuses.
constexpr int ExitHandOffFailed = 1;
constexpr int ExitFormatRefused = 2;

bool IsOption(const std::string& p, const char* option) { return SameText(p, option); }

// Why a name on the command line opens no file.
const char* NotAFileReason(const std::string& name) {
    return DirectoryExists(name) ? "is a folder, not a file" : "does not exist";
}

// Hands the first parameter to the running instance: restore it, then
// open the name there.
int HandOff(TInstanceChannel& channel) {
    channel.Post(WM_RESTOREINSTANCE);
    if (ParamCount() < 1) return 0;
    intptr_t result = 0;
    std::string name = HandOffName(ParamStr(1));
    if (!channel.Send(WM_OPENFILEATOM, name, result)) {
        std::fprintf(stderr, "brisko: could not hand %s to the running instance: %s\n", name.c_str(),
                     channel.GetWhy().c_str());
        return ExitHandOffFailed;
    }
    return 0;
}

}  // namespace

const std::string& ApplicationHelpFile() { return helpFile; }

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

std::string HandOffName(const std::string& param) {
    // The running instance has a folder of its own: a relative name must
    // not be read against it. Options begin with "/" and stay as they are.
    if (param.empty() || param[0] == '/') return param;
    return ExpandFileName(param);
}

int RunProgram(const std::vector<std::string>& params) {
    SetProgramParams(params);
    try {
        InitFmtUnit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
        return 1;
    }
    if (!InstallTestAnswers()) return 1;
    if (!DialogScriptActive()) InstallDialogs();

    // A run that formats a file from the command line does its work itself
    // and leaves a running instance alone.
    bool formatRun = false;
    for (int i = 1; i <= ParamCount(); ++i) formatRun = formatRun || IsOption(ParamStr(i), "/f");

    TInstanceChannel channel(TInstanceChannel::DefaultSocketFile("TFrmFmt"));
    if (!formatRun) {
        switch (channel.Start(InstanceFindMessage)) {
            case TInstanceChannel::isOtherRunning: return HandOff(channel);
            case TInstanceChannel::isUnavailable:
                std::fprintf(stderr, "brisko: %s; starting without finding other instances\n", channel.GetWhy().c_str());
                break;
            default: break;
        }
    }

    GetApplication().Initialize();
    GetApplication().SetTitle("Zarad Erov Uvovazari");
    helpFile = "Brisko.hlp";

    std::unique_ptr<TFrmFmt> form;
    try {
        form = std::make_unique<TFrmFmt>(nullptr);
    } catch (const EHalt& halt) {
        return halt.ExitCode;
    }
    channel.SetTarget(form.get());

    // A settings store found damaged (and moved aside) or unreadable while
    // the window read its settings: the user hears of it, not only standard
    // error. A run that formats a file asks nobody anything.
    const std::string storeReport = RegistryStore::TakeDamageReport();
    if (!storeReport.empty() && !formatRun) MessageDlg(storeReport, mtWarning, mbOK);

    // The command line. Options and the numbers that follow "/l" and "/c"
    // are never file names; a named file that does not exist is skipped and
    // reported.
    TStringList startFiles;
    int startLine = 0;
    int startColumn = 0;
    std::string lastNamed;
    std::vector<std::string> missing;
    for (int i = 1; i <= ParamCount(); ++i) {
        std::string p = ParamStr(i);
        if (IsOption(p, "/l") || IsOption(p, "/c")) {
            int n = ParamNumber(ParamStr(i + 1)) - 1;
            (IsOption(p, "/l") ? startLine : startColumn) = n;
            if (i < ParamCount()) ++i;
        } else if (IsOption(p, "/f")) {
            form->FormatAndExit = true;
        } else {
            lastNamed = p;
            if (FileExists(p)) startFiles.Add(ExpandFileName(p));
            else missing.push_back(p);
        }
    }
    // (The name "/f" formats is reported below.)
    for (size_t i = 0; i < missing.size(); ++i)
        if (!formatRun || i + 1 < missing.size() || missing[i] != lastNamed)
            std::fprintf(stderr, "brisko: %s %s\n", missing[i].c_str(), NotAFileReason(missing[i]));

    if (form->FormatAndExit) {
        // Only a Pascal unit or project named here is formatted, never the
        // file reopened from the last session; the last name decides.
        std::string ext = LowerCase(ExtractFileExt(lastNamed));
        std::string why;
        if (lastNamed.empty()) why = "none was named";
        else if (!FileExists(lastNamed)) why = lastNamed + " " + NotAFileReason(lastNamed);
        else if (ext != ".pas" && ext != ".dpr") why = "not " + startFiles[startFiles.GetCount() - 1];
        if (!why.empty()) {
            std::fprintf(stderr, "brisko: /f formats a .pas or .dpr file named on the command line; %s\n",
                         why.c_str());
            channel.SetTarget(nullptr);
            return ExitFormatRefused;
        }
    }

    if (startFiles.GetCount() == 0) {
        form->Reg->SetKey("Software\\Vorn\\Tadrix\\");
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
        for (int i = 0; i < startFiles.GetCount(); ++i) {
            if (!form->FormatAndExit) {
                SafeCall([&] { form->OpenFile(startFiles[i]); });
                continue;
            }
            // Formatting from the command line asks nobody anything.
            try {
                form->OpenFile(startFiles[i]);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "brisko: %s\n", e.what());
            }
        }
        TDocSheet* active = form->ActiveSheet();
        if (form->FormatAndExit &&
            (!active || !active->Bound || form->GetActiveFileName() != startFiles[startFiles.GetCount() - 1])) {
            std::fprintf(stderr, "brisko: /f could not open %s\n", startFiles[startFiles.GetCount() - 1].c_str());
            channel.SetTarget(nullptr);
            return ExitFormatRefused;
        }
        // Beyond the text (or a stored position the file has outgrown):
        // the last line and the line's end.
        if (startLine > 0) {
            form->GotoLine(startLine);
            form->UpdateCaretStatus();
        }
        if (startColumn > 0) {
            int line = form->ActiveCaretLine();
            form->MoveCaretRight(std::min(startColumn, form->ActiveLineLength(line)));
            form->UpdateCaretStatus();
        }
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
    int code = form->ExitCode;
    form.reset();
    return code;
}
