/*
 * Builds the texts shown to the user and passes on a conversion's progress and stops.
 * ReportProgress and ReportPagesFound tell the reporter first and ask about cancelling after. A
 * cancel and a fatal stop both leave by exception, so the callers unwind. WithReason joins message
 * and reason with LF, and SplitReason parts them at the first LF.
 */
#include "conversion/files/report.h"

#include <utility>

#include "conversion/files/path_rules.h"

namespace leafwright {

std::string WithReason(const std::string& first, const std::string& reason) {
  return reason.empty() ? first : first + "\n" + reason;
}

std::string SuccessMessage(const std::string& output_file_name) {
  return kSuccessMessage + output_file_name;
}

std::string PagesFoundText(std::size_t found) {
  std::string digits = std::to_string(found);
  // at counts the digits still left of the last comma: 1234567 becomes 1234,567, then 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return "Reading pages: " + digits + " found";
}

std::string MissingPageLine(const MissingPage& page) {
  if (page.linked_from.empty()) return page.name;
  return page.name + " (linked from " + page.linked_from + ")";
}

MessageLines SplitReason(const std::string& message) {
  std::size_t end = message.find('\n');
  if (end == std::string::npos) return MessageLines{message, std::string()};
  return MessageLines{message.substr(0, end), message.substr(end + 1)};
}

void RaiseFatalStop(std::string message, const std::string& reason) {
  if (message.size() > kFatalMessageLimit) {
    std::size_t cut = kFatalMessageLimit;
    // Not between the bytes of one UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) {
      // A continuation byte at cut belongs to a character that began earlier, so cut moves back to
      // its first byte and the whole character goes.
      --cut;
    }
    message.erase(cut);
    message += "...";
  }
  throw FatalStopRequest{WithReason(message, reason)};
}

void ReportProgress(Reporter& reporter, std::size_t done, std::size_t total,
                    std::uint64_t bytes) {
  // Kept for ReportFinalProgress, which repeats them with a new byte count.
  reporter.reported_done_ = done;
  reporter.reported_total_ = total;
  reporter.Progress(done, total, bytes);
  if (reporter.CancelRequested()) throw CancelRequest{};
}

void ReportPagesFound(Reporter& reporter, std::size_t found) {
  reporter.PagesFound(found);
  if (reporter.CancelRequested()) throw CancelRequest{};
}

void ReportFinalProgress(Reporter& reporter, std::uint64_t bytes) {
  ReportProgress(reporter, reporter.reported_done_, reporter.reported_total_,
                 bytes);
}

std::string ErrorBoxText(const std::string& message) {
  // Compared unsigned, so that bytes beyond ASCII sort above the period: a message ending in e or
  // ? gains one, one ending in ! or ) does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) >
                              static_cast<unsigned char>('.')) {
    return message + ".";
  }
  return message;
}

std::string ApplicationTitle(const std::string& program_path) {
  std::string title = program_path.substr(LastComponentStart(program_path));
  // /bin/MyTool.exe gives MyTool here and Mytool after the loop.
  title = title.substr(0, title.find('.'));
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = title[i] - 'A' + 'a';
  }
  return title;
}

}  // namespace leafwright
