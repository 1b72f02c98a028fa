// What a path and a file name may be on this system.
//
// Paths are UTF-8 byte strings.  '/' separates folders everywhere; on
// Windows '\' does too, so a book's folder ends at the last of either.
//
// File names are compared as the system compares them: byte for byte on
// POSIX, without regard to letter case on Windows (Ch1.xhtml and ch1.xhtml
// are one file there).
//
// A name that the program makes up itself (the default output name, from a
// book's author and title) must be one that travels: a book is copied to an
// e-reader's memory card (FAT, exFAT) or a Windows drive, so the name holds
// on every system only what all of them can hold.  < > : " / \ | ? * and
// the control characters become '-', runs of white space one space, and
// quotes, dashes and spaces at either end are dropped
// (TravellingNamePart).  Windows also refuses a name that ends in a dot or
// a space and the device names CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9
// (with any extension): HoldableFileName mends those there.  A name the
// user types or picks is never changed.

#ifndef LEAFWRIGHT_CONVERSION_FILES_PATH_RULES_H_
#define LEAFWRIGHT_CONVERSION_FILES_PATH_RULES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace leafwright {

// True when c separates folders in a path: '/', and on Windows '\' too.
bool IsPathSeparator(char c);

// The separator the system writes itself: '/' on POSIX, '\' on Windows.
char PreferredSeparator();

// True when path does not depend on the current folder: "/..." on POSIX; on
// Windows a drive's root ("C:\...", "C:/..."), a UNC path ("\\server\share")
// or a path from the current drive's root ("\...").
bool IsAbsolutePath(std::string_view path);

// Where the last component of path begins: just after its last separator,
// or 0 when it has none.
std::size_t LastComponentStart(std::string_view path);

// The form of a file name (or a path inside a book) under which two
// spellings of one file are equal: the name itself on POSIX, its letters in
// one case on Windows.
std::string FileNameKey(std::string_view name);

// text with every character that cannot stand in a file name on some
// system turned into '-': < > : " / \ | ? * and the control characters.
std::string WithoutForbiddenCharacters(std::string text);

// text as a part of a made-up file name: each run of white space (tabs,
// line breaks, the no-break space and the other Unicode spaces) becomes one
// space, WithoutForbiddenCharacters applies, then quotes (ASCII and
// typographic), dashes and spaces are dropped from both ends.  Other
// characters, inner dashes and quotes too, stay as they are.
std::string TravellingNamePart(std::string_view text);

// A whole file name as the system can hold it: on Windows trailing dots and
// spaces are dropped and a device name (CON, NUL.html, com1.txt) gets a '_'
// after its device part; unchanged on POSIX.
std::string HoldableFileName(std::string name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_PATH_RULES_H_
