// Bytes carried inside a page as a data: URL, so that the page fetches nothing.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

// "data:TYPE;base64," and `bytes` in base64.
std::string data_url(std::string_view media_type, std::string_view bytes);

}  // namespace viewer
