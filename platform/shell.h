#pragma once
// Hand-offs to the desktop: open a file with the user's default program,
// open a web address in the browser, show a file in the file manager. Each
// takes the path or address as one value (never through a shell command
// line) and ignores whether the other program started.
//
// Threading: any thread. openWithDefault and openUrl return at once;
// showInFileManager may wait for the file manager's answer (at most five
// seconds), so its caller runs it on a worker, never on the window thread.

#include <memory>
#include <string>

namespace ostrel {

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  virtual void openWithDefault(const std::string& path) = 0;
  virtual void openUrl(const std::string& url) = 0;
  // The file manager with the file selected; its folder when that fails
  // (known only from the file manager's answer, hence the wait). False when
  // neither a file manager nor a program for folders took it.
  virtual bool showInFileManager(const std::string& path) = 0;
};

// The desktop of this system (GIO: default applications, the
// org.freedesktop.FileManager1 D-Bus service).
std::unique_ptr<DesktopShell> makeDesktopShell();

}  // namespace ostrel
