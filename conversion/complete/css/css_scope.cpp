/*
 * Rewrites the text of a style sheet so that the selectors of its style rules are tied to the
 * elements that carry a given class and to what is inside them. SheetScoper reads the tokens once,
 * front to back, and holds a rule's prelude until its '{' shows what the rule is. A style rule's
 * prelude is then split at its commas, and a SelectorScoper writes each selector to the shared
 * output; at-rule preludes and declaration blocks are copied. Tokens serve as offsets into the
 * source text, so that text must outlive the run.
 */
#include "conversion/complete/css/css_scope.h"

#include <vector>

#include "conversion/complete/css/css_tokens.h"

namespace leafwright {
namespace {

using Tokens = std::vector<CssToken>;

// A rule's prelude is held token by token until its block opens; one longer
// than this (no real selector list is) is copied as it is, so that a sheet
// of selectors without end costs no more memory than this.
constexpr std::size_t kLongestPrelude = 1 << 16;

bool IsSpaceOrComment(const CssToken& token) {
  return token.kind == CssTokenKind::kWhitespace ||
         token.kind == CssTokenKind::kComment;
}

bool IsDelim(const CssToken& token, char c) {
  return token.kind == CssTokenKind::kDelim && token.value.size() == 1 &&
         token.value[0] == c;
}

// The token that closes the block a token opens, or 0 when it opens none.
CssTokenKind CloserOf(const CssToken& token, bool* opens) {
  *opens = true;
  switch (token.kind) {
    case CssTokenKind::kOpenParen:
    case CssTokenKind::kFunction:
      return CssTokenKind::kCloseParen;
    case CssTokenKind::kOpenSquare:
      return CssTokenKind::kCloseSquare;
    case CssTokenKind::kOpenCurly:
      return CssTokenKind::kCloseCurly;
    // The kDelim returned here is only a filler: callers must look at *opens before they use the
    // result.
    default:
      *opens = false;
      return CssTokenKind::kDelim;
  }
}

// At-rules whose block holds style rules of their own.
bool HoldsRules(std::string_view at_keyword) {
  // A block whose at-keyword is not listed is copied as written. That keeps the "from" and "to" of
  // @keyframes from being scoped as if they were element names.
  for (std::string_view name : {"media", "supports", "layer", "container",
                                "document", "-moz-document", "scope",
                                "starting-style"}) {
    if (SameCssName(at_keyword, name)) return true;
  }
  return false;
}

// One selector of a list: its compounds and what they are.
class SelectorScoper {
 public:
  SelectorScoper(std::string_view css, const Tokens& tokens, std::size_t first,
                 std::size_t last, const std::string& section,
                 const std::string& inside)
      : css_(css), tokens_(tokens), first_(first), last_(last),
        section_(section), inside_(inside) {}

  // Call this once per object: compounds_ is filled here and never emptied. The spaces and
  // comments around the selector are written outside the scoped part, so that in "p {" the
  // condition lands right after "p" and not after the space, where it would read as a descendant.
  void AppendTo(std::string* out) {
    std::size_t begin = first_;
    std::size_t end = last_;
    while (begin < end && IsSpaceOrComment(tokens_[begin])) ++begin;
    while (end > begin && IsSpaceOrComment(tokens_[end - 1])) --end;
    if (first_ < last_) AppendBytes(first_, begin, out);
    if (begin < end) {
      FindCompounds(begin, end);
      AppendScoped(out);
    }
    AppendBytes(end, last_, out);
  }

 private:
  struct Compound {
    std::size_t begin;  // tokens [begin, end)
    std::size_t end;
  };

  // Copies tokens [from, to) as one slice of the source, from the start of the first to the end of
  // the last. An empty range writes nothing, which also keeps tokens_[to - 1] within bounds.
  void AppendBytes(std::size_t from, std::size_t to, std::string* out) const {
    if (from >= to) return;
    out->append(css_.substr(tokens_[from].begin,
                            tokens_[to - 1].end - tokens_[from].begin));
  }

