// The help as the program ships it and as a user opens it: the collection
// compiled beside the program loads, its contents and keywords lead to
// pages that exist; every item of the menus, every dialog the program opens
// and every setting is reached from the keyword index; the full-text search
// finds pages; the formatting page shows what the formatter really makes.
// In the program: F1 and Help > Contents open the help window on its
// contents, Search from help on its index, F1 in a dialog on the dialog's
// page, the ASCII chart's Help on its own; Escape gives the keyboard back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/EditHostFixture.h"
#include "app/MainWindowFixture.h"
#include "app/MenuTable.h"
#include "app/NoText.h"
#include "app/ProgramFixture.h"
#include "app/Settings.h"
#include "app/bfl.h"
#include "app/option.h"
#include "app/result.h"
#include "app/tools/dialogs/About.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/character_map/CharGrid.h"
#include "app/tools/file_routines/CopyDlg.h"
#include "app/tools/file_routines/CopyExe.h"
#include "app/tools/file_routines/FileAttr.h"
#include "app/tools/dialogs/NewFile.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/find_files/findfile.h"
#include "app/tools/dialogs/findrepl.h"
#include "app/tools/search_in_files/greppas.h"
#include "app/tools/html_tags/htmtag.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/code_generation/unithead.h"
#include "app/tools/version_editor/vered.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/MSgroupbx.h"
#include "components/controls/msgrprad.h"
#include "components/shell/RegistryEnhanced.h"
#include "engine/Formatter.h"
#include "platform/core/Registry.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Help.h"
#include "platform/ui/StdCtrls.h"
#include "support/Eventually.h"
#include "support/KeyPress.h"

namespace {

// The path is joined at compile time from the build-directory macro and a literal. HelpFile and
// HelpDialogs open the collection from here, and the uninstall test checks that it is still
// present after the program removes its own copy.
const std::string ShippedCollection = BRISKO_BINARY_DIR "/Brisko.qhc";
// HelpWindow gives this name to SetHelpFile. The missing-file test shows the program then looks
// for the collection beside it: for Dir/gone/Brisko.hlp, the message names Dir/gone/Brisko.qhc.
const std::string ShippedHelpFile = BRISKO_BINARY_DIR "/Brisko.hlp";

// A caption as the index names it: without its accelerator's "&" and the
// "..." that says a dialog follows.
std::string KeywordOf(std::string caption) {
    // Every '&' is removed, so a doubled "&&" disappears entirely. For example, "Save &As..."
    // becomes "Save As...", and the next steps turn it into "Save As".
    std::erase(caption, '&');
    // EndsStr takes the suffix first. Only one trailing "..." is cut, and only when it is the very
    // last characters, because trimming happens after this check.
    if (EndsStr("...", caption)) caption.resize(caption.size() - 3);
    // Trim drops the whitespace left around the caption, such as a space that stood before the
    // dots.
    return Trim(caption);
}

// This keeps the file name of a help URL, so links to different anchors of one page compare equal.
// For example, "a/b/page.html#top" becomes "page.html".
std::string PageOf(const std::string& url) {
    // When there is no '#', find returns npos and substr keeps the whole string.
    const std::string page = url.substr(0, url.find('#'));
    // When there is no '/', rfind returns npos and npos + 1 wraps to 0, so the whole string is
    // kept.
    return page.substr(page.rfind('/') + 1);
}

// A page's text without its tags (entities as written).
std::string TextOf(const std::string& html) {
    // This is a one-flag scan: characters between '<' and '>' are skipped, and neither bracket is
    // copied.
    std::string out;
    bool inTag = false;
    // Newlines become spaces so that a phrase wrapped across source lines still matches with find.
    // Entities are not decoded, so a search for "&" only matches a raw ampersand.
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += c == '\n' ? ' ' : c;
    }
    return out;
}

