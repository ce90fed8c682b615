// The timer tick of the heavy scene on its page in headless Chromium: the
// steps, the redraw and the copy of the canvas to the page, 200 ticks timed
// with performance.now() after the same 300 warm-up ticks the native
// benchmark (BM_TimerTick) runs first. Prints milliseconds per tick.
//
//   node page_speed.js --labkit LABKIT --page labplayer.html --out DIR [--chromium BINARY] [--build baseline]
//
// --build baseline times the player the page carries for browsers without
// SIMD or bulk memory instead of the one Chromium runs.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser } = require('./cdp');

const o = { chromium: 'chromium' };
const argv = process.argv.slice(2);
for (let i = 0; i + 1 < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
if (!o.labkit || !o.page || !o.out) {
  console.error('usage: node page_speed.js --labkit LABKIT --page labplayer.html --out DIR [--chromium BINARY] [--build baseline]');
  process.exit(2);
}
const out = path.resolve(o.out);
fs.mkdirSync(out, { recursive: true });
const scene = path.resolve(__dirname, '..', '..', 'experiments', 'heavy.json');
const file = path.join(out, 'heavy.html');
execFileSync(path.resolve(o.labkit), ['pack', scene, '-o', file, '--web', '--player', o.page, '--force']);

(async () => {
  const browser = Browser.launch(o.chromium);
  const page = await browser.newPage(1024, 722);
  await page.open('file://' + file + '?seed=1&autoplay=0' + (o.build ? '&wasm=' + o.build : ''));
  const build = await page.eval('labplayer.build()');
  const [w, h] = await page.eval('labplayer.size()');
  await page.resize(w, h + 22);
  await page.eval('labplayer.tick(300)');
  const runs = [];
  for (let r = 0; r < 5; ++r)
    runs.push(await page.eval('(() => { const t = performance.now(); labplayer.tick(200); return (performance.now() - t) / 200; })()'));
  await browser.close();
  runs.sort((a, b) => a - b);
  console.log(JSON.stringify({ scene: `heavy ${w} x ${h}`, build, msPerTick: runs[2], runs }));
})().catch((e) => {
  console.error('page_speed: ' + e.stack);
  process.exit(1);
});