  bool IsCombinator(const CssToken& token) const {
    return IsSpaceOrComment(token) || IsDelim(token, '>') ||
           IsDelim(token, '+') || IsDelim(token, '~');
  }

  // Splits at combinators outside brackets. "ul > li.a" gives the compounds "ul" and "li.a"; the
  // space, '>' and space between them make no empty compounds, because start has already moved up
  // to each of them. ":is(a > b)" stays one compound, as its '>' is at depth 1.
  void FindCompounds(std::size_t begin, std::size_t end) {
    int depth = 0;
    std::size_t start = begin;
    for (std::size_t i = begin; i < end; ++i) {
      const CssToken& token = tokens_[i];
      bool opens = false;
      CloserOf(token, &opens);
      if (opens) {
        ++depth;
      } else if (token.kind == CssTokenKind::kCloseParen ||
                 token.kind == CssTokenKind::kCloseSquare ||
                 token.kind == CssTokenKind::kCloseCurly) {
        if (depth > 0) --depth;
      } else if (depth == 0 && IsCombinator(token)) {
        if (start < i) compounds_.push_back({start, i});
        start = i + 1;
      }
    }
    if (start < end) compounds_.push_back({start, end});
  }

  bool StartsWithType(const Compound& compound, std::string_view type) const {
    const CssToken& token = tokens_[compound.begin];
    return token.kind == CssTokenKind::kIdent && SameCssName(token.value, type);
  }

