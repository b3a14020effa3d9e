// Looks for what the web engine's audio sink would use, in its order: a
// PulseAudio server (or PipeWire's Pulse service), a PipeWire server, then
// an ALSA playback device. The server sockets are found where their client
// libraries look for them, and a socket counts only when something accepts
// a connection on it (a stale socket file is left by a crashed server).

#include "platform/audio_output.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool acceptsConnections(const std::string& socketPath) {
  sockaddr_un addr{};
  if (socketPath.empty() || socketPath.size() >= sizeof(addr.sun_path)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size());
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  close(fd);
  return ok;
}

bool pulseServer() {
  std::string server = envText("PULSE_SERVER");
  if (!server.empty()) {
    // "unix:/path" or a bare path is checked; a network server is trusted.
    if (server.rfind("unix:", 0) == 0) return acceptsConnections(server.substr(5));
    if (server[0] == '/') return acceptsConnections(server);
    return true;
  }
  std::string runtime = envText("PULSE_RUNTIME_PATH");
  if (!runtime.empty()) return acceptsConnections(runtime + "/native");
  std::string xdg = envText("XDG_RUNTIME_DIR");
  return !xdg.empty() && acceptsConnections(xdg + "/pulse/native");
}

bool pipewireServer() {
  std::string xdg = envText("XDG_RUNTIME_DIR");
  std::string name = envText("PIPEWIRE_REMOTE");
  if (name.empty()) name = "pipewire-0";
  if (name[0] == '/') return acceptsConnections(name);
  return !xdg.empty() && acceptsConnections(xdg + "/" + name);
}

// A PCM playback device node: /dev/snd/pcmC<card>D<device>p.
bool alsaPlaybackDevice() {
  DIR* dir = opendir("/dev/snd");
  if (!dir) return false;
  bool found = false;
  while (dirent* e = readdir(dir)) {
    size_t n = std::strlen(e->d_name);
    if (std::strncmp(e->d_name, "pcmC", 4) == 0 && n > 4 && e->d_name[n - 1] == 'p') {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

AudioOutputInfo detectAudioOutput() {
  if (pulseServer()) return {true, "pulse"};
  if (pipewireServer()) return {true, "pipewire"};
  if (alsaPlaybackDevice()) return {true, "alsa"};
  return {};
}

}  // namespace ostrel
