// Entry point of the page's script.
import { renders } from './renders.js';
import { renderSidebar, wireSidebar } from './sidebar.js';
import { renderContent, renderContinueRow, updatePlayingMarks } from './views.js';
import { renderNowPlaying, updateProgress } from './bar.js';
import { renderQueue } from './queue-panel.js';
import { wireMediaElements } from './media-events.js';
import { exportGlobals } from './globals.js';
import { init } from './init.js';
import { installMiniClient } from './mini-client.js';
import { installDesktopControls } from './desktop-controls.js';
import { exportExtras, wireExtras } from './page-extras.js';
import { installAvFeatures } from './av-features.js';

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
