// Joining a book given as an OEB/OPF package, in spine order.

#ifndef LEAFWRIGHT_CONVERSION_PACKAGE_H_
#define LEAFWRIGHT_CONVERSION_PACKAGE_H_

#include "conversion/driver.h"
#include "conversion/report.h"
#include "conversion/text_file.h"

namespace leafwright {

// input: open for reading on the package file, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded or kWrongFormat with every file closed and the temporary
// copy "tmp.lfw" gone; a file that cannot be opened or created raises a fatal
// stop.
ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PACKAGE_H_
