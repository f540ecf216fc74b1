/*
 * Turns YAML text into one flat vector of nodes that refer to each other by index, and gives read
 * access to it through small handles. The parse loop keeps a stack of open collections; a scalar,
 * an alias or a collection that has just ended is checked against the size limits and then
 * attached to the top of the stack, or becomes the root. Handles share ownership of the finished
 * document, so a node stays valid after the one it came from is gone. Lookups that miss give an
 * undefined node and conversions that fail return false, so callers can chain lookups and test
 * once.
 */
#include "platform/engine/data_node.h"

#include <yaml.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace sr {

// Builds a document from libyaml's events.
class DataBuilder {
 public:
  static DataNode Parse(std::string_view text, DataNode::ParseError* error);
};

namespace {

bool IsNullText(const std::string& text) {
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

// Parses into 64 bits first so that one body serves both int and uint32_t: 4294967295 passes for
// uint32_t and fails for int, and -1 the other way round. from_chars takes neither a plus sign nor
// a 0x prefix, so both are stripped here: -0x10 gives -16, while 010 is decimal 10.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  int base = 10;
  bool negative = false;
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  std::int64_t value = 0;
  auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (status != std::errc() || end != digits.data() + digits.size()) return false;
  if (negative) value = -value;
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  out = static_cast<T>(value);
  return true;
}

template <class T>
bool ParseFloat(std::string_view text, T& out) {
  if (text == ".inf" || text == ".Inf" || text == "+.inf") {
    out = std::numeric_limits<T>::infinity();
    return true;
  }
  if (text == "-.inf" || text == "-.Inf") {
    out = -std::numeric_limits<T>::infinity();
    return true;
  }
  if (text == ".nan" || text == ".NaN") {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  T value{};
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used, so 1.5m fails, and so does a number out of range for T: 1e50 is
  // refused as a float but accepted as a double.
  if (status != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

DataNode DataBuilder::Parse(std::string_view text, DataNode::ParseError* error) {
  using Data = DataNode::Data;
  auto document = std::make_shared<DataNode::Document>();
  auto& nodes = document->nodes;
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());

  std::vector<std::uint32_t> open;  // collections being filled
  std::map<std::string, std::uint32_t, std::less<>> anchors;
  std::int64_t root = -1;
  bool failed = false;
  bool finished = false;
  int documents = 0;

  // The place being read, as a field path: each open map's key being read, each list's index.
  auto place = [&](std::string_view last) {
    std::string path;
    // An odd child count means a key was read and its value is pending, so that key joins the
    // path; a list adds the index its next element will get. With objects read as a key, an empty
    // list open under it and a map in that list waiting for the value of name, this gives
    // objects[0].name.
    for (std::uint32_t index : open) {
      const Data& data = nodes[index];
      if (data.kind == DataNode::Kind::Sequence) {
        path += fmt::format("[{}]", data.children.size());
      } else if (data.children.size() % 2 == 1) {
        if (!path.empty()) path += '.';
        path += nodes[data.children.back()].scalar;
      }
    }
    if (!last.empty()) {
      if (!path.empty()) path += '.';
      path += last;
    }
    return path;
  };
  auto fail = [&](std::string message, const yaml_mark_t& mark) {
    failed = true;
    if (error) {
      error->message = std::move(message);
      error->mark = {static_cast<int>(mark.line), static_cast<int>(mark.column)};
      error->field = place({});
    }
  };
  // Gives back an index because the next push_back may move the nodes, which would leave a
  // reference dangling.
  auto add = [&](DataNode::Kind kind, const yaml_mark_t& mark) -> std::uint32_t {
    Data data;
    data.kind = kind;
    data.mark = {static_cast<int>(mark.line), static_cast<int>(mark.column)};
    nodes.push_back(std::move(data));
    return static_cast<std::uint32_t>(nodes.size() - 1);
  };
  // Adds a finished node (or an alias of one) to the collection being filled.
  auto attach = [&](std::uint32_t index) {
    if (open.empty()) {
      if (root < 0) root = index;
    } else {
      nodes[open.back()].children.push_back(index);
    }
  };
  // Checks the limits as a finished node (or an alias of one) lands at the current depth.
  auto within = [&](std::uint32_t index, const yaml_mark_t& mark) {
    const Data& data = nodes[index];
    // A scalar has height 1 and so counts as a level of its own: with 639 collections open it
    // still fits, with 640 it does not.
    if (open.size() + data.height > static_cast<std::size_t>(DataNode::kMaxDepth)) {
      fail(fmt::format("nested deeper than {} levels", DataNode::kMaxDepth), mark);
    } else if (data.expandedNodes > DataNode::kMaxExpandedNodes) {
      fail(fmt::format("expands to more than {} nodes (aliases counted in full)", DataNode::kMaxExpandedNodes), mark);
    } else if (data.expandedBytes > DataNode::kMaxExpandedBytes) {
      fail(fmt::format("expands to more than {} MiB of text (aliases counted in full)",
                       DataNode::kMaxExpandedBytes >> 20),
           mark);
    }
    return !failed;
  };
  auto remember = [&](const yaml_char_t* anchor, std::uint32_t index) {
    if (anchor) anchors[reinterpret_cast<const char*>(anchor)] = index;
  };
  auto close = [&](const yaml_mark_t& mark) {
    const std::uint32_t index = open.back();
    // Popped before the check, so that open counts just the collections around this one and an
    // error's field path ends at its place in the parent.
    open.pop_back();
    Data& data = nodes[index];
    std::uint32_t height = 0;
    for (std::uint32_t child : data.children) {
      const Data& c = nodes[child];
      height = std::max(height, c.height);
      // Totals of a shared node are added once per alias: a list of 10 scalars counts 11 nodes,
      // and a list of 10 aliases to it counts 1 + 10 * 11 = 111. This catches aliases that
      // multiply without walking the expanded tree.
      data.expandedNodes += c.expandedNodes;
      data.expandedBytes += c.expandedBytes;
    }
    data.height = height + 1;
    data.complete = true;
    if (within(index, mark)) attach(index);
  };

  while (!finished && !failed) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      std::string message = parser.problem ? parser.problem : "unreadable";
      if (parser.context) message = std::string(parser.context) + ": " + message;
      fail("malformed YAML: " + message, parser.problem_mark);
      if (error) error->field.clear();  // libyaml's place is the text's, not a field's
      break;
    }
    switch (event.type) {
      case YAML_STREAM_END_EVENT: finished = true; break;
      case YAML_DOCUMENT_START_EVENT: ++documents; break;
      case YAML_SCALAR_EVENT: {
        std::string value(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        const bool plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        // Only plain text can be null: an empty or null value in quotes stays a scalar.
        const auto kind = plain && IsNullText(value) ? DataNode::Kind::Null : DataNode::Kind::Scalar;
        const std::uint32_t index = add(kind, event.start_mark);
        Data& data = nodes[index];
        // Measured before the text is moved out below; the spelling of a null counts as well.
        data.expandedBytes = value.size();
        data.complete = true;
        if (kind == DataNode::Kind::Scalar) data.scalar = std::move(value);
        remember(event.data.scalar.anchor, index);
        if (within(index, event.start_mark)) attach(index);
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        if (open.size() + 1 > static_cast<std::size_t>(DataNode::kMaxDepth)) {
          fail(fmt::format("nested deeper than {} levels", DataNode::kMaxDepth), event.start_mark);
          break;
        }
        const bool map = event.type == YAML_MAPPING_START_EVENT;
        const std::uint32_t index = add(map ? DataNode::Kind::Map : DataNode::Kind::Sequence, event.start_mark);
        // The anchor is stored while the collection is still open, so an alias to it from inside
        // is found, seen as incomplete and refused as a cycle. An anchor name used again points to
        // the later node from then on.
        remember(map ? event.data.mapping_start.anchor : event.data.sequence_start.anchor, index);
        open.push_back(index);
        break;
      }
      case YAML_SEQUENCE_END_EVENT: close(event.start_mark); break;
      case YAML_MAPPING_END_EVENT: {
        // A key given twice would let one entry silently overrule another: refuse it.
        const auto& children = nodes[open.back()].children;
        std::set<std::string_view> keys;
        for (std::size_t i = 0; i + 1 < children.size() && !failed; i += 2) {
          const auto& key = nodes[children[i]];
          // Only scalar keys are compared, by their text; null keys and collections used as keys
          // are passed over. The views in the set stay valid because no node is added during this
          // loop.
          if (key.kind != DataNode::Kind::Scalar || keys.insert(key.scalar).second) continue;
          failed = true;
          if (error) {
            error->message = "malformed YAML: duplicate key '" + key.scalar + "'";
            error->mark = key.mark;
            // The pairs of this map are complete here, so place would leave its key out; passing
            // the key as the last part adds it.
            error->field = place(key.scalar);
          }
        }
        if (!failed) close(event.start_mark);
        break;
      }
      case YAML_ALIAS_EVENT: {
        const std::string_view name(reinterpret_cast<const char*>(event.data.alias.anchor));
        auto it = anchors.find(name);
        if (it == anchors.end()) {
          fail(fmt::format("unknown alias '*{}'", name), event.start_mark);
        } else if (!nodes[it->second].complete) {
          // The tree shares an aliased node; one inside itself would make it endless.
          fail(fmt::format("alias '*{}' is inside the node it names (a cycle)", name), event.start_mark);
        } else if (within(it->second, event.start_mark)) {
          attach(it->second);
          // The collection holding it grows by the whole aliased tree.
        }
        break;
      }
      default: break;
    }
    yaml_event_delete(&event);
    // Only the first document counts.
    if (documents > 1) finished = true;
  }
  yaml_parser_delete(&parser);
  if (failed) return {};
  if (root < 0) {
    // An empty text is a null document.
    Data data;
    data.kind = DataNode::Kind::Null;
    data.mark = {0, 0};
    data.complete = true;
    nodes.push_back(std::move(data));
    root = static_cast<std::int64_t>(nodes.size() - 1);
  }
  return DataNode(std::move(document), static_cast<std::uint32_t>(root));
}

DataNode DataNode::Parse(std::string_view text, ParseError* error) { return DataBuilder::Parse(text, error); }

const std::string& DataNode::Scalar() const {
  // A shared empty text, so that a reference can be returned when there is no scalar.
  static const std::string empty;
  const Data* d = data();
  return d && d->kind == Kind::Scalar ? d->scalar : empty;
}

std::size_t DataNode::size() const {
  const Data* d = data();
  if (!d) return 0;
  if (d->kind == Kind::Sequence) return d->children.size();
  if (d->kind == Kind::Map) return d->children.size() / 2;
  return 0;
}

DataNode DataNode::operator[](std::size_t index) const {
  const Data* d = data();
  // A negative int, cast to size_t by the int overload, becomes a huge index and gives an
  // undefined node here.
  if (!d || d->kind != Kind::Sequence || index >= d->children.size()) return {};
  return DataNode(document_, d->children[index]);
}

DataNode DataNode::operator[](std::string_view key) const {
  const Data* d = data();
  if (!d || d->kind != Kind::Map) return {};
  // A linear scan in document order, comparing text; a null key such as ~ is not a scalar and
  // never matches.
  for (std::size_t i = 0; i + 1 < d->children.size(); i += 2) {
    const Data& k = document_->nodes[d->children[i]];
    if (k.kind == Kind::Scalar && k.scalar == key) return DataNode(document_, d->children[i + 1]);
  }
  return {};
}

DataEntry DataNode::Iterator::operator*() const {
  DataEntry entry;
  // The entry's own node is set only for a list; for a map it stays undefined, and first and
  // second carry the pair. The iterator keeps a pointer to the node it came from, so that node
  // must outlive it.
  const Data* d = owner_->data();
  if (d->kind == Kind::Map) {
    entry.first = DataNode(owner_->document_, d->children[index_ * 2]);
    entry.second = DataNode(owner_->document_, d->children[index_ * 2 + 1]);
  } else {
    static_cast<DataNode&>(entry) = DataNode(owner_->document_, d->children[index_]);
  }
  return entry;
}

bool DataNode::As(bool& out) const {
  if (!IsScalar()) return false;
  const std::string& s = Scalar();
  // Only these exact spellings count, so YES or 1 is not a bool. Quoted text converts too, as the
  // node does not record its quotes.
  if (s == "true" || s == "True" || s == "TRUE" || s == "yes" || s == "Yes" || s == "on" || s == "On") {
    out = true;
    return true;
  }
  if (s == "false" || s == "False" || s == "FALSE" || s == "no" || s == "No" || s == "off" || s == "Off") {
    out = false;
    return true;
  }
  return false;
}

bool DataNode::As(int& out) const { return IsScalar() && ParseInteger(Scalar(), out); }
bool DataNode::As(std::uint32_t& out) const { return IsScalar() && ParseInteger(Scalar(), out); }
bool DataNode::As(float& out) const { return IsScalar() && ParseFloat(Scalar(), out); }
bool DataNode::As(double& out) const { return IsScalar() && ParseFloat(Scalar(), out); }
bool DataNode::As(std::string& out) const {
  if (!IsScalar()) return false;
  out = Scalar();
  return true;
}

}  // namespace sr