// Every caption of a form's controls that names a setting: the pages and
// groups, the check boxes, the radio groups and their choices, the labels.
void SettingCaptions(TWinControl& parent, std::vector<std::string>& out) {
    // Only direct children are walked here. Deeper controls are reached through the recursion
    // below.
    for (int i = 0; i < parent.GetControlCount(); ++i) {
        TControl* c = parent.GetControls(i);
        // Each control contributes at most one caption: the first type in this chain that matches
        // wins.
        if (auto* t = dynamic_cast<TTabSheet*>(c)) out.push_back(t->GetCaption());
        else if (auto* r = dynamic_cast<TMSCustomRadioGroup*>(c)) {
            out.push_back(r->GetCaption());
            // A radio group's choices come from its item list, so every choice is checked as a
            // keyword of its own.
            for (int k = 0; k < r->GetItems().GetCount(); ++k) out.push_back(r->GetItems()[k]);
        } else if (auto* g = dynamic_cast<TMSGroupBox*>(c)) out.push_back(g->GetCaption());
        else if (auto* b = dynamic_cast<TBitCheckBox*>(c)) out.push_back(b->GetCaption());
        else if (auto* l = dynamic_cast<TLabel*>(c)) out.push_back(l->GetCaption());
        // Every windowed child is descended into (tab sheets, group boxes, panels), except radio
        // groups, whose choices were already taken from their items.
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !dynamic_cast<TMSCustomRadioGroup*>(c))
            SettingCaptions(*w, out);
    }
}

// The help file the build compiled, read as the program reads it (from the
// test's own copy, in a home of its own).
class HelpFile : public TScriptedHome {
protected:
    // The base SetUp runs before the help file is opened, and TearDown below releases the file
    // before the base tears down, in the reverse order.
    void SetUp() override {
        TScriptedHome::SetUp();
        // A fresh THelpFile per test keeps state left by one test from reaching the next.
        File = std::make_unique<THelpFile>(ShippedCollection);
    }
    void TearDown() override {
        File.reset();
        TScriptedHome::TearDown();
    }
    THelpFile& Help() { return *File; }
    // The pages Keyword leads to; each one exists and holds its anchor.
    std::vector<std::string> PagesOf(const std::string& keyword) {
        std::vector<std::string> pages;
        for (const THelpLink& link : Help().DocumentsForKeyword(keyword)) {
            const std::string data = Help().PageData(link.Url);
            EXPECT_FALSE(data.empty()) << keyword << " leads to " << link.Url << ", which is not in the help";
            // Only links with a fragment are checked for an anchor. The check is a raw search for
            // name="fragment" in the page's HTML, so an anchor written only as an id attribute
            // would not be found.
            const size_t hash = link.Url.find('#');
            if (hash != std::string::npos) {
                EXPECT_NE(data.find("name=\"" + link.Url.substr(hash + 1) + "\""), std::string::npos)
                    << keyword << " leads to " << link.Url << ", whose anchor is not on the page";
            }
            // The result may repeat a page name when two links lead to different anchors of the
            // same page.
            pages.push_back(PageOf(link.Url));
        }
        return pages;
    }
    // Only the first page in Pages() whose file name matches is searched, and the result is false
    // when no page has that name.
    bool Says(const std::string& page, const std::string& text) {
        for (const std::string& url : Help().Pages())
            if (PageOf(url) == page) return TextOf(Help().PageData(url)).find(text) != std::string::npos;
        return false;
    }

    std::unique_ptr<THelpFile> File;
};

// The contents must start at the root page, every contents entry must load, and every page of the
// collection must be reached by some entry, matched by file name, and carry a <title>.
TEST_F(HelpFile, LoadsWithContentsThatReachEveryPage) {
    const std::vector<THelpTopic> contents = Help().Contents();
    ASSERT_FALSE(contents.empty());
    EXPECT_EQ(contents.front().Title, "Brisko help");
    EXPECT_EQ(PageOf(contents.front().Url), "index.html");
    EXPECT_EQ(PageOf(Help().StartPage()), "index.html");
    // Entries are keyed by file name, so several entries pointing at anchors of one page count it
    // once.
    std::set<std::string> reached;
    for (const THelpTopic& t : contents) {
        EXPECT_FALSE(Help().PageData(t.Url).empty()) << t.Title << ": " << t.Url;
        reached.insert(PageOf(t.Url));
    }
    const std::vector<std::string> pages = Help().Pages();
    // The lower bound catches a collection that compiled but lost most of its pages.
    EXPECT_GT(pages.size(), 30u);
    for (const std::string& url : pages) {
        EXPECT_TRUE(reached.count(PageOf(url))) << PageOf(url) << " is in no entry of the contents";
        EXPECT_NE(Help().PageData(url).find("<title>"), std::string::npos) << url;
    }
}

