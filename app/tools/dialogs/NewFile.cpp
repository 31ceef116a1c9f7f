/*
 * Holds a table of new-document templates indexed in TNewFileKind order and builds the starting
 * text for the kinds that have built-in content. The New File dialog lists the templates' names in
 * table order, so a list index is also a kind. ChooseNewFileKind shows the dialog modally and
 * keeps it in FrmNewFile only while it runs. It then turns the way the dialog closed into a kind
 * or -1.
 */
#include "app/tools/dialogs/NewFile.h"

#include <memory>
#include <vector>

#include "engine/Tidy.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/ScreenArea.h"

TFrmNewFile* FrmNewFile = nullptr;

namespace {

// The row order must match TNewFileKind and NewFileKindCount, because both NewFileTemplate and the
// dialog's list index rely on it.
const TNewFileTemplate Templates[NewFileKindCount] = {
    {"Unit", "unit1.pas", nhByExtension},
    {"Text File", "Untitled.txt", nhOff},
    {"Delphi Project", "Program1.dpr", nhByExtensionOn},
    {"DLL", "Program1.dpr", nhByExtensionOn},
    {"Home Page", "index.html", nhOff},
    {"Newera", "main.4gl", nhByExtensionOn},
    {"C++", "main.cpp", nhByExtensionOn},
    {"Bas Module", "module1.bas", nhByExtensionOn},
    {"SQL", "script.sql", nhByExtensionOn},
};

// CR LF goes between lines with none after the last. For example, {"a", "b", ""} gives
// "a\r\nb\r\n", and an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// Border and empty rows are 73 characters, 71 between the braces. The trailing "" leaves a blank
// line between the header box and what follows it.
std::vector<std::string> UnitHeader(char border) {
    const std::string line = "{" + std::string(71, border) + "}";
    const std::string empty = "{" + std::string(71, ' ') + "}";
    return {line,
            empty,
            "{           Subprogram Name:                                            }",
            "{           Purpose:                                                    }",
            "{           Source Language:  Delphi                                    }",
            "{           Author Name and Contact Information:                        }",
            empty,
            line,
            empty,
            "{           Description:                                                }",
            empty,
            line,
            empty,
            "{           Revision History                                            }",
            "{           v#  ,date       ,author name, description                   }",
            empty,
            line,
            ""};
}

}  // namespace

// Any kind outside 0 to NewFileKindCount - 1 falls back to index 1, the Text File entry.
const TNewFileTemplate& NewFileTemplate(int kind) { return Templates[kind >= 0 && kind < NewFileKindCount ? kind : 1]; }

std::string NewFileText(int kind, const std::string& borderChar) {
    // Text File, Newera, C++ and SQL have no case here and start empty through the default branch.
    switch (kind) {
        case nfProject:
            return Joined({"program Project1;", "", "", "uses", "    Forms;", "", "begin", "   Application.Initialize;",
                           "   Application.Title := 'Project1';", "   Application.CreateForm(TForm1, Form1);",
                           "   Application.Run;", "", "end."});
        case nfLibrary:
            return Joined({"library Project1;", "", "", "uses", "    SysUtils, Classes;", "", "begin", "", "end."});
        case nfHomePage:
            return Joined({"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\" \"html.dtd\">\"", "<HTML>", "<HEAD>",
                           "<TITLE> type_Document_Title_here </TITLE>", "</HEAD>", "<BODY>", "", "</BODY>", "</HTML>"});
        case nfBasModule:
            return "Option Explicit\r\n";
        case nfUnit: {
            // The header box comes first, then the unit's skeleton lines in order, all joined by
            // CR LF.
            std::vector<std::string> lines = UnitHeader(BorderCharOf(borderChar));
            for (const char* l : {"unit unit1;", "", "interface", "", "uses",
                                  "    SysUtils, WinTypes, WinProcs, Messages, Classes, Graphics,", "Forms, Dialogs;", "",
                                  "implementation", "", "", "end."})
                lines.push_back(l);
            return Joined(lines);
        }
        default:
            return "";
    }
}

TFrmNewFile::TFrmNewFile(TComponent* owner) : TForm(owner) {
    SetName("FrmNewFile");
    SetCaption("New File");
    const TRect r = ScreenCentredBounds(300, 260);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    ListView1 = new TListBox(this);
    ListView1->SetName("ListView1");
    ListView1->SetParent(this);
    SetAlign(ListView1, alClient);
    // The list is filled in table order, so each item's index is its TNewFileKind.
    for (const TNewFileTemplate& t : Templates) ListView1->GetItems().Add(t.Name);
    // Return at once makes a unit, the kind wanted most.
    ListView1->SetItemIndex(nfUnit);
    // Any click counts as the user's choice, even one on the entry selected at the start.
    ListView1->OnClick = [this](TObject*) { Picked = true; };
    ListView1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    // Escape and Return are handled here and zeroed, so the list box does nothing more with them.
    ListView1->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE || key == VK_RETURN) {
            SetModalResult(key == VK_RETURN ? mrOk : mrCancel);
            key = 0;
        }
    };
    Realign();
}

int ChooseNewFileKind(TComponent* owner) {
    std::unique_ptr<TFrmNewFile> dialog(new TFrmNewFile(owner));
    FrmNewFile = dialog.get();
    // The destructor of clear runs on every way out of this function, including an exception from
    // ShowModal. It is declared after dialog, so FrmNewFile is cleared before the unique_ptr frees
    // the dialog.
    struct TClear {
        ~TClear() { FrmNewFile = nullptr; }
    } clear;
    const int result = dialog->ShowModal();
    // Return or a double click takes the entry chosen. Closed any other way
    // (Escape, the close box), the dialog makes what the user picked, but
    // not the entry it opened with: that way out still makes nothing.
    const int kind = dialog->ListView1->GetItemIndex();
    // For example, clicking "C++" and then pressing Escape returns 6, while Escape with no click
    // returns -1.
    if (result != mrOk && !dialog->Picked) return -1;
    // A list with no selection (index -1) also gives -1.
    return kind >= 0 && kind < NewFileKindCount ? kind : -1;
}
