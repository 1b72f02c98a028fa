// The names a folder holds, for what the program tells its user about a
// folder (the command line, given a folder, names the book in it).  The
// conversion itself never lists a folder: a book names its files.

#ifndef LEAFWRIGHT_CONVERSION_FILES_FOLDER_LISTING_H_
#define LEAFWRIGHT_CONVERSION_FILES_FOLDER_LISTING_H_

#include <string>
#include <vector>

namespace leafwright {

// The names (UTF-8, without the folder) of the files and folders in folder,
// "." and ".." left out, sorted by byte value; empty when the folder cannot
// be read.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_FOLDER_LISTING_H_
