// A player's display name: 1 to 16 characters, each a letter of any script,
// a digit, a space, '-' or '_'; no control or invisible characters, and no
// space at either end (it would not be seen). Names are unique after case
// folding.
#pragma once

#include <string>

namespace server {

constexpr int kMostNameCharacters = 16;
// The rule as the API states it when a name is refused.
extern const char* const kNameRule;

// True when `name` (UTF-8) keeps the rule; `folded` is its case-folded
// form, the one compared for uniqueness.
bool checkPlayerName(const std::string& name, std::string& folded);

}  // namespace server
