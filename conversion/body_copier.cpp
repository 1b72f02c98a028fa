#include "conversion/body_copier.h"

namespace leafwright {

void AppendDocumentBody(const std::string& /*path*/, TextFile& /*output*/) {}

}  // namespace leafwright
