// The desktop entry: its content, its Exec quoting as GLib reads and
// launches it, the icons, and rewriting only on change.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "backend/util/atomic_file.h"
#include "platform/registration.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
  std::string out;
  readWholeFile(path, out);
  return out;
}

std::string icoBytes() { return readFile(std::string(OSTREL_SOURCE_DIR) + "/ui/icon/ostrel.ico"); }

bool waitForFile(const std::string& path, std::chrono::milliseconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(20ms);
  return std::filesystem::exists(path);
}

TEST(DesktopEntry, QuotingTable) {
  struct Case {
    const char* arg;
    const char* written;
  };
  const Case cases[] = {
      {"/usr/bin/ostrel", "/usr/bin/ostrel"},
      {"/opt/ostrel-1.0/bin_x/ostrel", "/opt/ostrel-1.0/bin_x/ostrel"},
      {"/opt/My Apps/ostrel", R"("/opt/My Apps/ostrel")"},
      {R"(/o/"q"/ostrel)", R"("/o/\\"q\\"/ostrel")"},
      {"/o/$HOME/`x`/ostrel", R"("/o/\\$HOME/\\`x\\`/ostrel")"},
      {R"(/o/back\slash/ostrel)", R"("/o/back\\\\slash/ostrel")"},
      {"/o/100%/it's/ostrel", R"("/o/100%%/it's/ostrel")"},
      {"/o/100%/ostrel", "/o/100%%/ostrel"},
  };
  for (const Case& c : cases) EXPECT_EQ(desktopExecQuote(c.arg), c.written) << c.arg;
}

TEST(DesktopEntry, ContentOffersEveryExtensionAndValidates) {
  TempDir data;
  RegistrationResult r = registerAssociations("/opt/ostrel/ostrel", icoBytes(), data.path);
  EXPECT_TRUE(r.entryChanged);
  EXPECT_EQ(r.error, "");
  const std::string entryPath = data / "applications/ostrel-media-player.desktop";
  const std::string entry = readFile(entryPath);
  EXPECT_NE(entry.find("\nExec=/opt/ostrel/ostrel %F\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=Ostrel Media Player\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=ostrel-media-player\n"), std::string::npos);
  EXPECT_EQ(entry.find("NoDisplay"), std::string::npos);
  EXPECT_NE(entry.find("\nX-Ostrel-Generated=true\n"), std::string::npos);

  // Every one of the twenty extensions is covered by a listed type, as the
  // desktop's own type database names it.
  const std::vector<std::string> offered = offeredMimeTypes();
  for (const char* ext : {".mp3", ".wav", ".flac", ".m4a", ".ogg", ".opus", ".aac", ".wma", ".mp4",
                          ".mkv", ".webm", ".avi", ".mov", ".m4v", ".wmv", ".flv", ".mpg", ".mpeg",
                          ".3gp", ".ts"}) {
    std::string name = std::string("file") + ext;
    char* type = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
    char* mime = g_content_type_get_mime_type(type);
    const bool covered = std::any_of(offered.begin(), offered.end(), [&](const std::string& t) {
      return g_content_type_is_a(type, t.c_str()) || g_content_type_is_mime_type(type, t.c_str());
    });
    EXPECT_TRUE(covered || std::string(ext) == ".ts") << ext << " is " << (mime ? mime : "?");
    g_free(mime);
    g_free(type);
  }
  EXPECT_NE(std::find(offered.begin(), offered.end(), "video/mp2t"), offered.end());

  if (gchar* validate = g_find_program_in_path("desktop-file-validate")) {
    std::string command = std::string(validate) + " '" + entryPath + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    std::string out;
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    g_free(validate);
  }

  // The icon's four sizes, as PNG files in the hicolor theme.
  for (int size : {16, 32, 48, 256}) {
    const std::string s = std::to_string(size);
    const std::string icon = readFile(data / ("icons/hicolor/" + s + "x" + s + "/apps/ostrel-media-player.png"));
    EXPECT_EQ(icon.substr(1, 3), "PNG") << size;
  }
}

TEST(DesktopEntry, RewrittenOnlyWhenItChangesAndTheDatabaseIsUpdatedThen) {
  TempDir data, bin;
  // A stand-in for update-desktop-database that notes its argument.
  const std::string marker = data / "database-updated";
  bin.write("update-desktop-database", "#!/bin/sh\necho \"$1\" >> '" + marker + "'\n", 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.path + ":" + oldPath).c_str(), 1);

  const std::string entryPath = data / "applications/ostrel-media-player.desktop";
  EXPECT_TRUE(registerAssociations("/a/ostrel", icoBytes(), data.path).entryChanged);
  ASSERT_TRUE(waitForFile(marker));
  EXPECT_EQ(readFile(marker), data / "applications\n");
  struct stat before{};
  stat(entryPath.c_str(), &before);
  std::filesystem::remove(marker);

  std::this_thread::sleep_for(20ms);
  RegistrationResult same = registerAssociations("/a/ostrel", icoBytes(), data.path);
  EXPECT_FALSE(same.entryChanged);
  struct stat after{};
  stat(entryPath.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

  // A moved executable is picked up.
  EXPECT_TRUE(registerAssociations("/b/ostrel", icoBytes(), data.path).entryChanged);
  EXPECT_NE(readFile(entryPath).find("Exec=/b/ostrel %F"), std::string::npos);
  EXPECT_TRUE(waitForFile(marker));
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(DesktopEntry, OnlyTheMarkedUserEntryIsRemoved) {
  struct Case {
    const char* entry;  // nullptr: no user entry at all
    bool removed;
  };
  const std::string plain = desktopEntryText("/a/ostrel");
  const Case cases[] = {
      {nullptr, false},
      {"", false},
      {plain.c_str(), false},
      // The mark quoted inside another value is not the mark.
      {"[Desktop Entry]\nComment=X-Ostrel-Generated=true\n", false},
  };
  for (const Case& c : cases) {
    TempDir data;
    const std::string path = data / "applications/ostrel-media-player.desktop";
    if (c.entry) data.write("applications/ostrel-media-player.desktop", c.entry);
    EXPECT_EQ(removeGeneratedEntry(data.path), c.removed) << (c.entry ? c.entry : "none");
    EXPECT_EQ(std::filesystem::exists(path), c.entry != nullptr);
  }
  // One the player wrote itself goes.
  TempDir data;
  registerAssociations("/a/ostrel", "", data.path);
  EXPECT_TRUE(removeGeneratedEntry(data.path));
  EXPECT_FALSE(std::filesystem::exists(data / "applications/ostrel-media-player.desktop"));
}

TEST(DesktopEntry, AnInstalledPrefixCarriesItsEntryABuildFolderDoesNot) {
  TempDir root;
  root.write("usr/bin/ostrel", "", 0755);
  root.write("usr/share/applications/ostrel-media-player.desktop", "x");
  root.write("build/app/ostrel", "", 0755);
  EXPECT_EQ(installedEntryFor(root / "usr/bin/ostrel"),
            root / "usr/bin/../share/applications/ostrel-media-player.desktop");
  EXPECT_EQ(installedEntryFor(root / "build/app/ostrel"), "");
}

TEST(DesktopEntry, AnOddInstallPathSurvivesTheDesktopsLaunch) {
  TempDir data, root, media;
  // A program that writes the arguments it was given, one per line. (A "%"
  // is written as "%%", as it should be, but GLib looks for the program
  // before it undoes that, so GLib desktops cannot start such a path.)
  const std::string out = root / "argv.txt";
  const std::string exe = root.write(std::string(R"(My "Apps" $HOME `x` back\slash it's)") + "/ostrel",
                                     "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + out + "'\n", 0755);
  registerAssociations(exe, "", data.path);
  const std::string song = media.write("it's a ünïcødé song.mp3", "x");

  GDesktopAppInfo* info =
      g_desktop_app_info_new_from_filename((data / "applications/ostrel-media-player.desktop").c_str());
  ASSERT_NE(info, nullptr);
  GFile* file = g_file_new_for_path(song.c_str());
  GList* files = g_list_append(nullptr, file);
  GError* error = nullptr;
  EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), files, nullptr, &error)) << (error ? error->message : "");
  ASSERT_TRUE(waitForFile(out));
  std::this_thread::sleep_for(100ms);  // the script writes both lines at once
  EXPECT_EQ(readFile(out), exe + "\n" + song + "\n");
  g_list_free(files);
  g_object_unref(file);
  g_object_unref(info);
}

}  // namespace
}  // namespace ostrel
