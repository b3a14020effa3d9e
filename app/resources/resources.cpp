#include "app/resources/resources.h"

// Symbols of resources_embed.S.
extern "C" {
extern const char ostrel_embedded_index_html[], ostrel_embedded_index_html_end[];
extern const char ostrel_embedded_mini_html[], ostrel_embedded_mini_html_end[];
extern const char ostrel_embedded_icon[], ostrel_embedded_icon_end[];
}

namespace ostrel {

std::optional<std::string_view> embeddedFile(std::string_view name) {
  struct Entry {
    std::string_view name;
    const char* begin;
    const char* end;
  };
  const Entry entries[] = {
      {"ui/index.html", ostrel_embedded_index_html, ostrel_embedded_index_html_end},
      {"ui/mini.html", ostrel_embedded_mini_html, ostrel_embedded_mini_html_end},
      {"ui/icon/ostrel.ico", ostrel_embedded_icon, ostrel_embedded_icon_end},
  };
  for (const Entry& e : entries)
    if (e.name == name) return std::string_view(e.begin, size_t(e.end - e.begin));
  return std::nullopt;
}

}  // namespace ostrel
