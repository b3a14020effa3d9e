#pragma once
// Whether this machine's GL runs on a GPU.
//
// Without a GPU render node, the engine's GL runs on the CPU (Mesa's
// llvmpipe): painting the page's tiles through it is several times slower
// than the engine's own CPU rasterizer (see paintOnCpuWithoutGpu).

#include <string>

namespace ostrel::gtkhost {

// True when `driDir` holds a render node (renderD*) we may open for reading
// and writing, and software GL was not asked for (`alwaysSoftware`, the value
// of LIBGL_ALWAYS_SOFTWARE, set to anything but "" or "0").
bool gpuAvailable(const std::string& driDir, const char* alwaysSoftware);

// The same for this machine: /dev/dri and the environment.
bool gpuAvailable();

}  // namespace ostrel::gtkhost
