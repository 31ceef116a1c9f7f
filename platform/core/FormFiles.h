// Form files: the class library's binary object stream ("TPF0" followed by
// one object with its properties and children), the resource header that
// binary ".dfm" files carry in front of it, and the text form people read
// and edit. Both directions, so the editor can show a binary form as text
// and save the text back in binary form.
//
// Every routine reads from the input's current position and writes at the
// output's current position. The result is built in memory first: on any
// error the output is left exactly as it was, the input is back where it
// started, and the exception says what is wrong (EReadError for binary
// data, EParserError with the line number for text).
//
// Text written by these routines converts to binary and back to the same
// text; binary data converts to text and back to the same bytes as long as
// it uses the value types the text form would choose for its values.
#pragma once

#include <cstdint>

#include "platform/core/Classes.h"

// The value types of the binary stream.
enum TValueType : uint8_t {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,  // 10-byte float
    vaString,    // up to 255 bytes
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,  // 32-bit length
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,  // 64-bit integer, the value times 10,000
    vaDate,      // double
    vaWString,   // UTF-16
    vaInt64,
    vaUTF8String,
};

// The bits of the prefix byte (0xF0 | flags) in front of an object.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Bare object stream ("TPF0" ...) to text and back.
void ObjectBinaryToText(TStream& input, TStream& output);
void ObjectTextToBinary(TStream& input, TStream& output);

// A binary form file (resource header, then the object stream) to text and
// back. The header written is the one form files carry: 0xFF, the resource
// type RT_RCDATA, the upper-cased class name of the form, the memory flags
// 0x1030 and the data size. Reading also takes the same resource in a
// 32-bit resource file (an empty entry, then the RT_RCDATA entry).
void ObjectResourceToText(TStream& input, TStream& output);
void ObjectTextToResource(TStream& input, TStream& output);

// True when the stream, from its position, starts like a binary form file
// or a bare object stream. The position is left where it was.
bool IsBinaryFormStream(TStream& stream);

// The binary test that tells a form file saved in binary from one saved as
// text: a stream is binary when one of its first 8,192 bytes is below 6; an
// empty stream is not. The stream is at position 0 afterwards.
bool IsBinaryStream(TStream& stream);
