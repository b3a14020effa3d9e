#include "backend/player/playback_worker.h"

#include <algorithm>

#include "backend/player/native_player.h"
#include "backend/player/sample_time.h"

namespace ostrel {

PlaybackWorker::PlaybackWorker(CurrentPlayer current, Report report, Wakeup& wake,
                               ReporterTiming timing)
    : current_(std::move(current)), report_(std::move(report)), wake_(wake), timing_(timing) {
  // A thread of its own rather than a pooled task: it feeds real-time audio
  // and must not wait behind scans or saves, and a slow read here must not
  // hold up a pool worker either.
  thread_ = std::thread([this] { run(); });
}

PlaybackWorker::~PlaybackWorker() {
  quit_ = true;
  wake_.signal();
  thread_.join();
}

void PlaybackWorker::follow(std::shared_ptr<NativePlayer> player) {
  {
    std::lock_guard lock(startMu_);
    started_ = std::move(player);
  }
  wake_.signal();
}

void PlaybackWorker::run() {
  std::shared_ptr<NativePlayer> reporting;  // whose progress is reported
  Clock::time_point nextTick;
  std::shared_ptr<NativePlayer> ended;  // owed a (0, 0) report at endDue
  Clock::time_point endDue;
  while (!quit_) {
    {
      std::lock_guard lock(startMu_);
      if (started_) {
        reporting = std::move(started_);
        nextTick = Clock::now() + timing_.tick;
      }
    }
    const std::shared_ptr<NativePlayer> playing = current_();
    if (playing) decodeAhead(*playing);

    const auto now = Clock::now();
    if (reporting && reporting->chain->ended()) {
      if (playing == reporting) {
        ended = reporting;
        endDue = now + timing_.endDelay;
      }
      reporting.reset();
    } else if (reporting && now >= nextTick) {
      if (playing != reporting) {
        reporting.reset();  // stopped or replaced: end without a report
      } else {
        tick(*reporting);
        nextTick = std::max(nextTick + timing_.tick, now);
      }
    }
    if (ended && now >= endDue) {
      // A stop or a new file within the delay takes the end's place.
      if (current_() == ended) report_(0, 0);
      ended.reset();
    }

    // With nothing due, sleep until woken (an hour at most; the maximum
    // time point would overflow the wait's clock conversion).
    auto deadline = now + std::chrono::hours(1);
    if (reporting) deadline = std::min(deadline, nextTick);
    if (ended) deadline = std::min(deadline, endDue);
    wake_.waitUntil(deadline);
  }
}

void PlaybackWorker::decodeAhead(NativePlayer& player) {
  PlayerStream::Ring& ring = player.chain->ring();
  while (!quit_) {
    std::lock_guard io(player.ioMu);
    if (!player.streamer || player.decodedToEnd) return;
    AudioBlock* block = ring.writeSlot();
    if (!block) return;  // full: the output frees a block and wakes us
    block->generation = player.chain->generation();
    block->startFrame = player.decodePos;
    block->frames = player.streamer->readStereo(block->samples, AudioBlock::kFrames);
    block->last = block->frames == 0;
    player.decodePos += static_cast<int64_t>(block->frames);
    player.decodedToEnd = block->last;
    ring.publish();
  }
}

void PlaybackWorker::tick(NativePlayer& player) {
  double position = 0;
  double length = 0;
  {
    std::lock_guard lock(player.mu);
    if (player.paused) return;
    position = samplesToSeconds(player.chain->position(), player.format.sampleRate);
    length = samplesToSeconds(player.length, player.format.sampleRate);
  }
  report_(position, length);
}

}  // namespace ostrel
