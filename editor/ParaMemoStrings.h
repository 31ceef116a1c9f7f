// The memo control's text as string lists: one string per paragraph, or one
// per display line (the control's Lines). Assigning a list to either reads
// it in as a whole text; an update of the list holds the control's update
// lock, so many changes are laid out and painted once.
#pragma once

#include <string>

#include "platform/core/Classes.h"

class TParaMemo;

class TParaMemoStrings : public TStrings {
public:
    explicit TParaMemoStrings(TParaMemo* memo) : FMemo(memo) {}
    TParaMemo* GetMemo() const { return FMemo; }

    TObject* GetObjects(int) const override { return nullptr; }
    void SetObjects(int, TObject*) override {}
    void Clear() override;
    // From a string list: its text as a file holds it, read in whole.
    void Assign(const TPersistent& source) override;
    // The whole text, breaks as CR LF.
    std::string GetText() const;
    void SetText(std::string_view text);
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

protected:
    void SetUpdateState(bool updating) override;
    // Keeps a string that the reference returned by GetStrings points at.
    const std::string& Hold(std::string s) const;
    TParaMemo* FMemo;

private:
    mutable std::string FHeld;
};

// One string per paragraph; a text that ends with a break has no string
// for the empty paragraph after it.
class TParaParagraphStrings : public TParaMemoStrings {
public:
    using TParaMemoStrings::TParaMemoStrings;
    int GetCount() const override;
    const std::string& GetStrings(int index) const override;
    void SetStrings(int index, std::string s) override;
    void InsertObject(int index, std::string s, TObject* object) override;
    int AddObject(std::string s, TObject* object) override;
    int Add(std::string s) override { return AddObject(std::move(s), nullptr); }
    void Delete(int index) override;
};

// One string per display line.
class TParaLinesStrings : public TParaMemoStrings {
public:
    using TParaMemoStrings::TParaMemoStrings;
    int GetCount() const override;
    const std::string& GetStrings(int index) const override;
    void SetStrings(int index, std::string s) override;
    void InsertObject(int index, std::string s, TObject* object) override;
    int AddObject(std::string s, TObject* object) override;
    int Add(std::string s) override { return AddObject(std::move(s), nullptr); }
    void Delete(int index) override;
};