TEST_F(HelpFile, EveryKeywordLeadsToAnAnchorOnAPage) {
    // Each keyword goes through PagesOf, so besides leading somewhere, every link it gives must
    // reach an existing page and anchor.
    const std::vector<std::string> keywords = Help().Keywords();
    EXPECT_GT(keywords.size(), 200u);
    for (const std::string& k : keywords) EXPECT_FALSE(PagesOf(k).empty()) << k;
}

TEST_F(HelpFile, EveryMenuItemIsAKeywordOfAPageThatDescribesIt) {
    // Each table is paired with the menu name used in the failure messages.
    const std::vector<std::pair<const char*, const TMenuTable*>> menus = {
        {"File", &FileMenuTable()},         {"Edit", &EditMenuTable()},
        {"Search", &SearchMenuTable()},     {"Insert", &InsertMenuTable()},
        {"Comments", &CommentsMenuTable()}, {"View", &ViewMenuTable()},
        {"Format", &FormatMenuTable()},     {"Tools", &ToolsMenuTable()},
        {"File Routines", &FileRoutinesMenuTable()}, {"Help", &HelpMenuTable()},
        {"popup", &PopupMenuTable()},
    };
    int items = 0;
    for (const auto& [menu, table] : menus)
        for (const TMenuEntry& e : *table) {
            // For example, "&Search from help on..." is looked up as "Search from help on".
            const std::string keyword = KeywordOf(e.Caption);
            const std::vector<std::string> pages = PagesOf(keyword);
            // ASSERT ends the test at the first caption that is no keyword, because the page-text
            // check that follows would be meaningless for it.
            ASSERT_FALSE(pages.empty()) << menu << " menu: " << e.Caption << " is not a keyword";
            bool said = false;
            // The "||" short-circuits, so once one page has been found to say the keyword, the
            // remaining pages are not read.
            for (const std::string& p : pages) said = said || Says(p, keyword);
            EXPECT_TRUE(said) << menu << " menu: no page " << keyword << " leads to says " << keyword;
            ++items;
        }
    // The count guards against tables that came back empty, which would let the loop pass without
    // checking anything.
    EXPECT_GT(items, 120);
    // The menus as a whole, and the editors' popup menu.
    for (const char* menu : {"File menu", "Edit menu", "Search menu", "Insert menu", "Comments menu", "View menu",
                             "Format menu", "Tools menu", "File Routines menu", "Help menu", "popup menu"})
        EXPECT_EQ(PagesOf(menu).size(), 1u) << menu;
}

// The dialogs and tool windows of the program, made as the program makes
// them (with stand-ins for the windows they serve).
class TNoGrepHost : public TGrepHost {
public:
    // Every override does nothing or returns an empty string, so the grep dialog can be built
    // without any editor behind it.
    std::string GetActiveFileName() override { return ""; }
    void SetLastFile(const std::string&) override {}
    void OpenFile(const std::string&) override {}
    void FocusEditor() override {}
    void GotoLine(int) override {}
    std::string CaretLineText() override { return ""; }
    void SelectInCaretLine(int, int) override {}
    void NewTab(const std::string&) override {}
    void ReplaceSelection(const std::string&) override {}
};

// The project reports a fixed file name and no modification, and ignores every write.
class TNoProject : public TBatchProject {
public:
    std::string GetFileName() override { return "/nowhere/p.dpr"; }
    void GetLines(TStrings&) override {}
    void SetFirstLine(const std::string&, bool) override {}
    bool GetModified() override { return false; }
    void AskSave() override {}
    void SetLastFile(const std::string&) override {}
};

class HelpDialogs : public TMainWindowFixture {
protected:
    // The options are taken from the form that Start creates, so they must be built after Start.
    void SetUp() override {
        TMainWindowFixture::SetUp();
        Start();
        // Options is a member because the "options" dialog and EverySettingIsAKeyword both build
        // TFrmOpt from it.
        Options = MainWindowOptions(*Form);
        File = std::make_unique<THelpFile>(ShippedCollection);
    }
    // ResetHelp and SetHelpFile("") clear the program-wide help state, such as the file HelpWindow
    // sets, so the next test begins without it. The members are then released before the base
    // fixture tears down.
    void TearDown() override {
        ResetHelp();
        SetHelpFile("");
        File.reset();
        Options.reset();
        TMainWindowFixture::TearDown();
    }

