#pragma once
// Modal choosers over the main window. Called on the window thread inside a
// binding; they block it (pumping their own loop) until the user decides.
// An empty text means cancelled or failed; nothing is reported otherwise.

#include <string>
#include <vector>

namespace ostrel {

// One entry of a chooser's filter list, e.g. {"Media Files", {"*.mp3", ...}}.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // glob patterns, matched case-insensitively
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A folder chooser titled `title`; answers an existing folder's path.
  virtual std::string chooseDirectory(const std::string& title) = 0;
  // A chooser for one existing file; `title` empty = the platform's own
  // default title. The first filter is selected when the dialog opens.
  virtual std::string chooseFile(const std::string& title,
                                 const std::vector<FileFilter>& filters) = 0;
  // A chooser for a file to write, offering `suggestedName` in the
  // last-used folder; the platform asks before an existing file is replaced.
  virtual std::string chooseSaveFile(const std::string& title, const std::string& suggestedName,
                                     const std::vector<FileFilter>& filters) = 0;
};

}  // namespace ostrel
