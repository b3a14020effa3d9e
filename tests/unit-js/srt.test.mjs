// SubRip to WebVTT conversion.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { srtToVtt, toWebVtt, isWebVtt } from '../../ui/index/src/video/srt.js';

const TWO_CUES = 'WEBVTT\n\n00:00:01.000 --> 00:00:05.000\nHello\n\n00:00:06.500 --> 00:00:08.000\nSecond\nline two\n';

test('srtToVtt', () => {
  const cases = [
    ['plain', '1\n00:00:01,000 --> 00:00:05,000\nHello\n\n2\n00:00:06,500 --> 00:00:08,000\nSecond\nline two\n', TWO_CUES],
    ['BOM and CRLF', '\uFEFF1\r\n00:00:01,000 --> 00:00:05,000\r\nHello\r\n\r\n2\r\n00:00:06,500 --> 00:00:08,000\r\nSecond\r\nline two\r\n', TWO_CUES],
    ['old Mac CR line ends', '1\r00:00:01,000 --> 00:00:05,000\rHello\r\r2\r00:00:06,500 --> 00:00:08,000\rSecond\rline two', TWO_CUES],
    ['no blank line between cues', '1\n00:00:01,000 --> 00:00:05,000\nHello\n2\n00:00:06,500 --> 00:00:08,000\nSecond\nline two', TWO_CUES],
    ['no cue numbers, extra blank lines', '\n\n00:00:01,000 --> 00:00:05,000\nHello\n\n\n\n00:00:06,500 --> 00:00:08,000\nSecond\nline two\n\n', TWO_CUES],
    ['short stamps and dots', '1\n0:00:01.0 --> 0:00:05.00\nHello\n2\n00:06,5 --> 00:08,000\nSecond\nline two', TWO_CUES],
    ['position hints dropped, arrows in text defused', '1\n00:00:01,000 --> 00:00:05,000 X1:10 X2:20\na --> b\n',
      'WEBVTT\n\n00:00:01.000 --> 00:00:05.000\na -> b\n'],
    ['cue without text left out', '1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nx\n',
      'WEBVTT\n\n00:00:03.000 --> 00:00:04.000\nx\n'],
  ];
  for (const [label, srt, want] of cases) assert.equal(srtToVtt(srt), want, label);
});

test('toWebVtt keeps WebVTT, converts SubRip, refuses other text', () => {
  assert.equal(toWebVtt(`\uFEFF${TWO_CUES}`), TWO_CUES);
  assert.equal(toWebVtt('1\n00:00:01,000 --> 00:00:05,000\nHello\n'), 'WEBVTT\n\n00:00:01.000 --> 00:00:05.000\nHello\n');
  assert.equal(toWebVtt('[Script Info]\nTitle: x\n'), null);
  assert.equal(toWebVtt(''), null);
  assert.equal(isWebVtt('WEBVTT\n'), true);
  assert.equal(isWebVtt('1\n'), false);
});
