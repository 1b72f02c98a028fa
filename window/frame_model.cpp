#include "window/frame_model.h"

#include <utility>
#include <vector>

#include "conversion/book/book_kind.h"
#include "conversion/driver.h"
#include "conversion/files/file_system.h"
#include "conversion/files/path_rules.h"
#include "window/conversion_run.h"
#include "window/frame_layout.h"

namespace leafwright {
namespace {

const char kStarting[] = "Starting...";
const char kCancelling[] = "Cancelling...";

bool IsFolder(const std::string& path) {
  FileInfo info;
  return Files().Inspect(path, &info).ok() && info.folder;
}

bool Exists(const std::string& path) {
  FileInfo info;
  return Files().Inspect(path, &info).ok();
}

// The folder a file stands in, without a final separator unless it is a
// root; empty when the name holds no folder.
std::string FolderOf(const std::string& file_name) {
  const std::size_t start = LastComponentStart(file_name);
  if (start == 0) return std::string();
  std::string folder = file_name.substr(0, start - 1);
  if (folder.empty() || folder.back() == ':') folder += file_name[start - 1];
  return folder;
}

// How many characters of path make its root ("/", "C:\", "\\server\share\"),
// 0 for a relative path.
std::size_t RootLength(const std::string& path) {
  if (!IsAbsolutePath(path)) return 0;
  if (path.size() >= 2 && IsPathSeparator(path[0]) &&
      IsPathSeparator(path[1])) {
    // "\\server\share\": the root ends after the share's name.
    std::size_t at = 2;
    for (int parts = 0; parts < 2 && at < path.size(); ++parts) {
      while (at < path.size() && !IsPathSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  if (path.size() >= 3 && path[1] == ':') return 3;
  return 1;
}

// path without "." parts, empty parts and the parts that ".." undoes.
std::string CleanPath(const std::string& path) {
  const std::size_t root = RootLength(path);
  std::vector<std::string> parts;
  std::size_t at = root;
  while (at <= path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root == 0) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string clean = path.substr(0, root);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) clean += PreferredSeparator();
    clean += parts[i];
  }
  return clean.empty() ? "." : clean;
}

// The name a file is shown by: its path's last component.
std::string FileNameOf(const std::string& path) {
  return path.substr(LastComponentStart(path));
}

}  // namespace

// Passes everything on to the window's reporter; a message of the
// conversion tells of its end, so the progress goes away before it shows.
class FrameModel::EndingReporter : public Reporter {
 public:
  EndingReporter(FrameModel& model, Reporter& shown)
      : model_(model), shown_(shown) {}

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override {
    model_.ShowWorkEnded();
    shown_.ReportSuccess(output_file_name, reason);
  }
  void ReportMessage(const std::string& text) override {
    model_.ShowWorkEnded();
    shown_.ReportMessage(text);
  }
  void FatalStop(const std::string& text) override {
    model_.ShowWorkEnded();
    shown_.FatalStop(text);
  }
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override {
    shown_.Progress(done, total, bytes);
  }
  void PagesFound(std::size_t found) override { shown_.PagesFound(found); }
  void MissingPages(const std::vector<MissingPage>& missing) override {
    shown_.MissingPages(missing);
  }
  bool CancelRequested() override { return shown_.CancelRequested(); }

