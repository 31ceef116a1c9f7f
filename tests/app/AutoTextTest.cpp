// The template file: reading its sections, each edit written back byte for
// byte (two templates of one name, empty bodies, the lines before the
// first header), the backup, where the file is, and the AutoText menu, pick
// list and inserted text built from the same file; the templates shipped
// with the program, which a first run starts from, and what Ctrl+J says
// when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "app/MainWindowFixture.h"
#include "app/ProgramFixture.h"
#include "app/tools/templates/autotext.h"
#include "components/controls/scrlist.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/ComCtrls.h"
#include "support/TempDir.h"

namespace {

// The templates shipped beside the program.
const std::string Shipped = BRISKO_SOURCE_DIR "/app/data/Autotext.dci";

// The working copy is made from this fixture, so the fixture itself is never written.
const std::string Fixture = BRISKO_TEST_DATA "/autotext/Templates.dci";

// The fixture's lines, to build what an edit should leave.
std::vector<std::string> FixtureLines() {
    // TStringList drops the line breaks, so each entry is one line of the fixture without its CR
    // LF.
    TStringList l;
    l.LoadFromFile(Fixture);
    std::vector<std::string> out;
    for (int i = 0; i < l.GetCount(); ++i) out.push_back(l[i]);
    return out;
}

// Each line ends in CR LF, including the last, as Save writes the file.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

class AutoText : public ::testing::Test {
protected:
    // Resetting the registry means no IDE is recorded, so only the files named here are used. Each
    // test starts from a fresh copy of the fixture.
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        File = Dir / "Autotext.dci";
        ReplaceFileContents(File, ReadFileBytes(Fixture));
    }
    void TearDown() override { RegistryStore::Reset(); }

    TTempDir Dir;
    std::string File;
};

TEST_F(AutoText, SectionsNamesDescriptionsAndBodies) {
    TAutoText t(File);
    ASSERT_EQ(t.Count(), 6);
    struct Case {
        int Index;
        std::string Name, Description, Code;
    };
    // Each body line keeps its CR LF, and an empty body is an empty string. Index 1 and index 2
    // share the name "for".
    const Case cases[] = {
        {0, "arrayc", "array declaration (const)", "array[0..|] of = ();\r\n"},
        {1, "for", "for statement", "for | :=  to  do\r\nbegin\r\n\r\nend;\r\n"},
        {2, "for", "for (no begin/end)", "for | :=  to  do\r\n"},
        {3, "empty", "nothing in it", ""},
        // No "|": all name. An indented "[" is body text.
        {4, "nodesc", "", "x := |;\r\n  [not a header | it is indented]\r\n"},
        // Blanks around the bar and after the bracket do not count.
        {5, "case", "case statement", "case | of\r\n  : ;\r\nend;\r\n"},
    };
    for (const Case& c : cases) {
        t.SetCurrent(c.Index);
        EXPECT_EQ(t.GetCurrent(), c.Index);
        EXPECT_EQ(t.Name, c.Name) << c.Index;
        EXPECT_EQ(t.Description, c.Description) << c.Index;
        EXPECT_EQ(t.Code, c.Code) << c.Index;
        // Last is true only for the final template, index 5.
        EXPECT_EQ(t.Last, c.Index == 5) << c.Index;
    }
    // IndexOf is case-sensitive and returns the first of two templates with one name.
    EXPECT_EQ(t.IndexOf("for"), 1);
    EXPECT_EQ(t.IndexOf("For"), -1);
    EXPECT_EQ(t.IndexOf("case"), 5);

    // An index past the end selects the last template, while a negative index selects none and
    // empties Name and Code.
    t.SetCurrent(99);
    EXPECT_EQ(t.GetCurrent(), 5);
    EXPECT_TRUE(t.Last);
    for (int index : {-1, -7}) {
        t.SetCurrent(index);
        EXPECT_EQ(t.GetCurrent(), -1);
        EXPECT_EQ(t.Name, "");
        EXPECT_EQ(t.Code, "");
    }
    std::vector<std::string> walked;
    while (t.Next()) walked.push_back(t.Name);
    EXPECT_EQ(walked, (std::vector<std::string>{"arrayc", "for", "for", "empty", "nodesc", "case"}));
    EXPECT_EQ(t.GetCurrent(), 5);
}

