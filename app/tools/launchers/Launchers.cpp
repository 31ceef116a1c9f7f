/*
 * Starts other programs from the editor, each as an argument list handed to StartDetached.
 * Transfer tools are read from the registry keys of the IDE versions, newest first, and turned
 * into menu items. Expanding a tool replaces its macros with markers, splits the parameter text
 * the way a shell splits words, and then restores each marker's value inside its own argument. The
 * file manager and mail actions go through the desktop's xdg helpers. A helper's later exit code
 * is caught through a read notifier on the descriptor StartDetached hands back, so a failure after
 * the start still shows a message.
 */
#include "app/tools/launchers/Launchers.h"

#include <stdlib.h>

#include <list>
#include <memory>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Notifier.h"

namespace {

// ReadTransferTools tries these keys in this order and stops at the first one whose Count is above
// 0.
const char* const TransferKeys[] = {
    "\\Software\\Borland\\Delphi\\5.0\\Transfer",
    "\\Software\\Borland\\Delphi\\4.0\\Transfer",
    "\\Software\\Borland\\Delphi\\3.0\\Transfer",
    "\\Software\\Borland\\Delphi\\2.0\\Transfer",
};

// A value of the store that is missing, or of another type, reads as ''
// (or 0).
std::string ReadText(TRegistry& r, const std::string& name) {
    return r.ValueExists(name) && r.GetDataType(name) == rdString ? r.ReadString(name) : std::string();
}

// Count may be stored as an integer or as text. Text that does not parse after trimming reads as
// 0, and so does a missing value.
int ReadCount(TRegistry& r) {
    if (!r.ValueExists("Count")) return 0;
    if (r.GetDataType("Count") == rdInteger) return r.ReadInteger("Count");
    return StrToIntDef(Trim(ReadText(r, "Count")), 0);
}

// The programs that watch a detached program's end, until it ends.
struct TExitWatch {
    int Fd = -1;
    std::unique_ptr<TReadNotifier> Notifier;
    std::function<void(int exitCode)> Done;
};
// A function-local static std::list: its elements keep stable addresses while others are added or
// erased, so each notifier's callback can hold its own iterator and erase just its entry.
std::list<TExitWatch>& Watches() {
    static std::list<TExitWatch> watches;
    return watches;
}

// A negative fd means there is nothing to watch, so nothing is registered and done is dropped
// without being called.
void WatchExit(int fd, std::function<void(int)> done) {
    if (fd < 0) return;
    auto& watches = Watches();
    watches.push_back(TExitWatch{fd, std::make_unique<TReadNotifier>(fd), std::move(done)});
    auto it = std::prev(watches.end());
    it->Notifier->OnReadable = [it] {
        auto& list = Watches();
        // The notifier is disabled first, so its event cannot fire again while the entry is being
        // taken apart.
        it->Notifier->SetEnabled(false);
        const int code = ReadDetachedExit(it->Fd);
        // Done and the notifier are moved out before erase. Erasing the entry would otherwise
        // destroy both the running callback's target and the notifier whose event this is.
        std::function<void(int)> done = std::move(it->Done);
        std::unique_ptr<TReadNotifier> notifier = std::move(it->Notifier);
        list.erase(it);
        if (done) SafeCall([&] { done(code); });
        // The notifier goes last: this runs inside its own event.
        notifier.reset();
    };
}

// The desktop's helper Program, or '' after telling the user what is
// missing and why Action cannot be done.
std::string DesktopHelper(const std::string& program, const std::string& action) {
    const std::string found = FindOnPath(program);
    if (found.empty())
        MessageDlg(action + ": the desktop's " + program +
                       " is not installed (it comes with the package xdg-utils).",
                   mtError, mbOK);
    return found;
}

}  // namespace

// ---------------------------------------------------------------- transfer tools

std::vector<TTransferTool> ReadTransferTools() {
    std::vector<TTransferTool> tools;
    for (const char* key : TransferKeys) {
        TRegistry r;
        r.SetRootKey(HKEY_CURRENT_USER);
        if (!r.OpenKeyReadOnly(key)) continue;
        const int count = ReadCount(r);
        if (count <= 0) continue;
        for (int i = 0; i < count; ++i) {
            const std::string n = IntToStr(i);
            // A tool keeps its index i even when some of its values are missing. Menu item Tag i
            // therefore matches tools[i] of a later ReadTransferTools call on the same store.
            tools.push_back({ReadText(r, "Title" + n), ReadText(r, "Path" + n), ReadText(r, "Params" + n)});
        }
        // Only the first key that has tools is read; tools of older versions are never merged in.
        break;
    }
    return tools;
}

