// Standard base64 (A-Z, a-z, 0-9, "+", "/", "=" padding) as release signatures and key texts use
// it. Our own decoder: blanks around the text are allowed and the unused bits of a padded group
// are not checked ("QR==" is one byte), which the libraries' strict decoders refuse.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wob::updates::live {

using Bytes = std::vector<uint8_t>;

// Fails on a length that is not a multiple of 4 after trimming, on a character outside the
// alphabet (blanks inside included), on "=" anywhere but the end of the last group, and on more
// than two "=".
Result<Bytes> base64_decode(std::string_view text);

}  // namespace wob::updates::live
