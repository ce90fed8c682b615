// The timer tick of the heavy scene on its page in headless Chromium beside
// the native one: the steps, the redraw and the copy of the canvas to the
// page, timed with performance.now() over 200 ticks after the same 300
// warm-up ticks the native benchmark (BM_TimerTick) runs first, for each of
// the page's two players. This machine's speed changes from minute to
// minute with the load of other work, so the two take turns: each round
// times the native tick (the fastest of three repetitions) and then each
// player (the fastest of five runs of 200 ticks), and sets the players
// against that round's native tick. Prints JSON: milliseconds a tick, the
// rounds and their ratios, the medians over the rounds, and the fastest
// page tick of all against the fastest native one.
//
//   node page_speed.js --labkit LABKIT --page labplayer.html --out DIR --bench SCENE_BENCH
//                      [--chromium BINARY] [--rounds N]
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser } = require('./cdp');

const o = { chromium: 'chromium', rounds: '7' };
const argv = process.argv.slice(2);
for (let i = 0; i + 1 < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
if (!o.labkit || !o.page || !o.out || !o.bench) {
  console.error('usage: node page_speed.js --labkit LABKIT --page labplayer.html --out DIR --bench SCENE_BENCH' +
    ' [--chromium BINARY] [--rounds N]');
  process.exit(2);
}
const out = path.resolve(o.out);
fs.mkdirSync(out, { recursive: true });
const scene = path.resolve(__dirname, '..', '..', 'experiments', 'heavy.json');
const file = path.join(out, 'heavy.html');
execFileSync(path.resolve(o.labkit), ['pack', scene, '-o', file, '--web', '--player', o.page, '--force'],
  { stdio: ['ignore', 'ignore', 'inherit'] });

// The native tick: milliseconds, the fastest of three repetitions.
function native() {
  const json = JSON.parse(execFileSync(path.resolve(o.bench),
    ['--benchmark_filter=^BM_TimerTick/', '--benchmark_repetitions=3', '--benchmark_format=json'], { encoding: 'utf8' }));
  const runs = json.benchmarks.filter((x) => x.name.startsWith('BM_TimerTick') && x.run_type !== 'aggregate');
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[runs[0].time_unit];
  return Math.min(...runs.map((b) => b.real_time * scale));
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };

(async () => {
  const browser = Browser.launch(o.chromium);
  const builds = ['modern', 'baseline'];
  const pages = {};
  let size = '';
  for (const build of builds) {
    const page = await browser.newPage(1024, 722);
    await page.open('file://' + file + '?seed=1&autoplay=0' + (build === 'baseline' ? '&wasm=baseline' : ''));
    const runs = await page.eval('labplayer.build()');
    if (runs !== build) throw new Error(`the page runs the ${runs} player, not the ${build} one`);
    const [w, h] = await page.eval('labplayer.size()');
    size = `${w} x ${h}`;
    await page.resize(w, h + 22);
    await page.eval('labplayer.tick(300)');
    pages[build] = page;
  }
  const result = { scene: `heavy ${size}`, native: [], builds: {} };
  for (const build of builds) result.builds[build] = { runs: [], ratios: [] };
  for (let r = 0; r < Number(o.rounds); ++r) {
    const n = native();
    result.native.push(n);
    for (const build of builds) {
      let ms = Infinity;
      for (let k = 0; k < 5; ++k)
        ms = Math.min(ms, await pages[build].eval(
          '(() => { const t = performance.now(); labplayer.tick(200); return (performance.now() - t) / 200; })()'));
      result.builds[build].runs.push(ms);
      result.builds[build].ratios.push(ms / n);
    }
  }
  await browser.close();
  result.nativeMs = median(result.native);
  result.nativeFastestMs = Math.min(...result.native);
  for (const build of builds) {
    const b = result.builds[build];
    b.msPerTick = median(b.runs);
    b.ratio = median(b.ratios);
    b.fastestMs = Math.min(...b.runs);
    b.fastestRatio = b.fastestMs / result.nativeFastestMs;
  }
  console.log(JSON.stringify(result));
})().catch((e) => {
  console.error('page_speed: ' + e.stack);
  process.exit(1);
});
