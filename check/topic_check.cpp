#include "check/topic_check.h"

namespace kavrin {

std::vector<Finding> checkTopics(const TopicTree&, const CheckOptions&) { return {}; }

} // namespace kavrin