    // Name is used only in failure messages. Make builds the dialog the way the program does.
    struct TDialog {
        const char* Name;
        std::function<TForm*()> Make;
        // What the index calls a dialog whose caption names its file.
        const char* Title = nullptr;
    };
    // Each Make returns a new form with no owner, so the caller owns it, and the tests hold it in
    // a unique_ptr. The lambdas that capture this use the fixture's members, so a form must not
    // outlive the fixture.
    std::vector<TDialog> Dialogs() {
        return {
            {"new file", [] { return new TFrmNewFile(nullptr); }},
            {"find", [] { return new TFrmFindStr(nullptr); }},
            {"replace", [] { return new TFrmReplaceStr(nullptr); }},
            {"method navigator", [this] { return new TMNavExpDlg(nullptr, Text); }},
            {"batch list", [this] { return new TFrmBFL(nullptr, Project); }},
            {"convert comments", [] { return new TFrmConvertCom(nullptr); }},
            {"unit header", [] { return new TFrmHeader(nullptr); }},
            {"insert comment", [] { return new TFrmCmnt(nullptr, "", '-'); }},
            {"new routine", [this] { return new TFrmPrdure(nullptr, Text); }},
            {"new template", [] { return new TFrmAutAdd(nullptr); }},
            {"character map", [this] { return new TFrmCharMap(nullptr, Host); }},
            {"copy", [] { return new TFrmCopy(nullptr); }},
            {"move", [] { auto* d = new TFrmCopy(nullptr); d->SetCaption("Move"); return d; }},
            {"rename", [] { auto* d = new TFrmCopy(nullptr); d->SetCaption("Rename"); return d; }},
            {"properties", [] { auto* d = new TFileAttrForm(nullptr); d->SetCaption("u.pas Properties"); return d; },
             "Properties"},
            {"find files", [] { return new TFrmFind(nullptr); }},
            {"release copier", [] { return new TFrmCopExe(nullptr); }},
            {"version editor", [] { return new TFrmVerEd(nullptr); }},
            {"options", [this] { return new TFrmOpt(nullptr, *Options); }},
            {"about", [] { return new TAboutBox(nullptr); }},
            {"grep", [this] { return new TFrmGrep(nullptr, Grep); }},
            {"ascii chart", [this] { return new TfmAsciiChart(nullptr, Dir / "chart.ini"); }},
            {"html tags", [this] { return new TFrmHTMLTags(nullptr, Host); }},
            {"results", [] { return new TFrmResults(nullptr); }},
        };
    }

    // Pending events are processed first so the state reflects everything that earlier calls
    // queued.
    THelpWindowState Shown() {
        QApplication::processEvents();
        return GetHelpWindowState();
    }

    THelpFile& Help() { return *File; }

    std::unique_ptr<THelpFile> File;
    std::unique_ptr<TOptionsHost> Options;
    TNoText Text;
    TNoGrepHost Grep;
    TNoProject Project;
    TTestEditHost Host;
};

// The titles of the windows the program opens that are not its own forms:
// the toolkit's standard dialogs, the questions it asks, the folder
// picker, the title prompt of the HTML conversion, and the message boxes
// (which carry the program's title).
const char* const OtherDialogTitles[] = {
    "Open", "Save As", "Print", "Font", "Color", "Browse for Folder", "Select Directory", "Go To Line",
    "Insert Spaces", "Add Text", "Run", "Enter Data", "HTML Conversion", "Zarad Erov Uvovazari",
};

// HelpFileDialogs adds nothing to HelpDialogs. Its tests get the running main window and the
// options, but no help file is set, unlike HelpWindow.
class HelpFileDialogs : public HelpDialogs {};

