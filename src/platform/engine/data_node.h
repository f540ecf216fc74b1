#pragma once
// Designer data as a read-only tree: maps, lists, scalars and nulls, each with the line and
// column it came from. Parsed with libyaml (several times faster than a DOM parser on large
// scenes); copies are cheap handles into one shared document.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

struct DataEntry;

class DataNode {
 public:
  enum class Kind : std::uint8_t { Undefined, Null, Scalar, Sequence, Map };
  struct Mark {
    int line = -1;    ///< 0-based; -1 when unknown.
    int column = -1;  ///< 0-based.
  };
  struct ParseError {
    std::string message;
    Mark mark;
    std::string field;  ///< Where in the document, "objects[0].children[2]"; empty when unknown.
  };

  DataNode() = default;

  // Limits on what a document may hold, checked while it is parsed so that nothing reading it
  // later can recurse too deep or expand aliases without end.
  static constexpr int kMaxDepth = 640;                          ///< Nested lists and maps.
  static constexpr std::uint64_t kMaxExpandedNodes = 2'000'000;  ///< Nodes, each alias counted in full.
  static constexpr std::uint64_t kMaxExpandedBytes = 64u << 20;  ///< Scalar text, each alias counted in full.

  // The first document of `text`; on malformed text (or text beyond the limits above) an
  // undefined node and the error.
  static DataNode Parse(std::string_view text, ParseError* error);

  Kind kind() const { return data() ? data()->kind : Kind::Undefined; }
  bool IsDefined() const { return kind() != Kind::Undefined; }
  explicit operator bool() const { return IsDefined(); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsScalar() const { return kind() == Kind::Scalar; }
  bool IsSequence() const { return kind() == Kind::Sequence; }
  bool IsMap() const { return kind() == Kind::Map; }

  // Levels of lists and maps at and below this node: 1 for a scalar, null or empty collection.
  int height() const { return data() ? static_cast<int>(data()->height) : 0; }

  // The text of a scalar (empty for anything else).
  const std::string& Scalar() const;
  Mark GetMark() const { return data() ? data()->mark : Mark{}; }

  // Elements of a list, or entries of a map.
  std::size_t size() const;
  DataNode operator[](std::size_t index) const;     ///< List element; undefined past the end.
  DataNode operator[](std::string_view key) const;  ///< Map value; undefined when absent.
  DataNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  DataNode operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }

  // Scalar conversions; false (and `out` unchanged) when the text is not of that kind.
  bool As(bool& out) const;
  bool As(int& out) const;
  bool As(std::uint32_t& out) const;
  bool As(float& out) const;
  bool As(double& out) const;
  bool As(std::string& out) const;

  // Iteration: a list yields its elements; a map yields entries whose `first` is the key and
  // `second` the value.
  class Iterator {
   public:
    Iterator(const DataNode* owner, std::size_t index) : owner_(owner), index_(index) {}
    struct DataEntry operator*() const;
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const DataNode* owner_;
    std::size_t index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  struct Data {
    Kind kind = Kind::Undefined;
    bool complete = false;  ///< Its end has been read (an alias may name it from then on).
    std::uint32_t height = 1;
    Mark mark;
    std::uint64_t expandedNodes = 1;  ///< This node and all below it, aliases expanded.
    std::uint64_t expandedBytes = 0;
    std::string scalar;
    std::vector<std::uint32_t> children;  ///< List elements, or key, value, key, value ...
  };
  struct Document {
    std::vector<Data> nodes;
  };
  friend class DataBuilder;

  DataNode(std::shared_ptr<const Document> document, std::uint32_t index)
      : document_(std::move(document)), index_(index) {}
  const Data* data() const { return document_ ? &document_->nodes[index_] : nullptr; }

  std::shared_ptr<const Document> document_;
  std::uint32_t index_ = 0;
};

// What iterating a node yields: for a list the element itself; for a map, `first` (the key)
// and `second` (the value).
struct DataEntry : DataNode {
  DataNode first;
  DataNode second;
};

}  // namespace sr