TEST_F(AutoText, EachEditIsWrittenBackByteForByte) {
    std::vector<std::string> in = FixtureLines();
    auto with = [&](const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> out = in;
        edit(out);
        return CrLf(out);
    };
    TStringList body;
    body.Add("begin");
    body.Add("  |");
    body.Add("end;");
    struct Case {
        const char* What;
        std::function<void(TAutoText&)> Edit;
        std::string Expected;
    };
    const Case cases[] = {
        {"nothing", [](TAutoText&) {}, CrLf(in)},
        {"add", [](TAutoText& t) { t.Add("while", "while loop"); },
         with([](auto& l) { l.push_back("[while | while loop]"); })},
        // The second of two templates named "for" is renamed, not the first.
        {"rename the second of a name",
         [](TAutoText& t) {
             t.SetCurrent(2);
             t.Rename("forb", "for block");
         },
         with([](auto& l) { l[9] = "[forb | for block]"; })},
        {"code into an empty body",
         [&](TAutoText& t) {
             t.SetCurrent(3);
             t.SetCode(body);
         },
         with([](auto& l) { l.insert(l.begin() + 12, {"begin", "  |", "end;"}); })},
        {"code of the second of a name",
         [&](TAutoText& t) {
             t.SetCurrent(2);
             t.SetCode(body);
         },
         with([](auto& l) {
             l.erase(l.begin() + 10);
             l.insert(l.begin() + 10, {"begin", "  |", "end;"});
         })},
        {"code emptied",
         [](TAutoText& t) {
             t.SetCurrent(1);
             t.SetCode(TStringList());
         },
         with([](auto& l) { l.erase(l.begin() + 5, l.begin() + 9); })},
        {"delete the second of a name",
         [](TAutoText& t) {
             t.SetCurrent(2);
             t.DeleteCurrent();
         },
         with([](auto& l) { l.erase(l.begin() + 9, l.begin() + 11); })},
        {"delete an empty body's template",
         [](TAutoText& t) {
             t.SetCurrent(3);
             t.DeleteCurrent();
         },
         with([](auto& l) { l.erase(l.begin() + 11); })},
        {"delete the last",
         [](TAutoText& t) {
             t.SetCurrent(5);
             t.DeleteCurrent();
         },
         with([](auto& l) { l.resize(15); })},
        {"delete all",
         [](TAutoText& t) {
             while (t.Count() > 0) {
                 t.SetCurrent(0);
                 t.DeleteCurrent();
             }
         },
         with([](auto& l) { l.resize(2); })},
        {"nothing current", [&](TAutoText& t) {
             // With no current template, Rename, SetCode and DeleteCurrent change nothing.
             t.SetCurrent(-1);
             t.Rename("x", "y");
             t.SetCode(body);
             t.DeleteCurrent();
         },
         CrLf(in)},
    };
    for (const Case& c : cases) {
        // Each case reloads the fixture and checks that the backup written by Save holds the file
        // as it was before that save.
        ReplaceFileContents(File, ReadFileBytes(Fixture));
        TAutoText t(File);
        c.Edit(t);
        t.Save();
        EXPECT_EQ(ReadFileBytes(File), c.Expected) << c.What;
        EXPECT_EQ(ReadFileBytes(Dir / "Autotext.~dc"), ReadFileBytes(Fixture)) << c.What;
    }
}

TEST_F(AutoText, EditsFindTheirTemplateAgainAtOnce) {
    TAutoText t(File);
    t.SetCurrent(2);
    t.Rename("forb", "for block");
    // After a rename, IndexOf and GetSections show the new name at once, with no reload.
    EXPECT_EQ(t.IndexOf("forb"), 2);
    EXPECT_EQ(t.Name, "forb");
    EXPECT_EQ(t.GetSections()[2], "forb | for block");
    t.SetCurrent(1);
    // Deleting leaves no current template, and the following templates move down one, so index 1
    // is now the renamed "forb".
    t.DeleteCurrent();
    EXPECT_EQ(t.GetCurrent(), -1);
    EXPECT_EQ(t.Count(), 5);
    t.SetCurrent(1);
    EXPECT_EQ(t.Name, "forb");
    // Add appends the template but leaves no template current. The new one has no code and is the
    // last.
    t.Add("new", "fresh");
    EXPECT_EQ(t.GetCurrent(), -1);
    t.SetCurrent(t.IndexOf("new"));
    EXPECT_EQ(t.Code, "");
    EXPECT_TRUE(t.Last);
}

