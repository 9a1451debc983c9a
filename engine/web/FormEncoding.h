// URL-encoded form bodies (application/x-www-form-urlencoded), as browsers write them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One name or value: letters, digits and "*-._" stay, a space becomes "+", every other byte "%XX".
std::string EncodeFormComponent(std::string_view text);
// "name=value" pairs joined by "&", in the order given.
std::string EncodeForm(const FormFields& fields);

}  // namespace engine