  // Where ":root" stands in the compound (its ':'), or npos.
  std::size_t RootPseudoClass(const Compound& compound) const {
    for (std::size_t i = compound.begin; i + 1 < compound.end; ++i) {
      // A colon just before this one would make it "::root", a pseudo-element, which is not taken
      // for the root.
      if (tokens_[i].kind == CssTokenKind::kColon &&
          (i == compound.begin || tokens_[i - 1].kind != CssTokenKind::kColon) &&
          tokens_[i + 1].kind == CssTokenKind::kIdent &&
          SameCssName(tokens_[i + 1].value, "root")) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  bool StandsForRoot(const Compound& compound) const {
    return StartsWithType(compound, "html") ||
           RootPseudoClass(compound) != std::string_view::npos;
  }

  // The compound with html, body or :root as the section; true when it was
  // one of them.
  bool AppendCompound(const Compound& compound, std::string* out) const {
    // The type name is one token and the rest of the compound is kept: "body.dark" becomes
    // ":where(.lw-s1).dark" for the class lw-s1.
    if (StartsWithType(compound, "html") || StartsWithType(compound, "body")) {
      *out += section_;
      AppendBytes(compound.begin + 1, compound.end, out);
      return true;
    }
    std::size_t root = RootPseudoClass(compound);
    if (root != std::string_view::npos) {
      AppendBytes(compound.begin, root, out);
      *out += section_;
      // Two tokens are passed over, the ':' and the "root" after it.
      AppendBytes(root + 2, compound.end, out);
      return true;
    }
    return false;
  }

  // Where the subject's condition goes: before its first pseudo-element.
  std::size_t PseudoElementStart(const Compound& compound) const {
    // A condition may not follow a pseudo-element, so "p::before" has to become "p:where(.lw-s1
    // *)::before". The four names tested here are those that CSS also accepts with a single colon;
    // a pseudo-class such as ":hover" is passed over and stays ahead of the condition.
    for (std::size_t i = compound.begin; i + 1 < compound.end; ++i) {
      if (tokens_[i].kind != CssTokenKind::kColon) continue;
      const CssToken& next = tokens_[i + 1];
      if (next.kind == CssTokenKind::kColon) return i;
      if (next.kind == CssTokenKind::kIdent &&
          (SameCssName(next.value, "before") || SameCssName(next.value, "after") ||
           SameCssName(next.value, "first-line") ||
           SameCssName(next.value, "first-letter"))) {
        return i;
      }
    }
    return compound.end;
  }

  void AppendScoped(std::string* out) const {
    std::size_t from = 0;
    // "html body" and "html > body" are the section once, not twice.
    if (compounds_.size() >= 2 && StandsForRoot(compounds_[0]) &&
        StartsWithType(compounds_[1], "body")) {
      from = 1;
    }
    for (std::size_t c = from; c < compounds_.size(); ++c) {
      const Compound& compound = compounds_[c];
      if (c > from) AppendBytes(compounds_[c - 1].end, compound.begin, out);
      std::string own;
      if (AppendCompound(compound, &own)) {
        *out += own;
        continue;
      }
      // Only the last compound, the one whose elements are styled, gets the condition. "div p"
      // becomes "div p:where(.lw-s1 *)", and the "div" may still match outside the section.
      if (c + 1 < compounds_.size()) {
        AppendBytes(compound.begin, compound.end, out);
        continue;
      }
      std::size_t pseudo = PseudoElementStart(compound);
      AppendBytes(compound.begin, pseudo, out);
      *out += inside_;
      AppendBytes(pseudo, compound.end, out);
    }
  }

  std::string_view css_;
  const Tokens& tokens_;
  std::size_t first_;
  std::size_t last_;
  const std::string& section_;
  const std::string& inside_;
  std::vector<Compound> compounds_;
};

// Walks a whole sheet with a stack of Blocks that says how the next token is treated. Run moves
// the output away, so an object serves for one run.
class SheetScoper {
 public:
  // The class is given without its dot and goes into the selectors as it is. :where() counts
  // nothing towards specificity, so adding inside_ to a selector does not change its weight
  // against other rules.
  SheetScoper(std::string_view css, std::string_view scope_class)
      : css_(css), tokens_(css),
        section_(":where(." + std::string(scope_class) + ")"),
        inside_(":where(." + std::string(scope_class) + " *)") {}

  std::string Run() {
    out_.reserve(css_.size() + css_.size() / 4);
    // The bottom entry is never popped, so a stray '}' at the top is copied and changes nothing.
    // In "@media print{p{color:red}}" the first '{' pushes kRules and the second kAsWritten, and
    // the two '}' pop them in turn.
    std::vector<Block> blocks = {Block::kRules};
    CssToken token;
    while (tokens_.Next(&token)) {
      if (blocks.back() == Block::kAsWritten) {
        Copy(token);
        // Inner braces are counted, so only the '}' that matches the block's own '{' leads back to
        // the rules.
        if (token.kind == CssTokenKind::kOpenCurly) blocks.push_back(Block::kAsWritten);
        if (token.kind == CssTokenKind::kCloseCurly && blocks.size() > 1) {
          blocks.pop_back();
        }
        continue;
      }
      if (blocks.back() == Block::kLongPrelude) {
        Copy(token);
        // The entry is replaced, not pushed upon, so the '}' of this block returns straight to the
        // list of rules around it.
        if (token.kind == CssTokenKind::kOpenCurly) blocks.back() = Block::kAsWritten;
        if (token.kind == CssTokenKind::kSemicolon) blocks.pop_back();
        continue;
      }
      // Braces and semicolons end a prelude only outside its brackets; inside them they are held
      // like other tokens.
      if (closers_.empty()) {
        if (prelude_.empty() &&
            (IsSpaceOrComment(token) || token.kind == CssTokenKind::kCdo ||
             token.kind == CssTokenKind::kCdc)) {
          Copy(token);
          continue;
        }
        if (token.kind == CssTokenKind::kCloseCurly) {  // a group's end
          FlushPrelude();
          Copy(token);
          if (blocks.size() > 1) blocks.pop_back();
          continue;
        }
        if (token.kind == CssTokenKind::kSemicolon) {
          FlushPrelude();
          Copy(token);
          continue;
        }
        if (token.kind == CssTokenKind::kOpenCurly) {
          // StartBlock writes the held prelude, so it has to run before the '{' is copied.
          blocks.push_back(StartBlock() ? Block::kRules : Block::kAsWritten);
          Copy(token);
          continue;
        }
      }
      if (prelude_.size() >= kLongestPrelude) {
        // The rest of this rule, its block too, stays as it is.
        FlushPrelude();
        Copy(token);
        blocks.push_back(Block::kLongPrelude);
        continue;
      }
      TrackBrackets(token);
      prelude_.push_back(std::move(token));
    }
    // A prelude that the text ends in without a '{' is written unscoped.
    FlushPrelude();
    return std::move(out_);
  }

 private:
  // What the tokens at hand belong to.
  enum class Block {
    kRules,        // a list of rules: the top, or an @media's block
    kAsWritten,    // a block copied as it is (declarations, @font-face...)
    kLongPrelude,  // a prelude too long to hold, copied as it is
  };

  void Copy(const CssToken& token) {
    out_.append(css_.substr(token.begin, token.end - token.begin));
  }

  void TrackBrackets(const CssToken& token) {
    bool opens = false;
    CssTokenKind closer = CloserOf(token, &opens);
    if (opens) {
      // A closer that does not match the innermost open bracket is ignored: in "(])" the stack is
      // empty again only after the ')'.
      closers_.push_back(closer);
    } else if (!closers_.empty() && token.kind == closers_.back()) {
      closers_.pop_back();
    }
  }

  void FlushPrelude() {
    for (const CssToken& token : prelude_) Copy(token);
    prelude_.clear();
    closers_.clear();
  }

  // At the '{' after the prelude: writes the prelude, scoped when it is a
  // style rule's selectors.  True when the block holds rules.
  bool StartBlock() {
    std::size_t first = 0;
    while (first < prelude_.size() && IsSpaceOrComment(prelude_[first])) ++first;
    bool at_rule =
        first < prelude_.size() && prelude_[first].kind == CssTokenKind::kAtKeyword;
    bool holds_rules = at_rule && HoldsRules(prelude_[first].value);
    if (at_rule) {
      // This empties prelude_, which is why holds_rules was worked out first.
      FlushPrelude();
      return holds_rules;
    }
    AppendScopedSelectors();
    prelude_.clear();
    closers_.clear();
    return false;
  }

  void AppendScopedSelectors() {
    int depth = 0;
    std::size_t start = 0;
    // The extra pass at i == size() writes the last selector, which no comma follows. "h1,
    // .a:is(b, c)" is cut only at its first comma, the other being at depth 1, and becomes
    // "h1:where(.lw-s1 *), .a:is(b, c):where(.lw-s1 *)".
    for (std::size_t i = 0; i <= prelude_.size(); ++i) {
      if (i < prelude_.size()) {
        const CssToken& token = prelude_[i];
        bool opens = false;
        CloserOf(token, &opens);
        if (opens) {
          ++depth;
          continue;
        }
        if (token.kind == CssTokenKind::kCloseParen ||
            token.kind == CssTokenKind::kCloseSquare ||
            token.kind == CssTokenKind::kCloseCurly) {
          if (depth > 0) --depth;
          continue;
        }
        if (depth > 0 || token.kind != CssTokenKind::kComma) continue;
      }
      SelectorScoper(css_, prelude_, start, i, section_, inside_).AppendTo(&out_);
      if (i < prelude_.size()) Copy(prelude_[i]);
      start = i + 1;
    }
  }

  std::string_view css_;
  CssTokenizer tokens_;
  std::string section_;
  std::string inside_;
  std::string out_;
  Tokens prelude_;
  std::vector<CssTokenKind> closers_;  // open brackets inside the prelude
};

}  // namespace

std::string ScopeCssSelectors(std::string_view css, std::string_view scope_class) {
  return SheetScoper(css, scope_class).Run();
}

}  // namespace leafwright
