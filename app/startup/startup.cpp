#include "app/startup/startup.h"

#include <unistd.h>

#include <latch>

#include "app/tasks/tasks.h"

#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"

namespace ostrel {

CoreState startCore() {
  CoreState core;
  core.dataFolder = dataFolder();
  core.thumbsFolder = thumbsFolder();
  // makeFolders creates the data folder on the way to thumbs.
  core.foldersCreated = makeFolders(core.thumbsFolder);
  core.notices = std::make_unique<StartupNotices>();
  core.settings = std::make_unique<SettingsStore>(settingsPath());
  if (std::optional<std::string> keptAs = core.settings->keepDamagedFileAside())
    core.notices->add(settingsDamageNotice(*keptAs));
  // A save killed half-way leaves its temporary file; nothing is writing yet.
  removeStaleTemporaries(libraryPath());
  removeStaleTemporaries(settingsPath());
  // Empty until loadLibraryInBackground fills it.
  core.library = std::make_unique<Library>();
  return core;
}

void loadLibraryInBackground(Library& library, Tasks& tasks, StartupNotices& notices) {
  std::latch locked(1);
  tasks.run([&library, &locked, &notices] {
    library.Load({}, [&locked] { locked.count_down(); });
    if (std::optional<Library::Damage> damage = library.KeepDamagedFileAside())
      notices.add(libraryDamageNotice(*damage));
    notices.finish();
  });
  locked.wait();
}

void finishCore(const std::vector<std::string>& temporaryFiles) {
  for (const std::string& path : temporaryFiles) {
    if (!path.empty()) ::unlink(path.c_str());
  }
}

}  // namespace ostrel