// F1 looks up the form's help keyword, or its caption when the keyword is empty. That keyword must
// lead to exactly one page, the page must name the dialog, and the title itself must be a keyword.
TEST_F(HelpFileDialogs, EveryDialogsTitleAndF1KeywordLeadToItsPage) {
    for (const TDialog& d : Dialogs()) {
        std::unique_ptr<TForm> form(d.Make());
        // Title takes precedence for the one dialog whose caption names a file.
        const std::string caption = d.Title ? d.Title : form->GetCaption();
        const std::string keyword = form->GetHelpKeyword().empty() ? form->GetCaption() : form->GetHelpKeyword();
        const std::vector<THelpLink> f1 = Help().DocumentsForKeyword(keyword);
        // ASSERT stops at the first dialog that is ambiguous or unknown, since the page check that
        // follows needs a single link.
        ASSERT_EQ(f1.size(), 1u) << d.Name << ": F1 looks for " << keyword;
        EXPECT_NE(TextOf(Help().PageData(f1.front().Url)).find(caption), std::string::npos)
            << d.Name << ": " << f1.front().Url << " does not name " << caption;
        EXPECT_FALSE(Help().DocumentsForKeyword(caption).empty()) << d.Name << ": " << caption;
    }
    // Each of these titles must lead to exactly one page, and that page's text must contain the
    // title.
    for (const char* title : OtherDialogTitles) {
        const std::vector<THelpLink> docs = Help().DocumentsForKeyword(title);
        ASSERT_EQ(docs.size(), 1u) << title;
        EXPECT_NE(TextOf(Help().PageData(docs.front().Url)).find(title), std::string::npos) << title;
    }
}

TEST_F(HelpFileDialogs, EverySettingIsAKeyword) {
    // The names the settings are stored under.
    TStringList names;
    {
        // The writer lives only inside this block, so it is gone before the store is reset and
        // read back through a plain TRegistry.
        TFmtSettings defaults;
        TRegistryEnhanced reg;
        WriteFmtSettings(reg, defaults);
    }
    RegistryStore::Reset();
    TRegistry r;
    // The default settings were written under this key, and the value names found there are the
    // names the settings are stored under.
    ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\Vorn\\Tadrix"));
    r.GetValueNames(names);
    EXPECT_GT(names.GetCount(), 20);
    // Each stored value name must be found in the keyword index.
    for (int i = 0; i < names.GetCount(); ++i) EXPECT_FALSE(Help().DocumentsForKeyword(names[i]).empty()) << names[i];
    // The names the Options dialog gives them.
    TFrmOpt dialog(nullptr, *Options);
    std::vector<std::string> captions;
    // The captions are collected from the whole control tree of the Options dialog, its tab sheets
    // included.
    SettingCaptions(dialog, captions);
    EXPECT_GT(captions.size(), 30u);
    for (const std::string& c : captions) {
        std::string keyword = KeywordOf(c);
        // Label captions end in a colon. For example, "Indent &size:" becomes "Indent size:" after
        // KeywordOf and then "Indent size".
        if (EndsStr(":", keyword)) keyword = Trim(keyword.substr(0, keyword.size() - 1));
        // Notes and hints of the dialog are not settings.
        if (keyword.empty() || keyword.size() > 45) continue;
        EXPECT_FALSE(Help().DocumentsForKeyword(keyword).empty()) << "Options: " << keyword;
    }
}

TEST_F(HelpFile, FullTextSearchFindsThePagesThatUseAWord) {
    std::set<std::string> found;
    // Results are reduced to file names, so the anchors or the order of hits do not matter.
    for (const THelpLink& l : Help().Search("backup")) found.insert(PageOf(l.Url));
    EXPECT_TRUE(found.count("settings.html"));
    EXPECT_TRUE(found.count("command-line.html"));
    // A made-up word must find nothing, which shows the search does not simply return every page.
    EXPECT_TRUE(Help().Search("zyzzogeton").empty());
}

