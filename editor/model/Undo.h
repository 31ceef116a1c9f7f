// The memo control's undo history: one list of records, oldest first, with
// a position that divides what can be undone (before it) from what can be
// redone (at and after it). Each record says where the text an edit put in
// lies and holds the text the edit took out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "editor/model/ParaStore.h"

// A record costs its removed text plus this much against the space limit.
inline constexpr int64_t UndoRecordOverhead = 13;
// No record may be larger than this (its text included).
inline constexpr int64_t UndoMaxRecordSize = 0x7FFFFF9B;
// UndoMaxLevel may not be set higher ("Undo set too high").
inline constexpr int64_t UndoLevelLimit = 0x7FFFFFF;
inline constexpr const char* SUndoSetTooHigh = "Undo set too high";

struct TUndoRecord {
    int64_t Start = 0;   // where the text the edit put in begins
    int64_t End = 0;     // just after it
    bool Group = false;  // undone together with the record before it
    // Part of a change of many places (a replace-all): undone or redone,
    // it leaves the caret at the first place changed, nothing selected.
    bool Spread = false;
    std::string Text;    // what the edit took out
    // A replacement of the whole text keeps the text it took out as the
    // store it was (paragraphs, colours and all): taking it back is an
    // exchange of stores, never a copy of the characters.
    std::shared_ptr<TParagraphsList> Whole;
    bool WholeUtf8 = true;    // the encoding of the kept text
    uint64_t WholeRules = 0;  // the colouring its records were made under
    int64_t Size() const {
        return UndoRecordOverhead + int64_t(Text.size()) + (Whole ? Whole->CharCount() : 0);
    }
};

class TUndoList {
public:
    int64_t Count() const { return int64_t(FRecords.size()); }
    int64_t Position() const { return FPosition; }
    void SetPosition(int64_t position);
    int64_t SpaceUsed() const { return FSpace; }
    const TUndoRecord& Get(int64_t index) const { return FRecords.at(size_t(index)); }
    TUndoRecord& Get(int64_t index) { return FRecords.at(size_t(index)); }

    void Clear();
    // Frees the record; the position follows when it lay before it.
    void Delete(int64_t index);
    // Deletes every record from the position on.
    void DropRedo();
    // Puts Record at the position (appended, or in place of the record
    // there) and moves the position past it.
    void Put(TUndoRecord record);
    // Takes the text out of the record (to put it back in the text when it
    // is undone or redone, where the record's inverse then takes its
    // place), and puts it back when that failed.
    std::string TakeText(int64_t index);
    void PutBackText(int64_t index, std::string text);
    // Exchanges the text a whole-text record keeps with Text (which then
    // holds the text the record kept); the record's range follows.
    void ExchangeWhole(int64_t index, TParagraphsList& text, bool& utf8, uint64_t& rules);
    // While more than MaxSpace is used, the oldest records go. What can be
    // redone stays: it is the newest work. A whole-text replacement just
    // made stays too, however large: it is the only way back.
    void Trim(int64_t maxSpace);
    // Keeps at most Level records: the redo records beyond it go, then the
    // oldest undo records.
    void TrimLevel(int64_t level);

private:
    std::deque<TUndoRecord> FRecords;
    int64_t FPosition = 0;
    int64_t FSpace = 0;
};
