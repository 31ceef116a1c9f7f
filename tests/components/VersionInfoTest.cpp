// The version-information component in its controls: labels and the list
// view, as the about box sets them up, for the running program and for
// executables made by the test helper.
#include <gtest/gtest.h>

#include "components/shell/VersionInfo.h"
#include "components/shell/verinfo/PeImage.h"
#include "components/shell/verinfo/VersionResource.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "support/TempDir.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Reads each list view item as its caption paired with its first sub-item, in item order, so a
// whole list compares in one step with VersionRows or a literal table.
Rows RowsOf(TListView& v) {
    Rows rows;
    for (int i = 0; i < v.GetItemCount(); ++i)
        rows.emplace_back(v.GetItem(i).GetCaption(), v.GetItem(i).GetSubItems()[0]);
    return rows;
}

// Each test gets a fresh temporary folder and a form that owns the three labels and the list view;
// they go with the form unless a test deletes one first.
class VersionInfoResource : public ::testing::Test {
protected:
    // Writes a small executable whose version block has a single string table, and returns its
    // path for SetFilename.
    std::string Executable(const std::string& company) {
        TVersionBlockContents c;
        c.Fixed.FileVersionMS = 0x00030001;
        c.Tables.push_back({"040904E4",
                            {{"CompanyName", company},
                             {"FileDescription", "A tool"},
                             {"LegalCopyright", "(C) Vorn"},
                             {"ProductName", "Tool"}}});
        // The file is named after the company, so Executable("Vorn") and Executable("Other") make
        // two distinct files in Dir.
        const std::string path = Dir / (company + ".exe");
        ReplaceFileContents(path, pe_image::MakeExecutable(false, pe_image::TypicalResources(BuildVersionBlock(c), "")));
        return path;
    }

    TTempDir Dir;
    TForm Form{nullptr};
    TLabel* Version = new TLabel(&Form);
    TLabel* Description = new TLabel(&Form);
    TLabel* Copyright = new TLabel(&Form);
    TListView* List = new TListView(&Form);
};

TEST_F(VersionInfoResource, AboutBoxShowsTheRunningProgram) {
    // As the about box is made: the controls set while it loads, then its
    // file pointed at the program's own.
    TVersionInfoResource info(&Form);
    info.BeginLoading();
    info.SetVersionLabel(Version);
    info.SetDescriptionLabel(Description);
    info.SetCopyrightLabel(Copyright);
    info.SetVersionListView(List);
    EXPECT_EQ(Version->GetCaption(), "");  // nothing filled while loading
    info.EndLoading();
    // The filename is set only after EndLoading, and the captions are already filled when checked
    // next, so no separate fill call is needed on this path.
    info.SetFilename(RunningProgramName());

    EXPECT_NE(Version->GetCaption(), "");
    EXPECT_EQ(Version->GetCaption(), info.GetFileVersion().GetText());
    EXPECT_EQ(Description->GetCaption(), "Zarad Erov Uvovazari");
    EXPECT_EQ(Copyright->GetCaption(), "Copyright © the brisko authors");
    ASSERT_EQ(List->GetColumnCount(), 2);
    EXPECT_EQ(List->GetColumn(0).GetCaption(), "Resource");
    EXPECT_EQ(List->GetColumn(1).GetCaption(), "Value");
    EXPECT_EQ(List->GetColumn(0).GetWidth(), -2);
    EXPECT_EQ(List->GetViewStyle(), vsReport);
    EXPECT_TRUE(List->GetReadOnly());
    EXPECT_FALSE(List->GetColumnClick());
    const Rows rows = RowsOf(*List);
    EXPECT_EQ(rows, info.VersionRows());
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>("Product Name", "brisko")));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>("Company Name", "Vorn")));
    for (const auto& [caption, value] : rows)
        for (const char* shown : {"File Version", "File Description", "Legal Copyright"}) EXPECT_NE(caption, shown);
}

TEST_F(VersionInfoResource, FileWithAndWithoutVersionInformation) {
    TVersionInfoResource info(&Form);
    info.SetFilename(Executable("Vorn"));
    // The list view and label are attached after the file is set; each is filled as soon as it is
    // attached.
    info.SetVersionListView(List);
    info.SetVersionLabel(Version);
    EXPECT_EQ(Version->GetCaption(), "3.1.0.0");
    EXPECT_EQ(RowsOf(*List), (Rows{{"Product Name", "Tool"},
                                    {"Product Version", "0.0.0.0"},
                                    {"Company Name", "Vorn"},
                                    {"Legal Copyright", "(C) Vorn"},
                                    {"File Description", "A tool"}}));
    // A new file is read but shown only when the controls are filled.
    info.SetFilename(Dir / "none.exe");
    EXPECT_EQ(Version->GetCaption(), "3.1.0.0");
    // A file with no version information empties the label and the list's items but leaves its two
    // columns in place.
    info.FillControls();
    EXPECT_EQ(Version->GetCaption(), "");
    EXPECT_EQ(List->GetColumnCount(), 2);
    EXPECT_EQ(List->GetItemCount(), 0);
}

TEST_F(VersionInfoResource, RowsFollowTheLabelsAndTheShownSet) {
    TVersionInfoResource info(&Form);
    info.SetFilename(Executable("Vorn"));
    info.SetVersionListView(List);
    auto* product = new TLabel(&Form);
    info.SetProductLabel(product);
    EXPECT_EQ(product->GetCaption(), "Tool");
    // Once a product label is attached, Product Name leaves the list, so the first row becomes
    // Product Version.
    EXPECT_EQ(RowsOf(*List).front().first, "Product Version");
    // With the shown set limited to these two bits, the list holds exactly those two rows, in this
    // order, even though a product label is still attached.
    info.SetShowResource(PreDefBit(pdCompanyName) | PreDefBit(pdProductName));
    EXPECT_EQ(RowsOf(*List), (Rows{{"Product Name", "Tool"}, {"Company Name", "Vorn"}}));
    // Controls that go away are forgotten.
    delete product;
    delete List;
    List = nullptr;
    EXPECT_EQ(info.GetProductLabel(), nullptr);
    EXPECT_EQ(info.GetVersionListView(), nullptr);
    // After both controls were deleted, reading another file and filling still works; the new
    // company is read through the component's own getter.
    info.SetFilename(Executable("Other"));
    info.FillControls();
    EXPECT_EQ(info.GetCompanyName(), "Other");
}

}  // namespace
