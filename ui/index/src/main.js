// Entry point of the page's script.
import { renders } from './core/renders.js';
import { renderSidebar, wireSidebar } from './views/sidebar.js';
import { renderContent, renderContinueRow, updatePlayingMarks } from './views/views.js';
import { renderNowPlaying, updateProgress } from './bar/bar.js';
import { renderQueue } from './views/queue-panel.js';
import { wireMediaElements } from './playback/media-events.js';
import { exportGlobals } from './shell/globals.js';
import { init } from './shell/init.js';
import { installMiniClient } from './desktop/mini-client.js';
import { installDesktopControls } from './desktop/desktop-controls.js';
import { exportExtras, wireExtras } from './shell/page-extras.js';
import { installAvFeatures } from './shell/av-features.js';

Object.assign(renders, {
  sidebar: renderSidebar,
  content: renderContent,
  bar: renderNowPlaying,
  queue: renderQueue,
  progress: updateProgress,
  continueRow: renderContinueRow,
  playingMarks: updatePlayingMarks,
});

exportGlobals(window);
installMiniClient(window);
installDesktopControls(window);
exportExtras(window);
wireExtras();
wireMediaElements();
installAvFeatures(window);
wireSidebar();
init();
