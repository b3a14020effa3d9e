#include "backend/library/scan_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "backend/library/library.h"

namespace ostrel {
namespace {

struct Node;

// One listed name of a folder that matters to the scan.
struct Item {
  std::string name;
  Node* folder = nullptr;  // set for a sub-folder to enter
  WalkFile file;           // a new media file otherwise
};

struct Node {
  std::string path;
  std::vector<Item> items;  // sorted by name once listed
};

// isSupportedMedia for a bare name, without allocating for the usual
// short ASCII extension.
bool hasMediaExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view ext = name.substr(dot);
  if (ext.size() > 8) return false;  // longer than any media extension, in any case
  char buf[8];
  for (size_t i = 0; i < ext.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ext[i]);
    if (c >= 0x80) return isSupportedMedia(name);  // non-ASCII: the full rule
    buf[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  std::string_view lower(buf, ext.size());
  return isAudioExtension(lower) || isVideoExtension(lower);
}

std::string childPath(const std::string& dir, std::string_view name) {
  if (dir == ".") return std::string(name);  // as a lexical join would give
  std::string p;
  p.reserve(dir.size() + 1 + name.size());
  p = dir;
  if (p.empty() || p.back() != '/') p += '/';
  p += name;
  return p;
}

class Walker {
 public:
  explicit Walker(const KnownFilter& known) : known_(known) {}

  Node* root(const std::string& path) {
    root_ = newNode(path);
    return root_;
  }

  void run(Node* start, int threads) {
    queue_.push_back(start);
    pending_ = 1;
    std::vector<std::thread> extra;
    for (int i = 1; i < threads; ++i) {
      try {
        extra.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers; this thread still walks everything
      }
    }
    work();
    for (auto& t : extra) t.join();
  }

 private:
  void work() {
    for (;;) {
      Node* n;
      {
        std::unique_lock lk(mu_);
        cv_.wait(lk, [&] { return !queue_.empty() || pending_ == 0; });
        if (queue_.empty()) return;
        n = queue_.back();  // depth first keeps the working set small
        queue_.pop_back();
      }
      std::vector<Node*> found = list(*n);
      std::lock_guard lk(mu_);
      for (Node* c : found) queue_.push_back(c);
      pending_ += found.size();
      if (--pending_ == 0 || !found.empty()) cv_.notify_all();
    }
  }

  Node* newNode(std::string path) {
    auto owned = std::make_unique<Node>();
    owned->path = std::move(path);
    Node* n = owned.get();
    std::lock_guard lk(nodesMu_);
    nodes_.push_back(std::move(owned));
    return n;
  }

  // Lists one folder; returns its sub-folders for the queue.
  std::vector<Node*> list(Node& n) {
    std::vector<Node*> folders;
    // Links below the root are never entered (no loops); the root itself
    // may be a link to the folder the user picked.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (&n == root_ ? 0 : O_NOFOLLOW);
    int fd = open(n.path.c_str(), flags);
    if (fd < 0) return folders;
    DIR* dir = fdopendir(fd);
    if (!dir) {
      close(fd);
      return folders;
    }
    std::vector<std::string> media;
    while (dirent* e = readdir(dir)) {
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      unsigned type = e->d_type;
      if (type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
      }
      if (type == DT_DIR) {
        if (isSkippedFolderName(name)) continue;
        Node* c = newNode(childPath(n.path, name));
        n.items.push_back({std::string(name), c, {}});
        folders.push_back(c);
      } else if (hasMediaExtension(name)) {
        media.emplace_back(name);
      }
    }
    addMedia(n, dirfd(dir), media);
    closedir(dir);
    std::sort(n.items.begin(), n.items.end(),
              [](const Item& a, const Item& b) { return a.name < b.name; });
    return folders;
  }

  // Only media files the library does not know yet are examined.
  void addMedia(Node& n, int fd, std::vector<std::string>& names) {
    if (names.empty()) return;
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back(childPath(n.path, name));
    std::vector<bool> known(paths.size(), false);
    if (known_) known_(paths, known);
    for (size_t i = 0; i < names.size(); ++i) {
      if (known[i]) continue;
      // A link counts as a file of its own when it leads to a regular
      // file (its size is the target's, what will be played); a FIFO,
      // device or socket named like media is not media, and a link to one
      // or to nothing is not either.
      struct stat st;
      if (fstatat(fd, names[i].c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      n.items.push_back({std::move(names[i]), nullptr, {std::move(paths[i]), int64_t(st.st_size)}});
    }
  }

  const KnownFilter& known_;
  Node* root_ = nullptr;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Node*> queue_;
  size_t pending_ = 0;
  std::mutex nodesMu_;
  std::deque<std::unique_ptr<Node>> nodes_;
};

// Depth-first, pre-order flattening of the listed tree.
std::vector<WalkFile> flatten(Node* root) {
  std::vector<WalkFile> out;
  struct Frame {
    Node* node;
    size_t next;
  };
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.node->items.size()) {
      stack.pop_back();
      continue;
    }
    Item& it = f.node->items[f.next++];
    if (it.folder) {
      stack.push_back({it.folder, 0});
    } else {
      out.push_back(std::move(it.file));
    }
  }
  return out;
}

}  // namespace

bool isSkippedFolderName(std::string_view name) {
  return (!name.empty() && name.front() == '.') || name == "node_modules" ||
         name == "__pycache__";
}

std::string cleanScanPath(std::string_view path) {
  if (path.empty()) return {};
  const bool absolute = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;  // "/.." is "/"
    }
    parts.push_back(part);
  }
  if (parts.empty()) return std::string(1, absolute ? '/' : '.');
  std::string out;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k || absolute) out += '/';
    out += parts[k];
  }
  return out;
}

std::vector<WalkFile> walkMediaTree(const std::string& dir, const KnownFilter& isKnown,
                                    int threads) {
  Walker w(isKnown);
  Node* root = w.root(dir);
  w.run(root, std::max(1, threads));
  return flatten(root);
}

}  // namespace ostrel