// The formatting page shows a text before formatting and after it in each
// layout and case: each "after" is what the formatter makes of the
// "before" with the settings a first run stores and that layout and case.
TEST_F(HelpFile, FormattingExamplesAreWhatTheFormatterMakes) {
    // The page is read from the source tree rather than from the collection, so the examples are
    // checked exactly as they are written.
    const std::string html = ReadFileBytes(BRISKO_SOURCE_DIR "/help/formatting.html");
    // "&amp;" is replaced last so that "&amp;lt;" becomes the literal text "&lt;" and not "<".
    auto unescape = [](std::string s) {
        s = StringReplace(s, "&lt;", "<", rfReplaceAll);
        s = StringReplace(s, "&gt;", ">", rfReplaceAll);
        return StringReplace(s, "&amp;", "&", rfReplaceAll);
    };
    // <pre id="NAME">TEXT</pre>
    std::map<std::string, std::string> blocks;
    // Each search starts one character after the previous match, so every block is found once, in
    // page order.
    for (size_t at = html.find("<pre id=\""); at != std::string::npos; at = html.find("<pre id=\"", at + 1)) {
        // The 9 is the length of the text <pre id=" that precedes the name.
        const size_t nameStart = at + 9, nameEnd = html.find('"', nameStart);
        // The text starts after the '>' that closes the tag, so any attributes after id are
        // skipped. If a block has the same id as an earlier one, the later block replaces it in
        // the map.
        const size_t textStart = html.find('>', nameEnd) + 1, textEnd = html.find("</pre>", textStart);
        blocks[html.substr(nameStart, nameEnd - nameStart)] = unescape(html.substr(textStart, textEnd - textStart));
    }
    TFmtSettings stored;
    {
        TRegistryEnhanced reg;
        // These are the settings read from the registry of the test's home, and each example
        // starts from them.
        ReadFmtSettings(reg, stored);
    }
    TStringList words;
    LoadBuiltInReservedWords(words);
    int examples = 0;
    std::set<int> layouts;
    // The map is iterated in name order, and "before-" blocks are only looked up as inputs.
    for (const auto& [name, after] : blocks) {
        // "after-<layout>-<case>-<example>", of "before-<example>".
        if (!StartsStr("after-", name)) continue;
        std::vector<std::string> parts;
        // The loop condition is start <= size, so a trailing '-' produces an empty last part. For
        // example, "after-1-2-a" splits into "after", "1", "2" and "a".
        for (size_t start = 0; start <= name.size();) {
            // Taking the minimum turns "no more dashes" (npos) into the end of the name, which
            // closes the last part.
            const size_t dash = std::min(name.find('-', start), name.size());
            parts.push_back(name.substr(start, dash - start));
            start = dash + 1;
        }
        // An example name containing an extra dash gives more than four parts and stops the test
        // here.
        ASSERT_EQ(parts.size(), 4u) << name;
        ASSERT_TRUE(blocks.count("before-" + parts[3])) << name;
        // Only the layout and the case are changed from the stored settings. For example,
        // "after-2-0-x" formats "before-x" with layout 2 and case 0.
        TFormatSettings s = stored.Format;
        s.FormatStyle = StrToInt(parts[1]);
        s.ModifyResWords = StrToInt(parts[2]);
        EXPECT_EQ(after, FormatText(blocks["before-" + parts[3]], s, words, false)) << name;
        layouts.insert(s.FormatStyle);
        ++examples;
    }
    // The examples must cover exactly the layouts 0, 1 and 2, and no other layout.
    EXPECT_EQ(layouts, (std::set<int>{0, 1, 2}));
    EXPECT_GE(examples, 6);
}

// ---------------------------------------------------------------- the window in the program

class HelpWindow : public HelpDialogs {
protected:
    // The shipped help file is set here and cleared again by HelpDialogs' TearDown. The form is
    // shown and events are processed so that a focus widget exists before Key is used.
    void SetUp() override {
        HelpDialogs::SetUp();
        SetHelpFile(ShippedHelpFile);
        Form->Show();
        QApplication::processEvents();
    }
    // A key pressed where the keyboard is now.
    void Key(int key, const QString& text = {}) {
        // The key goes to whatever widget holds focus, which may be the help window itself. If
        // there is none, the ASSERT returns from Key only, and the test goes on.
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        // Both a press and a release are sent, and the events they cause are processed before Key
        // returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
        QApplication::processEvents();
    }
};

TEST_F(HelpWindow, F1OpensTheContentsAndEscapeGivesTheKeyboardBack) {
    // Press comes from the fixture, whereas Key sends the event wherever the focus currently is.
    Press(Qt::Key_F1);
    EXPECT_TRUE(Eventually([] { return GetHelpWindowState().Active; }));
    THelpWindowState s = Shown();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.View, "contents");
    EXPECT_EQ(PageOf(s.Page), "index.html");
    EXPECT_EQ(s.Title, "Brisko help");
    // The text "\x1b" is the character Escape types.
    Key(Qt::Key_Escape, "\x1b");
    QWidget* main = static_cast<QWidget*>(Form->GetHandle());
    EXPECT_TRUE(Eventually([main] { return QApplication::activeWindow() == main; }));
    s = Shown();
    EXPECT_FALSE(s.Visible);
    // After Escape, the keyboard must be back in the editor, not just in the main window.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Ed().GetHandle()));
    EXPECT_EQ(Prompts(), "");
}