 private:
  FrameModel& model_;
  Reporter& shown_;
};

FrameModel::FrameModel(FrameView& view, FrameDialogs& dialogs,
                       Reporter& reporter)
    : view_(view),
      dialogs_(dialogs),
      reporter_(reporter),
      converter_(ConvertBook),
      metadata_reader_(ReadBookMetadata),
      book_check_(WhyNotABook) {
  // A page chain's first file is any name that ends in "cover.html", with
  // case; a package, an EPUB or a CHM ends in ".opf", ".epub" or ".chm" in
  // any case, and so does a manual's page in ".html", ".htm", ".xhtml" or
  // ".xht".  The first filter names every kind.
  OpenFileDialog.filters = {
      {"E-books: " + kBookKindsText,
       "*cover.html; *.[oO][pP][fF]; *.[eE][pP][uU][bB]; *.[cC][hH][mM]; "
       "*.[hH][tT][mM][lL]; *.[hH][tT][mM]; *.[xX][hH][tT][mM][lL]; "
       "*.[xX][hH][tT]"},
      {"HTML files (*.htm, *.html)", "*.htm; *.html"},
      {"*.opf files", "*.[oO][pP][fF]"},
      {"*.epub files", "*.[eE][pP][uU][bB]"},
      {"All files", "*"}};
  OpenFileDialog.match_case = true;
  OpenFileDialog.must_exist = true;
  SaveDialog1.filters = {{"Only HTML files (*.htm, *.html)", "*.htm;*.html"},
                         {"Web page, complete (*.html)", "*.html"}};
  SaveDialog1.confirm_overwrite = true;
  SaveDialog1.default_suffix = "html";
  ending_reporter_ = std::make_unique<EndingReporter>(*this, reporter_);
}

FrameModel::~FrameModel() {
  // A conversion still running is cancelled and waited for.
  run_.reset();
}

void FrameModel::SetConverter(Converter converter) {
  converter_ = std::move(converter);
}

void FrameModel::SetMetadataReader(MetadataReader reader) {
  metadata_reader_ = std::move(reader);
}

void FrameModel::SetBookCheck(BookCheck check) {
  book_check_ = std::move(check);
}

void FrameModel::UseSettings(RememberedSettings* settings) {
  settings_ = settings;
  OpenFileDialog.directory = settings_->Read(kOpenFolderKey, "");
  SaveDialog1.directory = settings_->Read(kSaveFolderKey, "");
  SaveDialog1.filter_index = settings_->Read(kCompleteKey, "false") == "true"
                                 ? kCompleteBookFilter
                                 : 0;
  UpdateSavedAs();
}

void FrameModel::RememberFolder(const std::string& key,
                                const std::string& file_name) {
  const std::string folder = FolderOf(file_name);
  // A name under a plain file, or in a folder that is not there, leaves the
  // folder remembered before.
  if (settings_ != nullptr && !folder.empty() && IsFolder(folder)) {
    settings_->Write(key, folder);
  }
}

void FrameModel::Start() {
  OutputNameChosen = false;
  InputFileName.clear();
  UpdateSavedAs();
}

void FrameModel::StartWith(const std::string& argument) {
  if (argument.empty()) return;
  std::string path = argument;
  std::string current;
  if (!IsAbsolutePath(path) && Files().CurrentFolder(&current).ok()) {
    path = current + PreferredSeparator() + path;
  }
  // Made absolute as the open dialog would give it, links not resolved.
  SelectBook(CleanPath(path));
  OpenDialogIn(InputFileName);
}

void FrameModel::OpenDialogIn(const std::string& path) {
  const std::string folder = FolderOf(path);
  if (OpenFileDialog.file_name.empty() && IsFolder(folder)) {
    OpenFileDialog.directory = folder;
  }
}

ConversionRequest FrameModel::CurrentRequest() const {
  ConversionRequest request;
  request.input_file_name = InputFileName;
  request.output_name_chosen = OutputNameChosen;
  request.save_dialog_file_name = SaveDialog1.file_name;
  request.author = author_;
  request.title = title_;
  request.complete = SaveDialog1.filter_index == kCompleteBookFilter;
  return request;
}

void FrameModel::UpdateSavedAs() {
  view_.EnableConvert(!IsNoBook());
  if (InputFileName.empty()) {
    selected_text_ = PathText{"", kNoFileSelected, ""};
    saved_as_text_ = PathText{"", kNoBookText, ""};
  } else if (IsNoBook()) {
    selected_text_ = PathText{InputFileName, "", InputFileName};
    saved_as_text_ = PathText{"", kNoBookLine + "\n" + not_a_book_reason_,
                              not_a_book_reason_};
  } else {
    const ConversionRequest request = CurrentRequest();
    const std::string output = OutputFileName(request);
    const BookKind kind = ChooseBookKind(request.input_file_name);
    const bool complete =
        request.complete || kind == BookKind::kEpub || kind == BookKind::kChm;
    const std::string& kind_line = !last_run_line_.empty() ? last_run_line_
                                   : kind == BookKind::kManual ? kManualKind
                                   : complete                  ? kCompleteKind
                                                               : kPlainKind;
    selected_text_ = PathText{InputFileName, "", InputFileName};
    saved_as_text_ = PathText{output, kind_line, output};
  }
  view_.ShowSelectedFile(selected_text_);
  view_.ShowSavedAs(saved_as_text_);
}

void FrameModel::AuthorEdited(const std::string& author) {
  last_run_line_.clear();
  author_ = author;
  UpdateSavedAs();
}

void FrameModel::TitleEdited(const std::string& title) {
  last_run_line_.clear();
  title_ = title;
  UpdateSavedAs();
}

void FrameModel::OpenClicked() {
  if (IsConverting()) return;
  FileDialogState chosen = OpenFileDialog;
  if (!dialogs_.GetOpenFileName(chosen)) return;
  OpenFileDialog = chosen;
  RememberFolder(kOpenFolderKey, OpenFileDialog.file_name);
  SelectBook(OpenFileDialog.file_name);
}

void FrameModel::BookDropped(const std::string& path) {
  SelectBook(path);
  if (!IsConverting()) OpenDialogIn(path);
}

void FrameModel::SelectBook(const std::string& path) {
  if (IsConverting()) return;
  last_run_line_.clear();
  InputFileName = path;
  OutputNameChosen = false;
  SaveDialog1.file_name.clear();
  replace_agreed_.clear();
  not_a_book_reason_ = book_check_(path);
  // Both boxes are emptied, then filled from what the book names.
  const BookMetadata book = metadata_reader_(path);
  author_ = book.creator;
  title_ = book.title;
  view_.SetAuthorAndTitle(author_, title_);
  UpdateSavedAs();
}

void FrameModel::SaveAsClicked() {
  if (IsConverting()) return;
  const std::string previous_name = SaveDialog1.file_name;
  const std::string previous_folder = SaveDialog1.directory;
  const ConversionRequest request = CurrentRequest();
  SaveDialog1.file_name = DefaultOutputName(request.author, BookTitle(request));
  // The proposed name stands in the book's folder.
  if (!InputFileName.empty()) SaveDialog1.directory = BookFolder(InputFileName);
  if (dialogs_.GetSaveFileName(SaveDialog1)) {
    last_run_line_.clear();
    OutputNameChosen = true;
    // The dialog asked before it took an existing file's name: that file
    // may be replaced.
    replace_agreed_.clear();
    if (Exists(SaveDialog1.file_name) &&
        IdentifyFile(SaveDialog1.file_name, &agreed_file_)) {
      replace_agreed_ = SaveDialog1.file_name;
    }
    if (settings_ != nullptr) {
      settings_->Write(
          kCompleteKey,
          SaveDialog1.filter_index == kCompleteBookFilter ? "true" : "false");
    }
  } else {
    SaveDialog1.file_name = previous_name;
  }
  if (InputFileName.empty()) SaveDialog1.directory = previous_folder;
  UpdateSavedAs();
}

void FrameModel::ConvertClicked() {
  if (IsConverting()) return;
  ConversionRequest request = CurrentRequest();
  if (request.input_file_name.empty()) {
    // Nothing to convert: the converter only says so.
    converter_(request, reporter_);
    return;
  }
  if (IsNoBook()) return;  // Memo1 says why
  if (!ChooseReplaceRule(request, false)) return;
  free_again_ = 0;
  StartConversion(request);
}

bool FrameModel::ChooseReplaceRule(ConversionRequest& request,
                                   bool came_meanwhile) {
  const std::string output = OutputFileName(request);
  FileIdentity standing;
  if (!IdentifyFile(output, &standing)) {
    request.replace = ReplaceRule::NoFile();
    return true;
  }
  // From here on only the file that stands there now may be replaced.
  request.replace = ReplaceRule::ThisFile(standing);
  // A folder, or the book's own file, the conversion refuses with its
  // reason.
  FileIdentity book;
  if (IsFolder(output) ||
      (IdentifyFile(request.input_file_name, &book) && book == standing)) {
    return true;
  }
  if (!came_meanwhile && output == replace_agreed_ &&
      standing == agreed_file_) {
    return true;
  }
  const std::string question = "Replace \"" + FileNameOf(output) + "\"?";
  if (came_meanwhile) {
    return dialogs_.Ask(question,
                        "While the book was converted, another file came to " +
                            output +
                            "; nothing of it was replaced. Converting again "
                            "replaces it.");
  }
  return dialogs_.Ask(question, "A file of that name already stands at " +
                                    output + ". Converting replaces it.");
}

void FrameModel::StartConversion(const ConversionRequest& request) {
  last_run_line_.clear();
  run_ = std::make_unique<ConversionRun>(
      converter_, request, *ending_reporter_, view_,
      [this](std::uint64_t done, std::uint64_t total, std::uint64_t bytes) {
        ShowProgress(done, total, bytes);
      },
      [this](ConversionOutcome outcome, const std::string& error_box_text) {
        ConversionFinished(outcome, error_box_text);
      });
  run_->OnPagesFound([this](std::uint64_t found) { ShowPagesFound(found); });
  SetConverting(true);
  run_->Start();
}

void FrameModel::CancelClicked() {
  if (run_ == nullptr) return;
  run_->Cancel();
  progress_.text = kCancelling;
  progress_.can_cancel = false;
  view_.ShowProgress(progress_);
}

std::string FrameModel::ProgressText(std::uint64_t done, std::uint64_t total,
                                     std::uint64_t bytes) const {
  const std::string written = view_.DataSize(bytes);
  if (total > 0) {
    return std::to_string(done) + " of " + std::to_string(total) +
           " documents, " + written;
  }
  return std::to_string(done) + (done == 1 ? " page, " : " pages, ") + written;
}

void FrameModel::ShowProgress(std::uint64_t done, std::uint64_t total,
                              std::uint64_t bytes) {
  ShowProgressText(ProgressText(done, total, bytes), done, total);
}

void FrameModel::ShowPagesFound(std::uint64_t found) {
  // No end is known yet: the bar shows that it is busy.
  ShowProgressText(PagesFoundText(found), 0, 0);
}

void FrameModel::ShowProgressText(const std::string& text, std::uint64_t done,
                                  std::uint64_t total) {
  if (run_ == nullptr || run_->CancelAsked()) return;
  progress_ = ProgressShown{text, done, total, true};
  view_.ShowProgress(progress_);
  // The caption shows it too, where the window is only a task bar entry.
  view_.SetCaption(kWindowCaption + " - " + progress_.text);
}

void FrameModel::ConversionFinished(ConversionOutcome outcome,
                                    const std::string& error_box_text) {
  run_.reset();
  replace_agreed_.clear();
  SetConverting(false);
  if (!error_box_text.empty()) dialogs_.ShowErrorBox(error_box_text);
  if (outcome == ConversionOutcome::kCancelled) last_run_line_ = kCancelledLine;
  // The save dialog's folder is remembered once a book was written there.
  if (outcome == ConversionOutcome::kSucceeded && OutputNameChosen) {
    RememberFolder(kSaveFolderKey, SaveDialog1.file_name);
  }
  UpdateSavedAs();
  if (close_when_done_) {
    close_when_done_ = false;
    view_.CloseNow();
    return;
  }
  if (outcome != ConversionOutcome::kOutputNameTaken) return;
  ConversionRequest request = CurrentRequest();
  if (!ChooseReplaceRule(request, true)) return;
  // A name that is free again is taken without a question, but only once
  // in a row: a name that keeps being taken and freed is said instead.
  if (request.replace.kind == ReplaceRule::Kind::kNoFile && ++free_again_ > 1) {
    dialogs_.ShowFatalMessage(
        "Fatal error! Unable to create file: " + OutputFileName(request),
        "other files keep coming to that name");
    return;
  }
  StartConversion(request);
}

void FrameModel::SetConverting(bool converting) {
  view_.ShowConverting(converting);
  if (converting) {
    progress_ = ProgressShown{kStarting, 0, 0, true};
    view_.ShowProgress(progress_);
    view_.SetBusyCursor(true);
  } else {
    view_.SetBusyCursor(false);
    view_.SetCaption(kWindowCaption);
  }
}

void FrameModel::ShowWorkEnded() {
  // What the user may choose is guarded by the run until it has ended.
  view_.ShowConverting(false);
  view_.SetBusyCursor(false);
  view_.SetCaption(kWindowCaption);
}

bool FrameModel::CloseRequested() {
  if (run_ == nullptr) return true;
  // Already asked, or already stopping to close.
  if (close_when_done_ || asking_to_close_) return false;
  asking_to_close_ = true;
  const bool yes = dialogs_.Ask(
      "A book is being converted. Stop it and close the window?",
      "Nothing of it is written; a file it would have replaced keeps its "
      "bytes.");
  asking_to_close_ = false;
  if (!yes) return false;
  // The conversion ended while the question was open: there is nothing to
  // stop, the window closes as asked.
  if (run_ == nullptr) return true;
  close_when_done_ = true;
  CancelClicked();
  return false;
}

}  // namespace leafwright
