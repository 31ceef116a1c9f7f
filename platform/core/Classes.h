// Objects, components, lists, string lists and streams with the semantics the
// program's units rely on: unsorted string lists that keep every byte, a
// case-insensitive IndexOf, and streams over memory and files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SysUtils.h"

class TObject {
public:
    virtual ~TObject() = default;
};

class TPersistent : public TObject {
public:
    // Copies Source into this object; EConvertError when the kinds differ.
    virtual void Assign(const TPersistent& source);
};

enum TOperation { opInsert, opRemove };

// A component owns the components created with it as owner and frees them
// when it is destroyed; components that asked for a free notification hear
// of each other's destruction.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return FOwner; }
    int GetComponentCount() const { return int(FComponents.size()); }
    TComponent* GetComponents(int index) const;
    TComponent* FindComponent(std::string_view name) const;
    const std::string& GetName() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    int Tag = 0;

    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FDestroying = false;
};

// The class library's list of untyped pointers.
class TList : public TObject {
public:
    int GetCount() const { return int(FItems.size()); }
    void* GetItems(int index) const;
    void SetItems(int index, void* item);
    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    int IndexOf(const void* item) const;
    int Remove(const void* item);
    void Exchange(int a, int b);
    void Move(int from, int to);
    virtual void Clear();
    void Sort(const std::function<int(void*, void*)>& compare);
    void* First() const { return GetItems(0); }
    void* Last() const { return GetItems(GetCount() - 1); }

protected:
    void Check(int index) const;
    std::vector<void*> FItems;
};

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Abstract list of strings, each with an object pointer (not owned).
//
// Loading takes CR, LF and CR LF as line ends; a final break adds no empty
// last line. The break of the first line end seen becomes LineBreak, and
// whether the text ended in a break becomes TrailingLineBreak, so a loaded
// list saves back byte for byte. A new list joins with LF and ends with a
// break. Any byte, NUL included, is kept.
class TStrings : public TPersistent {
public:
    virtual int GetCount() const = 0;
    virtual const std::string& GetStrings(int index) const = 0;
    virtual void SetStrings(int index, std::string s) = 0;
    virtual TObject* GetObjects(int index) const = 0;
    virtual void SetObjects(int index, TObject* object) = 0;
    virtual void InsertObject(int index, std::string s, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    const std::string& operator[](int index) const { return GetStrings(index); }
    void Insert(int index, std::string s) { InsertObject(index, std::move(s), nullptr); }
    virtual int Add(std::string s) { return AddObject(std::move(s), nullptr); }
    virtual int AddObject(std::string s, TObject* object);
    void AddStrings(const TStrings& strings);
    void Append(std::string s) { Add(std::move(s)); }
    // First index whose string equals S, ignoring ASCII case; -1 when none.
    virtual int IndexOf(std::string_view s) const;
    int IndexOfObject(const TObject* object) const;
    void Exchange(int a, int b);
    void Move(int from, int to);

    // "Name=Value" items.
    std::string GetNames(int index) const;
    int IndexOfName(std::string_view name) const;
    std::string GetValues(std::string_view name) const;
    void SetValues(std::string_view name, std::string_view value);

    std::string GetText() const;
    void SetText(std::string_view text);
    std::string GetCommaText() const;
    void SetCommaText(std::string_view text);

    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    // Saving replaces the file safely (temporary file and rename).
    void SaveToFile(const std::string& fileName) const;
    void SaveToStream(TStream& stream) const;

    const std::string& GetLineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string lb) { FLineBreak = std::move(lb); }
    bool GetTrailingLineBreak() const { return FTrailingLineBreak; }
    void SetTrailingLineBreak(bool b) { FTrailingLineBreak = b; }

    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    void Assign(const TPersistent& source) override;
    bool Equals(const TStrings& other) const;

    // A value unique in the process for each state of the list, so that
    // what is derived from a list can be cached; 0 when a kind of list
    // does not keep one.
    virtual uint64_t GetChangeStamp() const { return 0; }

protected:
    virtual void SetUpdateState(bool /*updating*/) {}
    void Error(int index) const;

private:
    std::string FLineBreak = "\n";
    bool FTrailingLineBreak = true;
    int FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
    TStringList() { Changed(); }
    TStringList(std::initializer_list<std::string> items);
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    int GetCount() const override { return int(FItems.size()); }
    const std::string& GetStrings(int index) const override;
    void SetStrings(int index, std::string s) override;
    TObject* GetObjects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void InsertObject(int index, std::string s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    int AddObject(std::string s, TObject* object) override;
    int IndexOf(std::string_view s) const override;

    // Sorted lists keep their order on Add and search by halves.
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool cs);
    // Binary search of a sorted list; Index is where S is or would go.
    bool Find(std::string_view s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    // Moves the strings out, leaving the list empty (for large hand-overs).
    std::vector<std::string> TakeStrings();
    void Reserve(size_t n) { FItems.reserve(n); }

    uint64_t GetChangeStamp() const override { return FChangeStamp; }
    // When the last change added one string at the end: the stamp the list
    // had before it (what shows the list at that stamp needs only the new
    // last string); 0 after any other change.
    uint64_t GetAppendedAfter() const { return FAppendedAfter; }

    std::function<void(TObject*)> OnChange;
    std::function<void(TObject*)> OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    void Changed();
    void Changing();
    int CompareStrings(std::string_view a, std::string_view b) const;

private:
    struct Item {
        std::string Text;
        TObject* Object = nullptr;
    };
    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    uint64_t FChangeStamp = 0;
    uint64_t FAppendedAfter = 0;
    uint64_t FAppending = 0;  // the stamp before an append under way
};

// ---------------------------------------------------------------- streams

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t size) = 0;
    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }

    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteString(std::string_view s) { WriteBuffer(s.data(), int64_t(s.size())); }
    // Reads up to Count bytes (all that is left for a negative Count).
    std::string ReadString(int64_t count = -1);
    // Copies Count bytes from Source; Count 0 copies all of Source from its start.
    int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return int64_t(FData.size()); }
    void SetSize(int64_t size) override;

    void Clear();
    char* GetMemory() { return FData.data(); }
    const std::string& GetDataString() const { return FData; }
    // Replaces the content and moves to the start.
    void SetDataString(std::string data);
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

private:
    std::string FData;
    int64_t FPosition = 0;
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// A stream on an open file. fmCreate truncates in place; code that replaces
// a user's file uses ReplaceFileContents instead.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    const std::string& GetFileName() const { return FFileName; }

private:
    int FHandle = -1;
    std::string FFileName;
};

// Splits Data into lines at CR, LF and CR LF, as loading a string list does.
// Reports the first break seen and whether the data ended with a break.
void SplitLines(std::string_view data, std::vector<std::string>& lines, std::string* lineBreak = nullptr,
                bool* trailingBreak = nullptr);