void BuildTransferToolsMenu(TMenuItem* menu, const std::function<void(TObject*)>& onClick) {
    const std::vector<TTransferTool> tools = ReadTransferTools();
    // The store is read even when menu is null. When there are no tools, no separator is added
    // either.
    if (!menu || tools.empty()) return;
    auto* line = new TMenuItem(menu->GetOwner());
    line->SetCaption("-");
    menu->Add(line);
    for (size_t i = 0; i < tools.size(); ++i) {
        auto* item = new TMenuItem(menu->GetOwner());
        item->SetName("mnuTransferTool" + IntToStr(int64_t(i)));
        item->SetCaption(tools[i].Title);
        // The index lets onClick find its tool again in a fresh ReadTransferTools list.
        item->Tag = int(i);
        item->OnClick = onClick;
        menu->Add(item);
    }
}

TTransferRun ExpandTransferTool(const TTransferTool& tool, TTransferContext& c) {
    // A macro's value goes in as a marker that no splitting looks into;
    // each argument gets the values back once the words are split.
    std::vector<std::string> values;
    // Each value becomes \x01, its index, \x02; the first macro found gets index 0. The control
    // bytes keep blanks and quotes inside a value away from SplitCommandLine.
    auto marker = [&values](const std::string& value) {
        values.push_back(value);
        return "\x01" + IntToStr(int64_t(values.size() - 1)) + "\x02";
    };
    // A \x01 is swapped for its value only when a \x02 follows and the text between them is a
    // valid index. Anything else, including a stray \x01 the user typed, is copied byte by byte.
    auto unmark = [&values](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            const size_t end = s[i] == '\x01' ? s.find('\x02', i) : std::string::npos;
            int index = -1;
            if (end != std::string::npos && TryStrToInt(s.substr(i + 1, end - i - 1), index) && index >= 0 &&
                size_t(index) < values.size()) {
                out += values[size_t(index)];
                i = end;
            } else {
                out += s[i];
            }
        }
        return out;
    };

    std::string p = tool.Params;
    const std::pair<const char*, std::string> macros[] = {
        {"$EDNAME", c.FileName},
        {"$ROW", IntToStr(c.Row)},
        {"$COL", IntToStr(c.Column)},
        {"$NAME", ExtractFileName(c.FileName)},
        {"$EXT", ExtractFileExt(c.FileName)},
        {"$PATH", ExtractFilePath(c.FileName)},
        {"$CURTOKEN", c.CurToken},
    };
    // Only macros that occur are given a marker. The inserted markers hold no '$', so a file name
    // containing something like "$ROW" is never expanded itself.
    for (const auto& [macro, value] : macros)
        if (Pos(macro, p) > 0) p = StringReplace(p, macro, marker(value), rfReplaceAll);

    // Only the first $PROMPT( is handled. Without a closing parenthesis, the default runs to the
    // end of the text. Pos and Copy count from 1: for "a $PROMPT(x) b", prompt is 3, open 11,
    // close 12, def "x", and p becomes "a " + put + " b".
    const int64_t prompt = Pos("$PROMPT(", p);
    if (prompt > 0) {
        const int64_t open = prompt + 8;
        const int64_t close = PosEx(")", p, open);
        const int64_t stop = close > 0 ? close : int64_t(p.size()) + 1;
        const std::string def = Copy(p, open, stop - open);
        // The user sees the default with its values restored, never the raw markers.
        const std::string answer = InputBox("Enter Data", "Enter command-line parameters", unmark(def));
        // The default taken as it stands keeps its values whole; typed
        // text is split as typed.
        const std::string put = answer == unmark(def) ? def : answer;
        p = Copy(p, 1, prompt - 1) + put + Copy(p, stop + 1);
        // This message appears only when a prompt was asked.
        ShowMessage(unmark(p));
    }
    // $SAVEALL is handled before $SAVE, because "$SAVE" matches the start of "$SAVEALL" and would
    // leave "ALL" behind.
    if (Pos("$SAVEALL", p) > 0) {
        if (c.SaveAll) c.SaveAll();
        p = StringReplace(p, "$SAVEALL", "", rfReplaceAll);
    }
    if (Pos("$SAVE", p) > 0) {
        if (c.Save) c.Save();
        p = StringReplace(p, "$SAVE", "", rfReplaceAll);
    }
    p = StringReplace(p, "$PARAMS", "", rfReplaceAll);
    p = StringReplace(p, "$EXENAME", "", rfReplaceAll);

    TTransferRun run;
    // A tool without a path gets an empty Argv, which RunTransferTool treats as nothing to do. By
    // then the prompt and the saves have already happened.
    if (Trim(tool.Path).empty()) return run;
    run.Argv.push_back(tool.Path);
    // Each split word is unmarked on its own, so a value with blanks stays one argument.
    for (const std::string& word : SplitCommandLine(p)) run.Argv.push_back(unmark(word));
    const std::string folder = ExtractFileDir(tool.Path);
    // The tool's folder becomes the working folder only when it exists.
    if (!folder.empty() && DirectoryExists(folder)) run.Folder = folder;
    return run;
}

