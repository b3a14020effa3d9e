// Picture-in-picture for the video, where the web engine offers it.
import { showToast } from '../core/toasts.js';
import { videoEl, playQuietly } from '../playback/elements.js';

const button = () => document.getElementById('v-pip');

function supported() {
  return !!(document.pictureInPictureEnabled && videoEl().requestPictureInPicture);
}

export async function togglePictureInPicture() {
  const v = videoEl();
  if (document.pictureInPictureElement) {
    await document.exitPictureInPicture().catch(() => {});
    return;
  }
  if (!supported()) return showToast('Picture-in-picture not supported');
  if (v.paused) playQuietly(v, false);
  try {
    await v.requestPictureInPicture();
  } catch (err) {
    showToast(`Picture-in-picture failed: ${err && err.message ? err.message : err}`);
  }
}

export function wirePictureInPicture() {
  const v = videoEl();
  v.addEventListener('enterpictureinpicture', () => button()?.classList.add('on'));
  v.addEventListener('leavepictureinpicture', () => button()?.classList.remove('on'));
}
