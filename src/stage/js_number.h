// Number forms of the scripts the stage thread sends to the stage page. Locale-independent:
// GTK sets the process locale, and "12,3" must never reach a page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wob::stage {

// Fixed notation with one digit after the point, rounded from the exact value of the double
// (ties to even), "-" for negatives including -0.0; nothing for NaN or infinities.
std::optional<std::string> js_number(double value);
// js_number of every value; nothing as soon as one gives nothing.
std::optional<std::vector<std::string>> js_number_list(std::span<const double> values);
// A JSON number in its shortest round-trip form, or null when not finite.
std::string json_number(double value);

}  // namespace wob::stage