// Code lines that begin with "[" but are no "[name | description]" header
// (a GUID, a set, a bar in a set, attributes with arguments) stay in their
// template; a header without "|" is still one word between brackets.
TEST_F(AutoText, BracketLinesInCodeStayInTheirTemplate) {
    const std::string fixture = BRISKO_TEST_DATA "/autotext/Brackets.dci";
    ReplaceFileContents(File, ReadFileBytes(fixture));
    TAutoText t(File);
    // The fixture has 3 templates, however many bracket lines their code holds.
    ASSERT_EQ(t.Count(), 3);
    const std::pair<std::string, std::string> templates[] = {
        {"intf", "  I| = interface\r\n['{8D5F2E45-3C1A-4B7E-9F00-1A2B3C4D5E6F}']\r\n  end;\r\n"},
        {"styles", "Font.Style := Font.Style +\r\n[fsBold, fsItalic]\r\n[|fsBold];\r\n"},
        {"attr", "[TestCase('a', 'b')]\r\nprocedure |;\r\n"},
    };
    for (int k = 0; k < 3; ++k) {
        t.SetCurrent(k);
        EXPECT_EQ(t.Name, templates[k].first);
        EXPECT_EQ(t.Code, templates[k].second) << t.Name;
    }
    // The AutoText menu and the inserted text read the file the same way.
    TStringList lines;
    lines.LoadFromFile(fixture);
    std::vector<std::pair<std::string, int>> items;
    // "attr" has no description, so the menu offers only the first two. Each tag is the 1-based
    // line number of that template's header.
    for (const TAutoTextItem& i : AutoTextItems(lines)) items.emplace_back(i.Description, i.Tag);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"interface declaration", 2}, {"font styles", 6}}));
    // Inserting removes the caret bar, so "I|" becomes "I", and the GUID line is kept as code.
    EXPECT_EQ(TemplateInsertion(lines, 2, 0).Text,
              "  I = interface\r\n['{8D5F2E45-3C1A-4B7E-9F00-1A2B3C4D5E6F}']\r\n  end;\r\n");
}

