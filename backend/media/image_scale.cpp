// Separable Catmull-Rom resampling: a horizontal pass into a float buffer,
// then a vertical pass into 8-bit pixels.
#include "backend/media/image_scale.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

constexpr double kSupport = 2.0;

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

  // Horizontal pass: sh rows of dstW pixels, as floats.
  std::vector<float> mid(size_t(sh) * size_t(dstW) * 3);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* row = src.rgb.data() + size_t(y) * size_t(sw) * 3;
    float* out = mid.data() + size_t(y) * size_t(dstW) * 3;
    const float* w = tx.weights.data();
    for (int x = 0; x < dstW; ++x) {
      const uint8_t* p = row + size_t(tx.first[size_t(x)]) * 3;
      float r = 0, g = 0, b = 0;
      for (int k = 0, n = tx.count[size_t(x)]; k < n; ++k, p += 3) {
        r += w[k] * p[0];
        g += w[k] * p[1];
        b += w[k] * p[2];
      }
      w += tx.count[size_t(x)];
      out[x * 3] = r;
      out[x * 3 + 1] = g;
      out[x * 3 + 2] = b;
    }
  }

  // Vertical pass: accumulate whole rows so memory is read in order.
  std::vector<float> acc(size_t(dstW) * 3);
  const float* w = ty.weights.data();
  for (int y = 0; y < dstH; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = 0, n = ty.count[size_t(y)]; k < n; ++k) {
      const float* in = mid.data() + size_t(ty.first[size_t(y)] + k) * size_t(dstW) * 3;
      const float wk = w[k];
      for (size_t i = 0; i < acc.size(); ++i) acc[i] += wk * in[i];
    }
    w += ty.count[size_t(y)];
    uint8_t* out = dst.rgb.data() + size_t(y) * size_t(dstW) * 3;
    for (size_t i = 0; i < acc.size(); ++i) out[i] = toByte(acc[i]);
  }
  return dst;
}

}  // namespace ostrel