TEST_F(HelpWindow, SearchOpensTheIndexWithAnEmptySearchBox) {
    // The index is filled with a word first, so the empty search box checked after the menu click
    // proves that the box is cleared rather than merely left alone.
    HelpIndex("Grep");
    EXPECT_EQ(Shown().IndexText, "Grep");
    CloseHelp();
    Form->MenuItem("mnuHelpSearch")->Click();
    const THelpWindowState s = Shown();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.View, "index");
    EXPECT_EQ(s.IndexText, "");
    EXPECT_EQ(Prompts(), "");
}

TEST_F(HelpWindow, F1InADialogOpensItsPage) {
    for (const TDialog& d : Dialogs()) {
        std::unique_ptr<TForm> form(d.Make());
        const std::string keyword = form->GetHelpKeyword().empty() ? form->GetCaption() : form->GetHelpKeyword();
        // The expected URL includes its anchor, so F1 must land on exactly the link the index
        // gives.
        const std::vector<THelpLink> expected = Help().DocumentsForKeyword(keyword);
        ASSERT_EQ(expected.size(), 1u) << d.Name;
        form->Show();
        QApplication::processEvents();
        PressKey(*form, Qt::Key_F1, "");
        const THelpWindowState s = Shown();
        EXPECT_TRUE(s.Visible) << d.Name;
        EXPECT_EQ(s.Page, expected.front().Url) << d.Name;
        // The help is closed and the dialog too, so every dialog starts with the help hidden.
        CloseHelp();
        form->Close();
        QApplication::processEvents();
    }
    EXPECT_EQ(Prompts(), "");
}

// A modal dialog keeps every other window from the keyboard: the help asked
// from one takes the keyboard all the same, and gives it back to the
// dialog when it goes.
TEST_F(HelpWindow, F1InAModalDialogAndEscapeGiveTheKeyboardBackToTheDialog) {
    // ShowModal blocks, so the steps run from a timer inside the dialog's own event loop.
    TFrmFindStr dialog(nullptr);
    QWidget* dialogWindow = nullptr;
    THelpWindowState during;
    QWidget* activeAfter = nullptr;
    // Once the dialog runs and has the keyboard.
    QTimer poll;
    poll.setInterval(10);
    // The timer waits until the dialog is visible and active, then stops so the steps run only
    // once. The results of Eventually are ignored here, and the checks after ShowModal decide the
    // outcome.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        dialogWindow = static_cast<QWidget*>(dialog.GetHandle());
        if (!dialogWindow->isVisible() || QApplication::activeWindow() != dialogWindow) return;
        poll.stop();
        PressKey(dialog, Qt::Key_F1, "");
        Eventually([] { return GetHelpWindowState().Active; });
        during = Shown();
        Key(Qt::Key_Escape, "\x1b");
        QWidget* back = dialogWindow;
        Eventually([back] { return QApplication::activeWindow() == back; });
        activeAfter = QApplication::activeWindow();
        // Setting a modal result ends ShowModal, and the values captured by reference are then
        // checked below.
        dialog.SetModalResult(mrCancel);
    });
    poll.start();
    dialog.ShowModal();
    EXPECT_TRUE(during.Visible);
    EXPECT_TRUE(during.Active);
    EXPECT_NE(during.Page.find("/dlg-find.html"), std::string::npos) << during.Page;
    EXPECT_FALSE(GetHelpWindowState().Visible);
    EXPECT_EQ(activeAfter, dialogWindow);
}

TEST_F(HelpWindow, AKeywordOfSeveralPagesOffersThemToChooseFrom) {
    // "Copy" is a keyword of more than one page, so no page is shown and the chooser must list
    // both menus.
    HelpKeyword("Copy");
    const THelpWindowState s = Shown();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.Page, "");
    EXPECT_NE(s.Chooser.find("Edit menu"), std::string::npos) << s.Chooser;
    EXPECT_NE(s.Chooser.find("File Routines menu"), std::string::npos) << s.Chooser;
    // A word that is no keyword shows the index with the word looked for.
    HelpKeyword("Frobnicate");
    EXPECT_EQ(Shown().View, "index");
    EXPECT_EQ(Shown().IndexText, "Frobnicate");
}

