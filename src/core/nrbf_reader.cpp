/*
 * Parses the stream in one forward pass into the flat tables of a Document, where an object points
 * to its layout, shape or text by index and to its values by first index and count. Run takes
 * top-level records until MessageEnd; ReadObject handles each, and objects written in place come
 * back to it through ReadValueRecord. The reads share one position, pos_, so their order is the
 * format's byte order. Libraries and class layouts must precede their use, while references may
 * point forward and are checked last. A Failure reaches Read, which returns an error and an empty
 * Document.
 */
#include "core/nrbf_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/engine/json.h"

namespace sr::nrbf {

// The limit counts input bytes, not output: a tab becomes four characters but uses up one of the
// 60. The quote and the backslash are escaped too, so the end of the name stays unambiguous.
std::string Quote(std::string_view name) {
  std::string out = "'";
  size_t shown = 0;
  for (char ch : name) {
    if (++shown > 60) {
      out += "...";
      break;
    }
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\'' || c == '\\') {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += ch;
    }
  }
  out += '\'';
  return out;
}

namespace {

// Thrown by Reader::Fail and caught in Read, so the nested read calls need no error returns.
struct Failure {
  std::string message;
  size_t offset;
};

// Reads one stream once. It keeps a pointer to the bytes and references to the options and the
// Document, so these must outlive it.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options, Document& doc)
      : data_(bytes.data()), size_(bytes.size()), options_(options), doc_(doc) {}

