/*
 * Parses short YAML texts into DataNode trees and checks what callers rely on: lookups that can
 * miss, source positions, strict scalar conversion, aliases and error reports. A node that was not
 * found or not parsed tests false, while an explicit null or an empty document is a node whose
 * IsNull holds.
 */
#include "platform/engine/data_node.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

TEST(DataNode, ReadsMapsListsScalarsAndNullsWithTheirPlaces) {
  DataNode::ParseError error;
  const DataNode root = DataNode::Parse("a: 1\nlist: [x, 'y', ~]\nempty:\nnested:\n  deep: [1.5, -2]\n", &error);
  ASSERT_TRUE(root.IsMap());
  EXPECT_EQ(root.size(), 4u);
  EXPECT_EQ(root["a"].Scalar(), "1");
  EXPECT_EQ(root["a"].GetMark().line, 0);
  EXPECT_EQ(root["a"].GetMark().column, 3);
  EXPECT_TRUE(root["list"].IsSequence());
  EXPECT_EQ(root["list"][1].Scalar(), "y");
  EXPECT_TRUE(root["list"][2].IsNull());
  // The list has items 0 to 2, so index 3 answers a node that tests false.
  EXPECT_FALSE(root["list"][3]);
  EXPECT_TRUE(root["empty"].IsNull());
  EXPECT_FALSE(root["missing"]);
  EXPECT_EQ(root["nested"]["deep"].GetMark().line, 4);
  std::vector<std::string> keys;
  for (const auto& entry : root) keys.push_back(entry.first.Scalar());
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "list", "empty", "nested"}));
}

TEST(DataNode, ConvertsScalarsOnlyWhenTheWholeTextFits) {
  struct Case {
    const char* text;
    bool isInt, isFloat, isBool;
  };
  // Hex counts as an integer but not as a float. 99999999999 is too large for a 32-bit int, yet a
  // float can hold it approximately.
  const Case cases[] = {{"42", true, true, false},   {"-7", true, true, false},  {"0x1F", true, false, false},
                        {"2.5", false, true, false}, {"1e3", false, true, false}, {"true", false, false, true},
                        {"off", false, false, true}, {"12abc", false, false, false}, {"99999999999", false, true, false}};
  for (const Case& c : cases) {
    const DataNode node = DataNode::Parse(c.text, nullptr);
    int i = 0;
    float f = 0;
    bool b = false;
    EXPECT_EQ(node.As(i), c.isInt) << c.text;
    EXPECT_EQ(node.As(f), c.isFloat) << c.text;
    EXPECT_EQ(node.As(b), c.isBool) << c.text;
  }
}

TEST(DataNode, ResolvesAliasesAndReportsMalformedText) {
  const DataNode root = DataNode::Parse("base: &b {speed: 3}\ncopy: *b\n", nullptr);
  EXPECT_EQ(root["copy"]["speed"].Scalar(), "3");

  DataNode::ParseError error;
  EXPECT_FALSE(DataNode::Parse("a: [1, 2\nb: 3\n", &error));
  EXPECT_FALSE(error.message.empty());
  EXPECT_GE(error.mark.line, 1);
  EXPECT_FALSE(DataNode::Parse("a: *nowhere\n", &error));
  EXPECT_FALSE(DataNode::Parse("a: 1\nb:\n  c: 1\n  c: 2\n", &error));
  EXPECT_EQ(error.message, "malformed YAML: duplicate key 'c'");
  EXPECT_EQ(error.mark.line, 3);
  EXPECT_TRUE(DataNode::Parse("", &error).IsNull());
}

}  // namespace
}  // namespace sr