TEST_F(HelpWindow, AMissingHelpFileIsSaidAndNothingElseHappens) {
    // The folder does not exist in the test's home, so neither the named file nor the collection
    // beside it can be found.
    SetHelpFile(Dir / "gone/Brisko.hlp");
    // The script answers OK to a prompt matching "cannot". The expected prompt shows that it is
    // the only prompt raised and that OK is its default button.
    Script("cannot => OK");
    Press(Qt::Key_F1);
    EXPECT_EQ(Prompts(), "message: Cannot open the help file " + Dir / "gone/Brisko.qhc" + ": it does not exist. => OK [default]\n");
    // The help window must never have been created, and the main window must keep the keyboard.
    EXPECT_FALSE(GetHelpWindowState().Exists);
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(Form->GetHandle()));
}

// ---------------------------------------------------------------- the real program

class HelpProgram : public TProgramFixture {};

TEST_F(HelpProgram, ContentsSearchAndTheAsciiChartsHelpShowTheHelpWindow) {
    // The program runs in its own process. Send drives it, and WaitFor keeps reading its reported
    // state until the condition holds.
    auto run = Start({});
    Send(*run, "menu &Help|&Contents");
    TState s = WaitFor(*run, [](TState& st) { return st["help"] == "visible" && st["help.active"] == "yes"; });
    EXPECT_EQ(s["help"], "visible");
    EXPECT_EQ(s["help.active"], "yes");
    EXPECT_EQ(s["help.view"], "contents");
    EXPECT_EQ(PageOf(s["help.page"]), "index.html");
    EXPECT_EQ(s["help.title"], "Brisko help");
    Send(*run, "key Esc");
    // After Escape, the main window, recognized by its title, must be active again with the editor
    // focused.
    s = WaitFor(*run, [](TState& st) {
        return st["help"] == "hidden" && st["activeWindow"] == "Zarad Erov Uvovazari" && st["focus"] == "editor";
    });
    EXPECT_EQ(s["help"], "hidden");
    EXPECT_EQ(s["activeWindow"], "Zarad Erov Uvovazari");
    EXPECT_EQ(s["focus"], "editor");

    Send(*run, "menu &Help|&Search from help on...");
    s = WaitFor(*run, [](TState& st) { return st["help"] == "visible" && st["help.active"] == "yes"; });
    EXPECT_EQ(s["help.view"], "index");
    EXPECT_EQ(s["help.index"], "");
    EXPECT_EQ(s["help.active"], "yes");
    Send(*run, "key Esc");
    s = WaitFor(*run, [](TState& st) { return st["help"] == "hidden"; });

    // The chart's F1 must open its own page rather than the contents.
    Send(*run, "menu &Tools|Ascii Chart");
    s = WaitFor(*run, [](TState& st) { return st["activeWindow"] == "ASCII Chart"; });
    ASSERT_EQ(s["activeWindow"], "ASCII Chart");
    Send(*run, "key F1");
    s = WaitFor(*run, [](TState& st) { return st["help"] == "visible"; });
    EXPECT_EQ(PageOf(s["help.page"]), "tool-ascii-chart.html");
    EXPECT_EQ(s["help.title"], "ASCII Chart");
    EXPECT_EQ(Prompts(), "");
    Close(*run);
}

}  // namespace

namespace {

// The copy of the help the program reads is one of its own files: removing
// the program's settings and files takes it too.
TEST_F(HelpProgram, UninstallRemovesTheCopyOfTheHelp) {
    // Opening the contents is what makes the program place its copy of the help in its data
    // folder, and the file check below depends on it.
    auto run = Start({});
    Send(*run, "menu &Help|&Contents");
    WaitFor(*run, [](TState& st) { return st["help"] == "visible"; });
    EXPECT_EQ(Close(*run), 0);
    ASSERT_TRUE(FileExists(Dir / "data/brisko/help/Brisko.qhc"));
    // The answer file answers the removal question, so the /U run can finish without a person
    // present.
    Write("answers.txt", "Are you sure you want to remove => Yes\n");
    EXPECT_EQ(RunToEnd({"/U"}), 0);
    EXPECT_FALSE(DirectoryExists(Dir / "data/brisko/help"));
    EXPECT_FALSE(DirectoryExists(Dir / "data/brisko"));
    // Only the program's own copy is removed; the collection in the build folder stays.
    EXPECT_TRUE(FileExists(ShippedCollection));
}

}  // namespace