  // The checks after the loop need the whole stream, because a reference or the root id may name
  // an object written later. Duplicate ids are refused first, so that a lookup by id has one
  // answer.
  void Run() {
    // Room for a typical stream's objects and values up front (bounded by its size): a saved
    // level is about 85 bytes, 3 objects and 13 values.
    doc_.objects.reserve(size_ / 24);
    doc_.values.reserve(size_ / 6);
    ReadHeader();
    for (;;) {
      const size_t offset = pos_;
      if (pos_ == size_) Fail(offset, "truncated: the stream ends without a MessageEnd record");
      const auto type = static_cast<RecordType>(U8());
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary(offset);
        continue;
      }
      if (!IsObjectRecord(type)) {
        Fail(offset, fmt::format("{} where an object record was expected", Describe(type)));
      }
      ReadObject(type, offset, 0);
    }
    doc_.trailingBytes = size_ - pos_;
    if (auto dup = doc_.BuildIndex()) Fail(0, fmt::format("two objects or two libraries have the id {}", *dup));
    CheckReferences();
    if (!doc_.Find(doc_.rootId)) Fail(0, fmt::format("the root object (id {}) is not in the stream", doc_.rootId));
  }

 private:
  [[noreturn]] void Fail(size_t offset, std::string message) { throw Failure{std::move(message), offset}; }

  static std::string Describe(RecordType type) {
    if (IsKnown(type)) return fmt::format("a {} record", Name(type));
    return fmt::format("record type 0x{:02x}, which is no record type,", static_cast<unsigned>(type));
  }

  // The record types that define an object with an id of its own. ReadObject has a case for each,
  // so a type added here needs one there.
  static bool IsObjectRecord(RecordType type) {
    switch (type) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return true;
      default: return false;
    }
  }

  size_t Remaining() const { return size_ - pos_; }

  // Compares n with what is left instead of adding it to pos_, so a huge n cannot overflow the
  // test. The reads check first and advance afterwards, which keeps pos_ from passing size_.
  void Need(size_t n, std::string_view what) {
    if (Remaining() < n) {
      Fail(pos_, fmt::format("truncated: {} needs {} bytes, {} remain", what, n, Remaining()));
    }
  }

  std::uint8_t U8(std::string_view what = "a record type") {
    Need(1, what);
    return data_[pos_++];
  }

  template <class T>
  T Fixed(std::string_view what) {
    Need(sizeof(T), what);
    T v;
    std::memcpy(&v, data_ + pos_, sizeof v);  // the format and our targets are little-endian
    pos_ += sizeof v;
    return v;
  }

  std::int32_t I32(std::string_view what) { return Fixed<std::int32_t>(what); }

  // A count or length: non-negative, and (when each counted item takes at least
  // `minItemBytes` of what follows) no more than the rest of the stream can hold.
  std::int32_t Count(std::string_view what, size_t minItemBytes) {
    const size_t at = pos_;
    std::int32_t n = I32(what);
    if (n < 0) Fail(at, fmt::format("{} is negative ({})", what, n));
    // The product is taken in 64 bits. A rank of 3 at 4 bytes per length needs 12 bytes. Callers
    // pass 0 where the count alone sets no such floor, as for an array whose nulls may come in
    // runs.
    if (minItemBytes > 0 && static_cast<std::uint64_t>(n) * minItemBytes > Remaining()) {
      Fail(at, fmt::format("{} is {}, more than the {} bytes left can hold", what, n, Remaining()));
    }
    return n;
  }

  std::int32_t Id(std::string_view what) {
    const size_t at = pos_;
    std::int32_t id = I32(what);
    if (id == 0) Fail(at, fmt::format("{} is 0, which is no object id", what));
    return id;
  }

  // LengthPrefixedString (2.1.1.6): a 7-bit-encoded byte length, then UTF-8.
  std::string String(std::string_view what) {
    const size_t at = pos_;
    std::uint32_t length = 0;
    // Each byte gives seven bits, lowest first, and its top bit says that another follows: 0xAC
    // 0x02 is 44 + (2 << 7) = 300. The limit on the fifth byte also refuses a set top bit there,
    // so the loop ends after five bytes at most.
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = U8(what);
      // The fifth byte holds bits 28 to 31: past bit 30 the length is no Int32.
      if (shift == 28 && b > 0x07) Fail(at, fmt::format("the length of {} is beyond 2^31 - 1", what));
      length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining()) {
      Fail(at, fmt::format("truncated: {} is {} bytes long, {} remain", what, length, Remaining()));
    }
    std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
    if (!json::IsValidUtf8(s)) Fail(pos_, fmt::format("{} is not valid UTF-8", what));
    pos_ += length;
    return s;
  }

  void ReadHeader() {
    if (size_ == 0) Fail(0, "the stream is empty");
    if (data_[0] != 0) {
      Fail(0, fmt::format("not an NRBF stream: it starts with byte 0x{:02x}, not a SerializedStreamHeader (0x00)",
                          data_[0]));
    }
    pos_ = 1;
    doc_.rootId = I32("the header's root id");
    doc_.headerId = I32("the header's header id");
    doc_.majorVersion = I32("the header's major version");
    doc_.minorVersion = I32("the header's minor version");
    if (doc_.majorVersion != 1 || doc_.minorVersion != 0) {
      // The two versions are the last 8 bytes of the 17-byte header, so this points to byte 9,
      // where the major version starts.
      Fail(pos_ - 8, fmt::format("format version {}.{}, only 1.0 exists", doc_.majorVersion, doc_.minorVersion));
    }
  }

  // Called between top-level records and also in front of a value. The map gets the index the
  // library is about to have, so the entry must be made before the push_back.
  void ReadLibrary(size_t offset) {
    Library lib;
    lib.id = Id("a library id");
    lib.name = String("a library name");
    if (!libraryIds_.emplace(lib.id, static_cast<std::uint32_t>(doc_.libraries.size())).second) {
      Fail(offset, fmt::format("a second library with the id {}", lib.id));
    }
    doc_.libraries.push_back(std::move(lib));
  }

  // Refuses Null and String along with unknown numbers, so whatever it returns can be handed to
  // ReadPrimitive.
  PrimitiveType ReadPrimitiveType(std::string_view what) {
    const size_t at = pos_;
    auto t = static_cast<PrimitiveType>(U8(what));
    if (!IsValuePrimitive(t)) {
      Fail(at, fmt::format("{} is {}, which is no primitive type a value can have", what,
                           Name(t) == "?" ? fmt::format("0x{:02x}", static_cast<unsigned>(t)) : std::string(Name(t))));
    }
    return t;
  }

  // The additional information of one BinaryType (2.3.1.2).
  void ReadAdditionalInfo(TypeInfo& info) {
    // The caller must have set binaryType, which decides what follows. String, Object and the
    // arrays of them have no additional bytes.
    switch (info.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: info.primitive = ReadPrimitiveType("a member's primitive type"); break;
      case BinaryType::SystemClass: info.className = String("a system class name"); break;
      case BinaryType::Class:
        info.className = String("a class name");
        info.libraryId = I32("a class's library id");
        break;
      default: break;
    }
  }

  BinaryType ReadBinaryType(std::string_view what) {
    const size_t at = pos_;
    auto t = static_cast<BinaryType>(U8(what));
    if (!IsKnown(t)) Fail(at, fmt::format("{} is 0x{:02x}, which is no binary type", what, static_cast<unsigned>(t)));
    return t;
  }

  // Reads a class record up to its member values, stores the layout and returns its index; the
  // object's id goes back through the parameter. The layout is registered before any value is
  // read, so an object nested in this one can already reuse it through ClassWithId, as the next
  // node of a linked list would.
  std::uint32_t ReadClassDescription(RecordType type, std::int32_t& id, size_t offset) {
    ClassLayout layout;
    id = Id("an object id");
    layout.definingObjectId = id;
    layout.name = String("a class name");
    const std::int32_t members = Count("the member count", 1);
    layout.memberNames.reserve(static_cast<size_t>(members));
    for (std::int32_t i = 0; i < members; ++i) layout.memberNames.push_back(String("a member name"));
    const bool typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
    if (typed) {
      Need(static_cast<size_t>(members), "the member types");
      layout.memberTypes.resize(static_cast<size_t>(members));
      // The kinds of all members come first and their additional information after that, hence two
      // passes. For an Int32 and a String member the bytes are 0, 1, 8: both kinds, then the
      // Int32's primitive type.
      for (auto& t : layout.memberTypes) t.binaryType = ReadBinaryType("a member's binary type");
      for (auto& t : layout.memberTypes) ReadAdditionalInfo(t);
    }
    const bool system = type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
    // System class records have no library id; reading one would eat the first bytes of the member
    // values.
    if (!system) {
      const size_t at = pos_;
      layout.libraryId = I32("a class's library id");
      if (!libraryIds_.count(layout.libraryId)) {
        Fail(at, fmt::format("class {} refers to library id {}, which no earlier BinaryLibrary record declares",
                             Quote(layout.name), layout.libraryId));
      }
    }
    const auto index = static_cast<std::uint32_t>(doc_.layouts.size());
    if (!layoutOfObject_.emplace(id, index).second) {
      Fail(offset, fmt::format("a second class record with the id {}", id));
    }
    doc_.layouts.push_back(std::move(layout));
    return index;
  }

  // Returns an index, not a reference, because nested objects may grow doc_.objects and move its
  // elements. Callers add the object before reading its contents, so an outer object stands before
  // those nested in it.
  std::uint32_t AddObject(Object::Kind kind, RecordType type, std::int32_t id, size_t offset) {
    Object object;
    object.kind = kind;
    object.record = type;
    object.id = id;
    object.offset = offset;
    doc_.objects.push_back(object);
    return static_cast<std::uint32_t>(doc_.objects.size() - 1);
  }

  // Reads the object record of `type` (its type byte already read) and returns its id.
  std::int32_t ReadObject(RecordType type, size_t offset, int depth) {
    // Bounds the recursion and with it the call stack. Top-level objects have depth 0, so with the
    // default limit depths 0 to 64 pass and 65 fails.
    if (depth > options_.maxDepth) Fail(offset, fmt::format("objects nested in place deeper than {}", options_.maxDepth));
    switch (type) {
      case RecordType::ClassWithId: {
        std::int32_t id = Id("an object id");
        const size_t at = pos_;
        std::int32_t metadataId = I32("a ClassWithId's metadata id");
        // Only full class records enter this map, so the metadata id must belong to an object with
        // a description of its own, not to another ClassWithId.
        auto it = layoutOfObject_.find(metadataId);
        if (it == layoutOfObject_.end()) {
          Fail(at, fmt::format("ClassWithId {} refers to the class of object {}, which no earlier class record describes",
                               id, metadataId));
        }
        ReadClassValues(type, id, it->second, offset, depth);
        return id;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        std::int32_t id;
        std::uint32_t layout = ReadClassDescription(type, id, offset);
        ReadClassValues(type, id, layout, offset, depth);
        return id;
      }
      case RecordType::BinaryObjectString: {
        std::int32_t id = Id("a string's object id");
        std::uint32_t index = AddObject(Object::Kind::String, type, id, offset);
        doc_.objects[index].index = static_cast<std::uint32_t>(doc_.texts.size());
        doc_.texts.push_back(String("a string"));
        return id;
      }
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        std::int32_t id = Id("an array's object id");
        ArrayShape shape;
        // No floor of bytes per element here: a million nulls can be one run of five bytes.
        // ReadArrayElements checks the length once the element type is known.
        shape.length = Count("an array's length", 0);
        shape.lengths = {static_cast<std::int32_t>(shape.length)};
        shape.lowerBounds = {0};
        if (type == RecordType::ArraySinglePrimitive) {
          shape.element.binaryType = BinaryType::Primitive;
          shape.element.primitive = ReadPrimitiveType("an array's element type");
        } else {
          shape.element.binaryType = type == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
        }
        ReadArrayElements(type, id, std::move(shape), offset, depth);
        return id;
      }
      case RecordType::BinaryArray: {
        std::int32_t id = Id("an array's object id");
        ArrayShape shape;
        const size_t at = pos_;
        auto arrayType = static_cast<BinaryArrayType>(U8("an array's kind"));
        if (static_cast<std::uint8_t>(arrayType) > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
          Fail(at, fmt::format("BinaryArray kind 0x{:02x} is no array kind", static_cast<unsigned>(arrayType)));
        }
        shape.arrayType = arrayType;
        const size_t rankAt = pos_;
        const std::int32_t rank = Count("an array's rank", 4);
        if (rank < 1 || rank > 32) Fail(rankAt, fmt::format("an array's rank is {}, not 1 to 32", rank));
        std::int64_t total = 1;
        for (std::int32_t d = 0; d < rank; ++d) {
          std::int32_t n = Count("an array's length", 0);
          shape.lengths.push_back(n);
          // Before this step total and n are both at most 2^31 - 1, so the product stays below
          // 2^62 and fits. Lengths 3 and 4 give 12 elements; a length of 0 makes the array empty.
          total *= n;
          if (total > INT32_MAX) Fail(rankAt, "an array's lengths multiply to more than 2^31 - 1 elements");
        }
        shape.length = total;
        const bool offsets = arrayType == BinaryArrayType::SingleOffset || arrayType == BinaryArrayType::JaggedOffset ||
                             arrayType == BinaryArrayType::RectangularOffset;
        // Only the offset kinds store lower bounds. The others get a 0 for each dimension, so
        // lowerBounds is as long as lengths either way.
        for (std::int32_t d = 0; d < rank; ++d) shape.lowerBounds.push_back(offsets ? I32("an array's lower bound") : 0);
        shape.element.binaryType = ReadBinaryType("an array's element type");
        ReadAdditionalInfo(shape.element);
        ReadArrayElements(type, id, std::move(shape), offset, depth);
        return id;
      }
      default: Fail(offset, fmt::format("{} where an object record was expected", Describe(type)));
    }
  }

  void ReadClassValues(RecordType type, std::int32_t id, std::uint32_t layoutIndex, size_t offset, int depth) {
    const std::uint32_t objectIndex = AddObject(Object::Kind::Class, type, id, offset);
    const size_t count = doc_.layouts[layoutIndex].memberNames.size();
    // Each member value takes at least one byte (null runs are refused among members).
    if (count > Remaining()) {
      Fail(pos_, fmt::format("truncated: {} members need at least {} bytes, {} remain", count, count, Remaining()));
    }
    const auto first = static_cast<std::uint32_t>(doc_.values.size());
    // The slots are set aside in one block before the first value is read. The members thus stay
    // next to each other although nested objects append values of their own behind them.
    doc_.values.resize(first + count);
    {
      Object& object = doc_.objects[objectIndex];
      object.index = layoutIndex;
      object.first = first;
      object.count = static_cast<std::uint32_t>(count);
    }
    for (size_t i = 0; i < count; ++i) {
      // The layout vector may grow while nested objects are read: index it afresh each time.
      const ClassLayout& layout = doc_.layouts[layoutIndex];
      Value v;
      // Only a member with a declared primitive type is written bare. Other members, and all those
      // of a layout without types, start with a record type byte.
      if (!layout.memberTypes.empty() && layout.memberTypes[i].binaryType == BinaryType::Primitive) {
        v = ReadPrimitive(layout.memberTypes[i].primitive);
      } else {
        v = ReadValueRecord(depth, /*inArray=*/false);
      }
      doc_.values[first + i] = v;
    }
  }

  void ReadArrayElements(RecordType type, std::int32_t id, ArrayShape shape, size_t offset, int depth) {
    const std::uint32_t objectIndex = AddObject(Object::Kind::Array, type, id, offset);
    const auto length = static_cast<size_t>(shape.length);
    // Copied because shape is moved away below, and a reference into doc_.shapes could dangle once
    // a nested array grows it.
    const TypeInfo element = shape.element;
    doc_.objects[objectIndex].index = static_cast<std::uint32_t>(doc_.shapes.size());
    doc_.shapes.push_back(std::move(shape));
    if (element.binaryType == BinaryType::Primitive) {
      const int size = FixedSize(element.primitive);
      const size_t minBytes = size > 0 ? static_cast<size_t>(size) : 1;
      // With 3999 bytes left, 1000 Int32 values are refused, as 3999 / 4 is 999. Char and Decimal
      // have no fixed size and count as one byte, the least they can take.
      if (length > Remaining() / minBytes) {
        Fail(pos_, fmt::format("truncated: an array of {} {} needs at least {} bytes, {} remain", length,
                               Name(element.primitive), length * minBytes, Remaining()));
      }
      const auto first = static_cast<std::uint32_t>(doc_.values.size());
      doc_.values.reserve(first + length);
      for (size_t i = 0; i < length; ++i) doc_.values.push_back(ReadPrimitive(element.primitive));
      doc_.objects[objectIndex].first = first;
      doc_.objects[objectIndex].count = static_cast<std::uint32_t>(length);
      return;
    }
    // Elements are records; nested objects add values of their own while the elements are read,
    // so they are gathered apart and appended at the end. A null run is one value.
    std::vector<Value> elements;
    // Each value record takes at least one byte, so the bytes left limit the number of entries
    // however large the length is.
    elements.reserve(std::min(length, Remaining()));
    size_t covered = 0;
    while (covered < length) {
      const size_t at = pos_;
      Value v = ReadValueRecord(depth, /*inArray=*/true);
      // Elements and values are counted apart. Ten elements written as a reference, a run of 8
      // nulls and a reference bring covered to 10 but store a count of 3, so the object's count
      // can be below its shape's length.
      const size_t n = v.kind == Value::Kind::NullRun ? static_cast<size_t>(v.bits) : 1;
      if (n > length - covered) {
        Fail(at, fmt::format("a run of {} nulls overruns the array: {} of its {} elements remain", n,
                             length - covered, length));
      }
      covered += n;
      elements.push_back(v);
    }
    const auto first = static_cast<std::uint32_t>(doc_.values.size());
    doc_.values.insert(doc_.values.end(), elements.begin(), elements.end());
    doc_.objects[objectIndex].first = first;
    doc_.objects[objectIndex].count = static_cast<std::uint32_t>(elements.size());
  }

  // A value written as a record: null, a null run (arrays only), a reference, a typed primitive
  // or an object written in place.
  Value ReadValueRecord(int depth, bool inArray) {
    for (;;) {
      const size_t offset = pos_;
      const auto type = static_cast<RecordType>(U8("a value record"));
      Value v;
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(offset); continue;
        case RecordType::ObjectNull: return v;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!inArray) Fail(offset, fmt::format("{} among a class's members; null runs belong in arrays", Describe(type)));
          std::int64_t n = type == RecordType::ObjectNullMultiple256 ? U8("a null run's count") : I32("a null run's count");
          // A run of 0 would let the loop in ReadArrayElements go on without progress, and a
          // negative one would turn into a huge unsigned count.
          if (n < 1) Fail(offset, fmt::format("a run of {} nulls", n));
          v.kind = Value::Kind::NullRun;
          v.bits = static_cast<std::uint64_t>(n);
          return v;
        }
        case RecordType::MemberReference:
          v.kind = Value::Kind::Reference;
          v.id = Id("a reference's id");
          return v;
        case RecordType::MemberPrimitiveTyped: return ReadPrimitive(ReadPrimitiveType("a typed primitive's type"));
        default:
          if (!IsObjectRecord(type)) Fail(offset, fmt::format("{} where a value was expected", Describe(type)));
          v.kind = Value::Kind::Reference;
          // An object in place becomes a reference to its id, so the Document shows it like one
          // written elsewhere. Depth grows only here.
          v.id = ReadObject(type, offset, depth + 1);
          return v;
      }
    }
  }

  // Every value is put into 64 bits. Signed integers are sign-extended, so an Int16 of -2 becomes
  // 0xFFFFFFFFFFFFFFFE, while Single and Double keep their raw bit pattern. Code that uses bits
  // must therefore go by the type.
  Value ReadPrimitive(PrimitiveType type) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = type;
    // Names by type without a switch: this runs for every primitive of the stream.
    static const auto kNames = [] {
      std::array<std::string_view, 32> names{};
      for (int t = 0; t < 32; ++t) names[static_cast<size_t>(t)] = Name(static_cast<PrimitiveType>(t));
      return names;
    }();
    // The mask keeps the index within the 32 names; the enumeration ends at 18, so no two types
    // share an entry.
    const std::string_view what = kNames[static_cast<std::uint8_t>(type) & 31];
    switch (type) {
      case PrimitiveType::Boolean: v.bits = U8(what) != 0; break;
      case PrimitiveType::Byte: v.bits = U8(what); break;
      case PrimitiveType::SByte: v.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(Fixed<std::int8_t>(what))); break;
      case PrimitiveType::Int16: v.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(Fixed<std::int16_t>(what))); break;
      case PrimitiveType::UInt16: v.bits = Fixed<std::uint16_t>(what); break;
      case PrimitiveType::Int32: v.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(Fixed<std::int32_t>(what))); break;
      case PrimitiveType::UInt32:
      case PrimitiveType::Single: v.bits = Fixed<std::uint32_t>(what); break;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: v.bits = Fixed<std::uint64_t>(what); break;
      case PrimitiveType::Char: {
        // One character in UTF-8.
        const size_t at = pos_;
        std::uint8_t lead = U8(what);
        // The lead byte gives the length. A continuation byte (0x80 to 0xBF) cannot start a
        // character; it gets 2 here and is left to the UTF-8 check.
        const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        pos_ = at;
        Need(n, what);
        std::string_view s(reinterpret_cast<const char*>(data_ + at), n);
        if (!json::IsValidUtf8(s)) Fail(at, "a Char is not one character in UTF-8");
        // The mask drops the length bits of the lead byte; for two bytes it is 0x7F >> 2 = 0x1F.
        // So 0xC3 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (data_[at + k] & 0x3F);
        pos_ = at + n;
        v.bits = cp;
        break;
      }
      case PrimitiveType::Decimal:
        // A Decimal is written as text, so bits holds its index in doc_.texts, taken before the
        // push.
        v.bits = doc_.texts.size();
        doc_.texts.push_back(String("a Decimal"));
        break;
      case PrimitiveType::Null:
      case PrimitiveType::String: Fail(pos_, fmt::format("primitive type {} cannot hold a value", what));
    }
    return v;
  }

  // Strings are skipped because their contents are in doc_.texts, not among the values. The error
  // gives the offset of the object that holds the reference, not of the reference itself.
  void CheckReferences() {
    for (const Object& object : doc_.objects) {
      if (object.kind == Object::Kind::String) continue;
      for (const Value& v : doc_.Values(object)) {
        if (v.kind == Value::Kind::Reference && !doc_.Find(v.id)) {
          Fail(object.offset, fmt::format("object {} refers to id {}, which no object of the stream has", object.id, v.id));
        }
      }
    }
  }

  const std::uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  const ReadOptions& options_;
  Document& doc_;
  std::unordered_map<std::int32_t, std::uint32_t> libraryIds_;
  // Maps the object id of a full class record to its index in doc_.layouts.
  std::unordered_map<std::int32_t, std::uint32_t> layoutOfObject_;
};

}  // namespace

// The document is replaced on failure so that a caller cannot take a half-read graph for a whole
// one. The error text starts with the byte offset and so is never empty, which is what makes ok()
// false.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
  ReadResult result;
  try {
    Reader(bytes, options, result.document).Run();
  } catch (const Failure& failure) {
    result.document = Document();
    result.errorOffset = failure.offset;
    result.error = fmt::format("byte {}: {}", failure.offset, failure.message);
  }
  return result;
}

}  // namespace sr::nrbf
