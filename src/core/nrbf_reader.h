#pragma once
// Reads an [MS-NRBF] stream into a Document (nrbf_document.h).
//
// Covers every record kind that describes an object graph: the header, libraries, class
// records with and without member types (ClassWithMembersAndTypes, ClassWithMembers, their
// System* forms for mscorlib classes, ClassWithId reusing an earlier description), strings with
// ids (BinaryObjectString), MemberReference (to objects and strings, forward or backward),
// MemberPrimitiveTyped, ObjectNull, null runs (ObjectNullMultiple256, ObjectNullMultiple) in
// arrays, all array records (ArraySinglePrimitive, ArraySingleObject, ArraySingleString,
// BinaryArray of any rank, with or without lower bounds), objects nested in place and
// BinaryLibrary records wherever they appear. Remoting calls (MethodCall, MethodReturn) are
// not object graphs and are refused.
//
// Any input gives either a Document or an error, never a crash: every count and length is
// checked against the bytes that remain before anything is sized by it, nesting is bounded,
// and every reference must name an object of the stream. Strings must be valid UTF-8 (the
// reference writer never writes anything else). The stream must end with MessageEnd and
// nothing may follow it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/nrbf_document.h"

namespace sr::nrbf {

struct ReadOptions {
  int maxDepth = 64;  // objects nested in place inside one another
};

struct ReadResult {
  Document document;
  // One line: "byte N: what is wrong", or empty on success.
  std::string error;
  std::size_t errorOffset = 0;
  bool ok() const { return error.empty(); }
};

ReadResult Read(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

// A name from a stream made safe for a one-line message: quoted, control characters escaped,
// cut after 60 bytes.
std::string Quote(std::string_view name);

}  // namespace sr::nrbf
