// Fuzzing the style sheet reading of the complete book alone: the fuzzer's
// bytes are a style sheet, cut into tokens, its selectors kept to a class,
// its url()s replaced and its leading @imports taken out.  What must hold:
// the tokens cover the sheet byte for byte, in order; a rewrite that
// replaces nothing gives the sheet back unchanged; cutting the @imports
// keeps every other byte (a sheet without @imports comes back unchanged).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/complete/css/css_scope.h"
#include "conversion/complete/css/css_tokens.h"
#include "conversion/complete/css/css_urls.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckTokensCoverTheSheet(std::string_view css) {
  leafwright::CssTokenizer tokens(css);
  leafwright::CssToken token;
  std::size_t at = 0;
  while (tokens.Next(&token)) {
    Check(token.begin == at);
    Check(token.end > token.begin);
    at = token.end;
  }
  Check(at == css.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view css(reinterpret_cast<const char*>(data), size);
  CheckTokensCoverTheSheet(css);

  std::string kept = leafwright::RewriteCssUrls(
      css, [](std::string_view, bool) { return std::optional<std::string>(); });
  Check(kept == css);
  leafwright::RewriteCssUrls(css, [](std::string_view url, bool is_import) {
    return std::optional<std::string>(is_import ? "data:text/css;base64,"
                                                : "x" + std::to_string(url.size()));
  });

  std::vector<leafwright::CssImport> imports;
  std::string rest = leafwright::CutLeadingImports(css, &imports);
  if (imports.empty()) Check(rest == css);
  Check(rest.size() <= css.size());
  for (const leafwright::CssImport& import : imports) {
    int blocks = 0;
    std::string wrapper = leafwright::ImportWrapper(import.conditions, &blocks);
    Check(blocks >= 0 && (blocks == 0) == wrapper.empty());
  }

  leafwright::ScopeCssSelectors(css, "lw-s1");
  return 0;
}
