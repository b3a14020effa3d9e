#include "platform/linux/dialogs.h"

#include <gtk/gtk.h>

namespace ostrel {

namespace gtkhost {

std::string caseInsensitivePattern(const std::string& pattern) {
  if (pattern == "*.*") return "*";
  std::string out;
  for (char c : pattern) {
    const char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
    if (lower != upper) {
      out += '[';
      out += lower;
      out += upper;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace gtkhost

namespace {

class GtkDialogs final : public Dialogs {
 public:
  explicit GtkDialogs(WebHost& host) : host_(host) {}

  std::string chooseDirectory(const std::string& title) override {
    return run(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title.empty() ? "Select Folder" : title,
               "_Select", {});
  }

  std::string chooseFile(const std::string& title,
                         const std::vector<FileFilter>& filters) override {
    return run(GTK_FILE_CHOOSER_ACTION_OPEN, title.empty() ? "Open" : title, "_Open", filters);
  }

  std::string chooseSaveFile(const std::string& title, const std::string& suggestedName,
                             const std::vector<FileFilter>& filters) override {
    return run(GTK_FILE_CHOOSER_ACTION_SAVE, title.empty() ? "Save" : title, "_Save", filters,
               suggestedName);
  }

 private:
  std::string run(GtkFileChooserAction action, const std::string& title, const char* accept,
                  const std::vector<FileFilter>& filters, const std::string& suggestedName = {}) {
    GtkWindow* parent = GTK_WINDOW(host_.nativeHandle());
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent, action, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Only real files and folders: a virtual place has no path to answer.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    // Start where the user last chose something, else at home, rather than
    // on an empty list of recent files.
    gtk_file_chooser_set_current_folder(
        chooser, lastFolder_.empty() ? g_get_home_dir() : lastFolder_.c_str());
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      gtk_file_chooser_set_current_name(chooser, suggestedName.c_str());
    }
    for (const FileFilter& f : filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& p : f.patterns)
        gtk_file_filter_add_pattern(filter, gtkhost::caseInsensitivePattern(p).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // the first one added is selected
    }
    std::string path;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      if (char* name = gtk_file_chooser_get_filename(chooser)) {
        path = name;
        g_free(name);
        gchar* folder = action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                            ? g_strdup(path.c_str())
                            : g_path_get_dirname(path.c_str());
        lastFolder_ = folder;
        g_free(folder);
      }
    }
    gtk_widget_destroy(dialog);
    return path;
  }

  WebHost& host_;
  std::string lastFolder_;
};

}  // namespace

std::unique_ptr<Dialogs> createGtkDialogs(WebHost& host) {
  return std::make_unique<GtkDialogs>(host);
}

}  // namespace ostrel