// Code goes into the file only when it reads back as it was written: a line
// that would read as the header of a new template is refused, and nothing
// changes.
TEST_F(AutoText, CodeIsKeptExactlyOrRefused) {
    struct Case {
        std::string Line;
        bool Refused;
    };
    // A line is refused when it would read back as a header: a single word in brackets, a bar
    // between brackets, or any of these followed by trailing blanks. A lone or empty bracket stays
    // code.
    const Case cases[] = {
        {"['{8D5F2E45-3C1A-4B7E-9F00-1A2B3C4D5E6F}']", false},
        {"[fsBold, fsItalic]", false},
        {"[|fsBold];", false},
        {"[TestCase('a', 'b')]", false},
        {"[]", false},
        {"[", false},
        {"[Test]", true},
        {"[a | b]", true},
        {"[|]", true},
        {"[x|y]   ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::string code = "begin\r\n" + c.Line + "\r\nend;\r\n";
        TStringList body;
        body.SetText(code);
        // Both ways of storing code are tried: AddWithCode, which saves at once, and SetCode on
        // the empty template followed by Save.
        for (bool add : {false, true}) {
            SCOPED_TRACE(add ? "added with its code" : "code of a template");
            ReplaceFileContents(File, ReadFileBytes(Fixture));
            std::string said;
            {
                TAutoText t(File);
                try {
                    if (add) {
                        t.AddWithCode("new", "with a bracket", code);
                    } else {
                        t.SetCurrent(3);
                        t.SetCode(body);
                        t.Save();
                    }
                } catch (const Exception& e) {
                    said = e.Message();
                }
            }
            if (c.Refused) {
                EXPECT_EQ(said, "Line 2 of the code would read as the header of a new template:\r" + c.Line +
                                    "\rIndent it by a blank to keep it in the code.");
                // A refusal leaves the file exactly as the fixture, with nothing partly written.
                EXPECT_EQ(ReadFileBytes(File), ReadFileBytes(Fixture));
                continue;
            }
            EXPECT_EQ(said, "");
            TAutoText back(File);
            // An added template is the seventh, at index 6. SetCode filled the empty template at
            // index 3.
            ASSERT_EQ(back.Count(), add ? 7 : 6);
            back.SetCurrent(add ? 6 : 3);
            EXPECT_EQ(back.Code, code);
        }
    }
}

// A "|" in a shortcut name would end the name there on the next reading.
TEST_F(AutoText, ABarInANameIsLeftOut) {
    {
        TAutoText t(File);
        // The bar is dropped from the name only. A description keeps its bar, because the name
        // ends at the first bar when the header is read.
        t.Add("for|b", "for | block");
        t.SetCurrent(0);
        t.Rename("be|gin", "begin end");
        t.Save();
        // GetSections gives each header as "name | description", with the bar already removed from
        // the name.
        EXPECT_EQ(t.GetSections()[0], "begin | begin end");
    }
    TAutoText t(File);
    t.SetCurrent(0);
    EXPECT_EQ(t.Name + "/" + t.Description, "begin/begin end");
    t.SetCurrent(t.Count() - 1);
    EXPECT_EQ(t.Name + "/" + t.Description, "forb/for | block");
}

TEST_F(AutoText, AddWithCodeSavesAtOnceAndBackupsFollowSaves) {
    const std::string before = ReadFileBytes(File);
    TAutoText t(File);
    // AddWithCode writes the file straight away: the new header, then the code, appended after the
    // old contents.
    t.AddWithCode("sel", "the selection", "if | then\r\n  x;\r\n");
    const std::string first = before + "[sel | the selection]\r\nif | then\r\n  x;\r\n";
    EXPECT_EQ(ReadFileBytes(File), first);
    EXPECT_EQ(ReadFileBytes(Dir / "Autotext.~dc"), before);
    t.Add("second", "save");
    t.Save();
    // Each save's backup is the file as it was just before that save, so it now holds the contents
    // written by AddWithCode.
    EXPECT_EQ(ReadFileBytes(Dir / "Autotext.~dc"), first);

    // A file with LF breaks is written with CR LF; a missing one is made.
    ReplaceFileContents(File, "[a | b]\nx\n");
    TAutoText lf(File);
    lf.Save();
    EXPECT_EQ(ReadFileBytes(File), "[a | b]\r\nx\r\n");
    // A missing file reads as no templates. Saving creates it, but no backup is made, because
    // there was nothing to back up.
    TAutoText none(Dir / "new/none.dci");
    EXPECT_EQ(none.Count(), 0);
    ForceDirectories(Dir / "new");
    none.AddWithCode("n", "d", "");
    EXPECT_EQ(ReadFileBytes(Dir / "new/none.dci"), "[n | d]\r\n");
    EXPECT_FALSE(FileExists(Dir / "new/none.~dc"));
}

TEST_F(AutoText, TheFileIsTheIdesWhenItHasOne) {
    // With no IDE recorded, the file lives in the program's data folder under home.
    EXPECT_EQ(AutoTextFileName(), Dir / "data/brisko/Autotext.dci");
    // An IDE recorded as Windows wrote it, its file names in another case.
    ForceDirectories(Dir / "Delphi5/BIN");
    ReplaceFileContents(Dir / "Delphi5/BIN/dcc32.exe", "");
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
        std::string root = Dir / "Delphi5";
        std::replace(root.begin(), root.end(), '/', '\\');
        r.WriteString("RootDir", root);
    }
    // The IDE's folder holds no DELPHI32.DCI yet, so the data folder's file is still used.
    EXPECT_EQ(AutoTextFileName(), Dir / "data/brisko/Autotext.dci");
    ReplaceFileContents(Dir / "Delphi5/BIN/DELPHI32.DCI", "[x | y]\r\n");
    // Once the IDE's template file exists, that path is used, and the default constructor reads
    // it: one template, "x".
    EXPECT_EQ(AutoTextFileName(), Dir / "Delphi5/BIN/DELPHI32.DCI");
    EXPECT_EQ(TAutoText().Count(), 1);
}

TEST_F(AutoText, FillListShowsNamesAndDescriptions) {
    TAutoText t(File);
    TListView view(nullptr);
    // The stale row shows that FillList empties the view before filling it.
    view.AddItem().SetCaption("stale");
    t.FillList(view);
    ASSERT_EQ(view.GetItemCount(), 6);
    EXPECT_EQ(view.GetItem(2).GetCaption(), "for");
    EXPECT_EQ(view.GetItem(2).GetSubItems()[0], "for (no begin/end)");
    // A template without a description gets an empty first subitem.
    EXPECT_EQ(view.GetItem(4).GetSubItems()[0], "");
}

// ---------------------------------------------------------------- the main window's use

