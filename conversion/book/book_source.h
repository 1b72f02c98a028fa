// How the complete book reads the files of a book, wherever they are kept.
//
// A BookSource stands for the book's root: a folder on disk, or an EPUB
// archive (epub_archive.h).  Files are named relative to that root with '/'
// between the components ("OEBPS/Text/ch1.xhtml"), so the conversion never
// asks which kind of book it reads.
//
// ResolveBookReference turns a relative URL reference found in one file of
// the book (an href, a src, a CSS url()) into the root-relative name of the
// file it points to.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_BOOK_SOURCE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_BOOK_SOURCE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// No file has a name (a path, or a name inside the book) this long or longer:
// the file system refuses paths of PATH_MAX bytes.  A longer name is kept
// only this far, if at all: it cannot be opened either way.
constexpr std::size_t kLongestBookName = 4096;

// The reason a name is refused when it leaves the book's folder (by ".." or
// as an absolute path), for a fatal message's second line.
inline const std::string kOutsideTheBook = "the name leaves the book's folder";

// The largest file of a book that is read: a file above it fails with 5.
constexpr std::size_t kMaxBookFileSize = 32u << 20;

class BookSource {
 public:
  virtual ~BookSource();

  // Reads the whole file `name` (root-relative, '/'-separated) into *bytes.
  // Returns 0, or a failure code: 2 missing, 3 a folder on the way missing,
  // 5 not a regular file or larger than kMaxBookFileSize, 32 open for writing
  // elsewhere (the output), others as the file layer numbers them.  Only
  // regular files are read, so nothing waits on a pipe or a device.
  virtual int ReadWhole(const std::string& name, std::string* bytes) = 0;

  // How the file is named in messages: the folder's path followed by name,
  // or "/path/book.epub/" followed by name.
  virtual std::string DisplayName(const std::string& name) const = 0;

  // The form in which two names of the same file compare equal: the name
  // itself, or for a book whose names ignore letter case (a CHM) the name
  // with its letters A to Z made lower case.
  virtual std::string ComparableName(const std::string& name) const {
    return name;
  }
};

// The files of a book kept in a folder.  A file reached through a symbolic
// link is read only when its real path lies inside the root's real path;
// one that leads out of the book cannot be opened (5), like a file that is
// not the book's.
class FolderBookSource : public BookSource {
 public:
  // root: the folder's path, ending in '/' (or empty for the current folder).
  explicit FolderBookSource(std::string root);

  int ReadWhole(const std::string& name, std::string* bytes) override;
  std::string DisplayName(const std::string& name) const override;

  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::string real_root_;  // the root with every link resolved, ending in '/'
};

// Reads the whole regular file at path into *bytes, at most
// kMaxBookFileSize of it, under a shared lock.  Returns as ReadWhole.  With
// a real_root (ending in '/'), a file whose real path does not begin with it
// is refused with 5.
int ReadWholeFile(const std::string& path, std::string* bytes,
                  const std::string& real_root = std::string());

// Where a reference points inside the book.
struct BookReference {
  std::string name;      // root-relative name of the file
  std::string fragment;  // what followed '#', percent-decoded
  bool has_fragment = false;
};

// Resolves reference, found in the file whose root-relative name is base.
// Percent-escapes are decoded, a '?query' dropped, the fragment split off and
// '.' and '..' segments folded.  An empty reference or one of a fragment only
// points into base itself.  Gives nothing for a reference with a scheme
// (http:, mailto:, data:), an absolute one ('/...', '//...'), and one that
// climbs out of the root by '..'.
std::optional<BookReference> ResolveBookReference(std::string_view base,
                                                  std::string_view reference);

// folder (root-relative, empty or ending in '/') joined with the relative
// name, '.' and '..' segments folded; nothing more is decoded.  Nothing when
// the name is absolute or climbs out of the root.
std::optional<std::string> JoinBookName(std::string_view folder,
                                        std::string_view relative);

// The root of a book in a folder whose package (or first file) is at
// package_path: the folder that holds META-INF/container.xml when the
// package lies in it or below it (an unpacked EPUB), otherwise the package's
// own folder.  Ends in a separator; empty when package_path has no folder.
std::string FolderBookRoot(const std::string& package_path);

// The package's folder as a name inside the book whose root FolderBookRoot
// gave: the part of book_folder (the package's folder) below root, with '/'
// between its folders as in every name inside a book ("OEBPS/", also from
// "C:\Books\x\OEBPS\" on Windows); empty at the root.
std::string PackageFolderInBook(const std::string& root,
                                const std::string& book_folder);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_BOOK_SOURCE_H_
