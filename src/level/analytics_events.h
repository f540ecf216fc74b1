#pragma once
// Named analytics events of the level flow. Every event is a bare name; nothing is awaited.
// Until an analytics service is attached, each event is written to the log as
// "Analytics event: NAME", which is also how tests and the bot see them.

#include <string_view>

namespace sr::analytics {

void LogEvent(std::string_view name);

}  // namespace sr::analytics