TEST(AutoTextMenu, ItemsAreTheDescribedTemplatesTaggedByTheirHeaderLine) {
    TStringList lines;
    lines.LoadFromFile(Fixture);
    std::vector<std::pair<std::string, int>> got;
    for (const TAutoTextItem& i : AutoTextItems(lines)) got.emplace_back(i.Description, i.Tag);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"array declaration (const)", 3},
                                                             {"for statement", 5},
                                                             {"for (no begin/end)", 10},
                                                             {"nothing in it", 12},
                                                             {"case statement", 16}}));
}

TEST(AutoTextMenu, TwentyFourOnTheMenuThenAdditionalSubmenusOfTwentyFive) {
    struct Case {
        int Items;
        std::vector<size_t> Sizes;
    };
    // The first 24 items go on the menu itself, and the rest fill submenus of 25. So 60 items
    // split as 24, 25 and 11, and no items still give one empty level.
    const Case cases[] = {{0, {0}}, {24, {24}}, {25, {24, 1}}, {49, {24, 25}}, {50, {24, 25, 1}}, {60, {24, 25, 11}}};
    for (const Case& c : cases) {
        std::vector<TAutoTextItem> items;
        for (int i = 0; i < c.Items; ++i) items.push_back({"t" + std::to_string(i), i + 1});
        const auto levels = AutoTextMenuLevels(items);
        std::vector<size_t> sizes;
        for (const auto& l : levels) sizes.push_back(l.size());
        EXPECT_EQ(sizes, c.Sizes) << c.Items;
        if (c.Items == 60) {
            // Order is kept: the first submenu starts with the 25th item, "t24".
            EXPECT_EQ(levels[1][0].Description, "t24");
        }
    }
}

TEST(AutoTextMenu, InsertedTextFollowsTheCaretsColumn) {
    TStringList lines;
    lines.LoadFromFile(Fixture);
    // The added header is the 20th line, so its tag is 20.
    lines.Add("[block | caret on the second line]");
    lines.Add("begin");
    lines.Add("  |");
    lines.Add("end;");
    struct Case {
        int Tag, Indent;
        std::string Text;
        int64_t Caret;
    };
    // Lines after the first get Indent blanks in front, and text ending in CR LF gets them once
    // more at the end. The caret is the bar's offset in the text, after the bar is removed. For
    // tag 20 with indent 2, that is "begin\r\n" (7) plus 2 indent blanks plus the body's own 2
    // blanks, giving 11. With no body, or no header at the tag's line, the text is empty and the
    // caret is −1.
    const Case cases[] = {
        {3, 0, "array[0..] of = ();\r\n", 9},
        {5, 4, "for  :=  to  do\r\n    begin\r\n    \r\n    end;\r\n    ", 4},
        {20, 2, "begin\r\n    \r\n  end;\r\n  ", 11},
        {12, 3, "", -1},                       // an empty body
        {13, 0, "x := ;\r\n  [not a header | it is indented]\r\n", 5},
        {99, 0, "", -1},                       // the file changed meanwhile
    };
    for (const Case& c : cases) {
        const TTemplateText t = TemplateInsertion(lines, c.Tag, c.Indent);
        EXPECT_EQ(t.Text, c.Text) << c.Tag;
        EXPECT_EQ(t.Caret, c.Caret) << c.Tag;
    }
}

// ---------------------------------------------------------------- the shipped templates

// Each shipped template can be offered and put in: a name, a description
// of its own (the pick list finds a template by it), code with a caret
// mark; between them the common shapes of Object Pascal.
TEST(ShippedTemplates, EachIsCompleteAndTheCommonShapesAreThere) {
    TAutoText t(Shipped);
    ASSERT_GT(t.Count(), 0);
    std::set<std::string> names, descriptions;
    std::string code;
    // Next walks every shipped template. Each needs a name, a description and a caret bar, and no
    // name or description may appear twice.
    while (t.Next()) {
        SCOPED_TRACE(t.Name);
        EXPECT_FALSE(t.Name.empty());
        EXPECT_FALSE(t.Description.empty());
        EXPECT_TRUE(names.insert(t.Name).second) << "a second template of this name";
        EXPECT_TRUE(descriptions.insert(t.Description).second) << "a second template of this description";
        EXPECT_NE(t.Code.find('|'), std::string::npos) << "no caret mark";
        code += t.Code;
    }
    TStringList lines;
    lines.LoadFromFile(Shipped);
    // The menu count equals the template count, so every shipped template has a description.
    EXPECT_EQ(AutoTextItems(lines).size(), size_t(t.Count()));
    for (const char* shape : {"begin\r\n", "if | then", "else\r\n", "for | :=", "while | do", "repeat\r\n",
                              "until ", "case | of", "finally\r\n", "except\r\n", "with | do", "procedure |",
                              "function |", "= class(", "= record"})
        EXPECT_NE(code.find(shape), std::string::npos) << shape;
}

