// Separable Catmull-Rom resampling, one output row at a time: a vertical
// pass into a row of floats, then a horizontal pass into 8-bit pixels.
#include "backend/media/image_scale.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

constexpr double kSupport = 2.0;

// The vertical pass is one long multiply-add over contiguous rows; GCC
// vectorises it only at -O3, and AVX2 doubles the width where the CPU has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define OSTREL_HOT_LOOP __attribute__((noinline, optimize("O3"), target_clones("avx2", "default")))
#else
#define OSTREL_HOT_LOOP
#endif

OSTREL_HOT_LOOP
void accumulateRow(float* __restrict acc, const uint8_t* __restrict row, size_t n, float w) {
  for (size_t i = 0; i < n; ++i) acc[i] += w * float(row[i]);
}

// For every destination column (or row): the first source index it reads
// and the normalised weights of the source pixels from there on.
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weights;  // count[i] weights per destination index
  int maxCount = 0;
};

Taps makeTaps(int srcLen, int dstLen) {
  Taps t;
  t.first.resize(size_t(dstLen));
  t.count.resize(size_t(dstLen));
  const double scale = double(srcLen) / double(dstLen);
  // Shrinking stretches the kernel over `scale` source pixels per step so
  // that no source pixel is skipped; enlarging uses it as it is.
  const double argScale = scale > 1 ? 1.0 / scale : 1.0;
  const double halfWidth = scale > 1 ? kSupport * scale : kSupport;
  std::vector<double> w;
  for (int x = 0; x < dstLen; ++x) {
    const double center = (x + 0.5) * scale - 0.5;
    int i = std::max(0, int(std::floor(center - halfWidth)));
    int j = std::min(srcLen, int(std::ceil(center + halfWidth)) + 1);
    w.clear();
    double sum = 0;
    for (int k = i; k < j; ++k) {
      const double v = catmullRomWeight(std::abs(center - k) * argScale);
      w.push_back(v);
      sum += v;
    }
    // Trim zero weights at both ends so the inner loops stay short.
    size_t lo = 0, hi = w.size();
    while (lo < hi && w[lo] == 0) ++lo;
    while (hi > lo && w[hi - 1] == 0) --hi;
    if (lo == hi || sum == 0) {  // cannot happen for sane sizes; nearest pixel
      t.first[size_t(x)] = std::clamp(int(std::lround(center)), 0, srcLen - 1);
      t.count[size_t(x)] = 1;
      t.weights.push_back(1.0f);
      t.maxCount = std::max(t.maxCount, 1);
      continue;
    }
    t.first[size_t(x)] = i + int(lo);
    t.count[size_t(x)] = int(hi - lo);
    for (size_t k = lo; k < hi; ++k) t.weights.push_back(float(w[k] / sum));
    t.maxCount = std::max(t.maxCount, int(hi - lo));
  }
  return t;
}

uint8_t toByte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

double catmullRomWeight(double t) {
  t = std::abs(t);
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

std::pair<int, int> thumbnailSize(int w, int h) {
  if (w <= kThumbSide && h <= kThumbSide) return {w, h};
  const double f = double(kThumbSide) / double(std::max(w, h));
  return {std::max(1, int(w * f)), std::max(1, int(h * f))};
}

DecodedImage scaleCatmullRom(const DecodedImage& src, int dstW, int dstH) {
  DecodedImage dst;
  dst.width = dst.fullWidth = dstW;
  dst.height = dst.fullHeight = dstH;
  dst.rgb.resize(size_t(dstW) * size_t(dstH) * 3);
  const int sw = src.width, sh = src.height;
  const Taps tx = makeTaps(sw, dstW);
  const Taps ty = makeTaps(sh, dstH);

  // For each output row: the vertical pass first (most of the work when
  // shrinking, along whole contiguous rows), into one row of floats, then
  // the horizontal pass over that row.
  const size_t rowLen = size_t(sw) * 3;
  std::vector<float> acc(rowLen);
  const float* wy = ty.weights.data();
  for (int y = 0; y < dstH; ++y) {
    const int n = ty.count[size_t(y)];
    const uint8_t* first = src.rgb.data() + size_t(ty.first[size_t(y)]) * rowLen;
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = 0; k < n; ++k) accumulateRow(acc.data(), first + size_t(k) * rowLen, rowLen, wy[k]);
    wy += n;

    uint8_t* out = dst.rgb.data() + size_t(y) * size_t(dstW) * 3;
    const float* wx = tx.weights.data();
    for (int x = 0; x < dstW; ++x) {
      const float* p = acc.data() + size_t(tx.first[size_t(x)]) * 3;
      float r = 0, g = 0, b = 0;
      for (int k = 0, m = tx.count[size_t(x)]; k < m; ++k, p += 3) {
        r += wx[k] * p[0];
        g += wx[k] * p[1];
        b += wx[k] * p[2];
      }
      wx += tx.count[size_t(x)];
      out[x * 3] = toByte(r);
      out[x * 3 + 1] = toByte(g);
      out[x * 3 + 2] = toByte(b);
    }
  }
  return dst;
}

}  // namespace ostrel
