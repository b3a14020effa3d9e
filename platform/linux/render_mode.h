#pragma once
// Whether a web view should composite through the GPU.
//
// Without a GPU render node, the engine's GL runs on the CPU (Mesa's
// llvmpipe), and compositing the whole window for every small change (the
// progress text, a playing mark) costs most of a core while a track plays.
// There, painting only what changed is far cheaper.

#include <string>

namespace ostrel::gtkhost {

// True when `driDir` holds a render node (renderD*) we may open for reading
// and writing, and software GL was not asked for (`alwaysSoftware`, the value
// of LIBGL_ALWAYS_SOFTWARE, set to anything but "" or "0").
bool gpuCompositingAvailable(const std::string& driDir, const char* alwaysSoftware);

// The same for this machine: /dev/dri and the environment.
bool gpuCompositingAvailable();

}  // namespace ostrel::gtkhost