class ShippedTemplatesProgram : public TProgramFixture {};

// A first run puts the shipped templates into the data folder, and the
// AutoText menu and Ctrl+J offer them at once.
TEST_F(ShippedTemplatesProgram, AFirstRunHasThemAndCtrlJOffersThem) {
    // The scripted answer turns down saving on close, so closing does not stop at a prompt.
    Write("answers.txt", "Save changes to => No\n");
    auto run = Start({});
    // The shipped file is copied into the data folder byte for byte.
    EXPECT_EQ(ReadFileBytes(Dir / "data/brisko/Autotext.dci"), ReadFileBytes(Shipped));
    TState s = Dump(*run);
    EXPECT_EQ(s["menu.&Insert|&AutoText|begin end block"], "enabled,unchecked");
    EXPECT_EQ(s["menu.&Insert|&AutoText|try finally"], "enabled,unchecked");
    Send(*run, "key Ctrl+J");
    s = Dump(*run);
    EXPECT_EQ(s["focus"], "ScrollListBox");
    // The list is sorted: "begin end block" comes first.
    Send(*run, "key Enter");
    s = Dump(*run);
    EXPECT_EQ(Unescaped(s["text"]), "begin\n  \nend;\n");
    EXPECT_EQ(s["caret"], "1,2");
    // No dialog came up during the run, and the program then exits with code 0.
    EXPECT_EQ(Prompts(), "");
    EXPECT_EQ(Close(*run), 0);
}

// The user's own template file is never replaced by the shipped one, not
// even an empty one.
TEST_F(ShippedTemplatesProgram, TheUsersOwnFileIsKeptByteForByte) {
    // The user's file mixes LF and CR LF breaks and holds a byte that is not UTF-8. An empty file
    // is tried too. Both must stay exactly as written.
    for (const std::string& own : {std::string("[mine | my own]\nx := |;\n\xE9\r\n  \n"), std::string()}) {
        SCOPED_TRACE(own);
        Write("data/brisko/Autotext.dci", own);
        auto run = Start({});
        TState s = Dump(*run);
        // The shipped templates are not offered, so the file was not replaced.
        EXPECT_EQ(s.count("menu.&Insert|&AutoText|begin end block"), 0u);
        EXPECT_EQ(s.count("menu.&Insert|&AutoText|my own"), own.empty() ? 0u : 1u);
        EXPECT_EQ(Close(*run), 0);
        EXPECT_EQ(ReadFileBytes(Dir / "data/brisko/Autotext.dci"), own);
    }
}

class NoTemplates : public TMainWindowFixture {};

// With nothing to offer, Ctrl+J says so, and where templates are added.
TEST_F(NoTemplates, CtrlJSaysWhereToAddThem) {
    const std::string file = Dir / "data/brisko/Autotext.dci";
    // The prompts log writes line breaks as an escaped "\r". The message names the file the
    // templates would be read from.
    const std::string said = "message: There are no code templates to choose from.\\r\\rAdd templates, each with a "
                             "description, to\\r" + file +
                             "\\ror in View > Options > Code Templates. => OK [default]\n";
    struct Case {
        const char* What;
        const char* Text;  // null: no file
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"an empty file", ""},
        {"no template", "only a note\r\n"},
        {"none with a description", "[nodesc]\r\nx := |;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The file is deleted before each case, so the "no file" case starts with none.
        DeleteFile(file);
        if (c.Text) Write("data/brisko/Autotext.dci", c.Text);
        Script("");
        StartShown();
        Type("a");
        Press(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(Prompts(), said);
        // The pick list stays hidden, and the typed "a" is left unchanged.
        EXPECT_FALSE(Form->ScrollListBox->GetVisible());
        EXPECT_EQ(Text(), "a");
        // The form is dropped and the log deleted, so each case's Prompts() holds only that case's
        // message.
        Form.reset();
        DeleteFile(Dir / "prompts.log");
    }
}

}  // namespace