bool RunTransferTool(const TTransferTool& tool, TTransferContext& context) {
    const TTransferRun run = ExpandTransferTool(tool, context);
    if (run.Argv.empty()) return true;
    std::string error;
    if (StartDetached(run.Argv, error, run.Folder)) return true;
    MessageDlg(error, mtError, mbOK);
    return false;
}

// ---------------------------------------------------------------- Run, file manager, mail

void RunCommandPrompt() {
    // Lives as long as the process, so the next prompt offers the last line entered. A cancelled
    // or blank entry leaves it unchanged.
    static std::string last;
    std::string line = last;
    if (!InputQuery("Run", "Type the command line of a program to start:", line)) return;
    if (Trim(line).empty()) return;
    // The line is stored before it is started, so a line that fails to start is still offered
    // again.
    last = line;
    StartCommandLine(line);
}

bool StartCommandLine(const std::string& line) {
    const std::vector<std::string> argv = SplitCommandLine(line);
    if (argv.empty()) return false;
    std::string error;
    if (StartDetached(argv, error)) return true;
    MessageDlg(error, mtError, mbOK);
    return false;
}

void ExploreFolder(const std::string& fileName) {
    // A name with no folder part, such as "untitled.txt", falls back to the home folder, and so
    // does a folder that does not exist. Otherwise the name is made absolute first.
    std::string folder = ExtractFilePath(fileName).empty() ? std::string() : ExtractFileDir(ExpandFileName(fileName));
    if (folder.empty() || !DirectoryExists(folder)) folder = ExcludeTrailingPathDelimiter(HomeFolder());
    const std::string opener = DesktopHelper("xdg-open", "The folder cannot be shown");
    if (opener.empty()) return;
    std::string error;
    int watch = -1;
    // Starting xdg-open can succeed even when showing the folder fails later. That later failure
    // is reported only through the exit code that the watch delivers.
    if (!StartDetached({opener, folder}, error, "", &watch)) {
        MessageDlg(error, mtError, mbOK);
        return;
    }
    // The folder is captured by value because the callback runs after this function has returned.
    WatchExit(watch, [folder](int code) {
        if (code != 0)
            MessageDlg("The folder " + folder + " cannot be shown: xdg-open ended with exit code " + IntToStr(code) +
                           ".",
                       mtError, mbOK);
    });
}

void SendFileByMail(const std::string& documentName, bool onDisk, bool modified, const std::string& text) {
    const std::string mailer = DesktopHelper("xdg-email", "The file cannot be sent");
    if (mailer.empty()) return;
    std::vector<std::string> argv{mailer};
    if (FitsInMailBody(text)) {
        // The desktop's helpers read text as UTF-8 when told so; a document
        // that is not UTF-8 is Windows-1252.
        argv.insert(argv.end(), {"--utf8", "--body", IsValidUtf8(text) ? text : Win1252ToUtf8(text)});
    } else {
        std::string attachment = ExpandFileName(documentName);
        // The file on disk is attached directly only when it exists and is unchanged; otherwise
        // the current text is written out and attached.
        if (!onDisk || modified) {
            // What the user sees is sent: the text as it stands, under the
            // document's name, in a folder of its own that the mail program
            // may read later.
            std::string pattern = IncludeTrailingPathDelimiter(RuntimeFolder()) + "brisko-mail-XXXXXX";
            // mkdtemp creates a uniquely named folder, readable only by the user, and rewrites the
            // XXXXXX in pattern in place, so pattern then holds the folder's path.
            if (!::mkdtemp(pattern.data())) {
                MessageDlg("Error sending mail", mtError, mbOK);
                return;
            }
            attachment = pattern + "/" + ExtractFileName(documentName);
            ReplaceFileContents(attachment, text);
        }
        argv.insert(argv.end(), {"--attach", attachment});
    }
    std::string error;
    int watch = -1;
    if (!StartDetached(argv, error, "", &watch)) {
        MessageDlg("Error sending mail", mtError, mbOK);
        return;
    }
    WatchExit(watch, [](int code) {
        if (code != 0) MessageDlg("Error sending mail", mtError, mbOK);
    });
}

bool FitsInMailBody(const std::string& text) {
    // A NUL byte cannot travel inside a command-line argument, so such text is always attached
    // instead.
    if (text.find('\0') != std::string::npos) return false;
    // The body travels percent-encoded in a mailto: URL that ends up as one
    // argument of the mail program, and the kernel takes 128 KiB at most
    // for one argument: the rest of the URL needs room too.
    size_t encoded = 0;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Unreserved characters count 1 byte and every other byte counts 3 (%XX). For example, "a
        // b" counts 1 + 3 + 1 = 5, and a two-byte UTF-8 character counts 6.
        encoded += IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' ? 1 : 3;
    }
    return encoded <= MaxMailBodyEncoded;
}
