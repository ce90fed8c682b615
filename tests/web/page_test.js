// The experiments as pages in headless Chromium, against labkit's headless
// runs of the same scenes:
//  - every sample's first frame on the page equals `labkit render` at the
//    same size: every pixel exact outside the texts' cells, grown by
//    kTextMargin pixels and to the right by one pixel a character (the two
//    font engines' advances differ, most in synthesized bold), where the
//    browser's glyphs stand for Qt's;
//  - gestures through the page (mouse on a scaled page, touch, the page
//    menus, the submarine dialog's slider) end in the same tables as
//    `labkit render --script` with the same steps;
//  - a press that clicks plays the payload's sound through Web Audio;
//  - a damaged payload shows the player's message and leaves a working page;
//  - the page fits the window and refits on a resize;
//  - no page asks the network for anything.
//
//   node page_test.js --labkit LABKIT --headless LAB_HEADLESS_RUN --page labplayer.html
//                     --out DIR [--chromium BINARY] [--only SUBSTRING]
//
// LAB_HEADLESS_RUN is the native build of tests/web/headless_run.cpp: it says
// which boxes the native player shows for a damaged payload.
'use strict';

const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('./cdp');

const kTextMargin = 3;
const kStatusHeight = 22;

function options() {
  const o = { chromium: 'chromium', only: '' };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in { labkit: 1, headless: 1, page: 1, out: 1, chromium: 1, only: 1 }) || i + 1 >= argv.length) {
      console.error('usage: node page_test.js --labkit LABKIT --headless RUN --page labplayer.html --out DIR [--chromium B] [--only S]');
      process.exit(2);
    }
    o[key] = argv[i + 1];
  }
  if (!o.labkit || !o.headless || !o.page || !o.out) {
    console.error('page_test: --labkit, --headless, --page and --out are needed');
    process.exit(2);
  }
  o.out = path.resolve(o.out);
  return o;
}

const opt = options();
const root = path.resolve(__dirname, '..', '..');
const experiments = path.join(root, 'experiments');
fs.mkdirSync(opt.out, { recursive: true });

function labkit(args) {
  try {
    return execFileSync(path.resolve(opt.labkit), args, { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
  } catch (e) {
    throw new Error('labkit ' + args.join(' ') + ' failed: ' + e.stderr);
  }
}

// A page of the scene (or of a player's bytes), in the output folder.
function packPage(name, input) {
  const out = path.join(opt.out, name + '.html');
  labkit(['pack', input, '-o', out, '--web', '--player', opt.page, '--force']);
  return out;
}

const pageUrl = (file, query) => 'file://' + file + '?seed=1&autoplay=0' + (query || '');

// --- PNG, as labkit writes it: 8-bit RGB or RGBA, not interlaced ---------

function decodePng(file) {
  const b = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < b.length) {
    const len = b.readUInt32BE(at);
    const type = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(file + ': a PNG kind this reader does not know');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const up = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      rgba[(y * width + x) * 4] = line[x * channels];
      rgba[(y * width + x) * 4 + 1] = line[x * channels + 1];
      rgba[(y * width + x) * 4 + 2] = line[x * channels + 2];
      rgba[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, rgba };
}

// --- what a page shows ---------------------------------------------------

async function pageCanvas(page) {
  const b64 = await page.eval(`(() => {
    const c = document.getElementById('lab-canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  const [width, height] = await page.eval('labplayer.size()');
  return { width, height, rgba: Buffer.from(b64, 'base64') };
}

// Scene pixel -> page point, at the pixel's centre.
async function pageAt(page, x, y) {
  const r = await page.eval(`(() => { const r = document.getElementById('lab-canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, labplayer.size()]; })()`);
  const [left, top, w, h, [sw, sh]] = r;
  return [left + (x + 0.5) * w / sw, top + (y + 0.5) * h / sh];
}

async function openBox(page) {
  return page.eval(`(() => { const b = document.querySelector('dialog.lab-box[open]');
    return b ? { caption: b.querySelector('.title').textContent, text: b.querySelector('.text').textContent,
                 buttons: [...b.querySelectorAll('button')].map((x) => x.textContent) } : null; })()`);
}

async function clickElement(page, selector) {
  const c = await page.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
    if (!e) return null; const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  if (!c) throw new Error('nothing on the page matches ' + selector);
  await page.click(c[0], c[1]);
}

// --- the cases -----------------------------------------------------------

const results = [];
function check(ok, what) {
  if (!ok) throw new Error(what);
}

// Chromium runs the player built with SIMD and bulk memory; ?wasm=baseline
// asks for the one built for every browser.
async function firstFrame(browser, scene, build = 'modern') {
  const name = path.basename(scene, '.json') + (build === 'modern' ? '' : '-' + build);
  const file = packPage(name, scene);
  const page = await browser.newPage(1280, 800);
  await page.open(pageUrl(file, build === 'modern' ? '' : '&wasm=' + build));
  const running = await page.eval('labplayer.build()');
  check(running === build, 'the page runs the player built for ' + running + ', not ' + build);
  const shown = await pageCanvas(page);
  const boxes = await page.eval('labplayer.textBoxes()');
  await page.close();
  const png = path.join(opt.out, name + '.native.png');
  labkit(['render', scene, '-o', png, '--size', shown.width + 'x' + shown.height, '--force']);
  const native = decodePng(png);
  check(native.width === shown.width && native.height === shown.height, 'the sizes differ');
  const inText = new Uint8Array(shown.width * shown.height);
  for (const [x, y, w, h, text] of boxes) {
    const right = x + w + kTextMargin + [...text].length;
    for (let j = Math.max(0, y - kTextMargin); j < Math.min(shown.height, y + h + kTextMargin); ++j)
      for (let i = Math.max(0, x - kTextMargin); i < Math.min(shown.width, right); ++i)
        inText[j * shown.width + i] = 1;
  }
  let differ = 0, first = null, inside = 0;
  for (let p = 0; p < shown.width * shown.height; ++p) {
    const same = shown.rgba[p * 4] === native.rgba[p * 4] && shown.rgba[p * 4 + 1] === native.rgba[p * 4 + 1] &&
      shown.rgba[p * 4 + 2] === native.rgba[p * 4 + 2];
    if (same) continue;
    if (inText[p]) {
      ++inside;
      continue;
    }
    ++differ;
    if (!first) first = [p % shown.width, Math.floor(p / shown.width)];
    if (process.env.LAB_DEBUG) console.log('differs', p % shown.width, Math.floor(p / shown.width));
  }
  check(differ === 0, differ + ' pixels differ outside the texts, the first at ' + JSON.stringify(first));
  // The browser's glyphs are not Qt's, but each text is there: its cell
  // holds between a third and three times the ink of labkit's (the pixels
  // other than the cell's commonest colour), so that a text left out or
  // drawn as empty boxes fails.
  const ink = (img, x0, y0, x1, y1) => {
    const count = new Map();
    const at = (i, j) => { const p = (j * img.width + i) * 4; return (img.rgba[p] << 16) | (img.rgba[p + 1] << 8) | img.rgba[p + 2]; };
    for (let j = y0; j < y1; ++j) for (let i = x0; i < x1; ++i) count.set(at(i, j), (count.get(at(i, j)) || 0) + 1);
    let common = 0, most = -1;
    for (const [c, n] of count) if (n > most) { most = n; common = c; }
    return (x1 - x0) * (y1 - y0) - most;
  };
  const inkless = [];
  for (const [x, y, w, h, text] of boxes) {
    const x0 = Math.max(0, x), y0 = Math.max(0, y), x1 = Math.min(shown.width, x + w), y1 = Math.min(shown.height, y + h);
    if (x0 >= x1 || y0 >= y1) continue;
    const want = ink(native, x0, y0, x1, y1), got = ink(shown, x0, y0, x1, y1);
    if (want >= 20 && (got * 3 < want || got > want * 3)) inkless.push(`"${text}" ${got} against ${want}`);
  }
  check(inkless.length === 0, 'texts with too little or too much ink on the page: ' + inkless.join('; '));
  return `${shown.width} x ${shown.height}, ${boxes.length} texts (${inside} pixels differ inside them, each with its ink)`;
}

// The same steps on the page and in labkit's script; the page runs paused,
// so that the ticks are the script's.
async function gesture(browser, name, scene, steps, viewport, expect) {
  const file = packPage('gesture-' + name, scene);
  const page = await browser.newPage(viewport[0], viewport[1]);
  await page.open(pageUrl(file));
  const script = [];
  for (const s of steps) {
    if (s.script) script.push(s.script);
    if (s.page) await s.page(page);
  }
  // Menu commands run after the menu's handler: let them.
  await sleep(50);
  const shown = await page.eval('labplayer.state()');
  const errors = page.errors.slice();
  await page.close();
  const scriptFile = path.join(opt.out, 'gesture-' + name + '.script');
  const stateFile = path.join(opt.out, 'gesture-' + name + '.state.json');
  fs.writeFileSync(scriptFile, script.join('\n') + '\n');
  labkit(['render', scene, '--size', (await sizeOf(browser, file)).join('x'), '--script', scriptFile,
    '--state', stateFile, '--force']);
  const native = fs.readFileSync(stateFile, 'utf8');
  fs.writeFileSync(path.join(opt.out, 'gesture-' + name + '.page.json'), shown);
  check(errors.length === 0, 'the page reported errors: ' + errors.join('; '));
  check(shown === native, 'the page\'s tables differ from labkit\'s (see gesture-' + name + '.page.json and .state.json)');
  // And the gesture did what it is for.
  const done = expect(JSON.parse(shown));
  check(done === true, 'the same tables, but ' + done);
  return 'same tables';
}

const sizes = new Map();
async function sizeOf(browser, file) {
  if (!sizes.has(file)) {
    const page = await browser.newPage(800, 600);
    await page.open(pageUrl(file));
    sizes.set(file, await page.eval('labplayer.size()'));
    await page.close();
  }
  return sizes.get(file);
}

// Steps that do the same on the page and in the script.
const step = {
  tick: (n) => ({ script: 'tick ' + n, page: (p) => p.eval(`labplayer.tick(${n})`) }),
  // The pointer comes to the scene before it presses there.
  down: (b, x, y) => ({ script: `move ${x} ${y}\ndown ${b} ${x} ${y}`, page: async (p) => {
    const [px, py] = await pageAt(p, x, y);
    await p.mouse('mouseMoved', px, py);
    await p.mouse('mousePressed', px, py, b, { left: 1, right: 2, middle: 4 }[b]);
  } }),
  move: (x, y, b = 'left') => ({ script: `move ${x} ${y}`, page: async (p) => {
    const [px, py] = await pageAt(p, x, y);
    await p.mouse('mouseMoved', px, py, b, { left: 1, right: 2, middle: 4 }[b]);
  } }),
  up: (b, x, y) => ({ script: `up ${b} ${x} ${y}`, page: async (p) => {
    const [px, py] = await pageAt(p, x, y);
    await p.mouse('mouseReleased', px, py, b, 0);
  } }),
  // A menu opened by a right click (it opens on the release), then an item
  // chosen by its caption.
  menu: (x, y, caption, command) => ({ script: `move ${x} ${y}\ndown right ${x} ${y}\nup right ${x} ${y}\nmenu ${command}`, page: async (p) => {
    const [px, py] = await pageAt(p, x, y);
    await p.mouse('mouseMoved', px, py);
    await p.mouse('mousePressed', px, py, 'right', 2);
    await p.mouse('mouseReleased', px, py, 'right', 0);
    const captions = await p.eval(`[...document.querySelectorAll('.lab-menu .item')].map((e) => e.lastChild.textContent)`);
    const i = captions.findIndex((c) => c === caption);
    check(i >= 0, 'the menu lacks "' + caption + '": ' + JSON.stringify(captions));
    await clickElement(p, `.lab-menu .item:nth-of-type(${i + 1})`);
    await sleep(20);
  } }),
  slider: (v) => ({ script: 'slider ' + v, page: async (p) => {
    const open = await p.eval(`!!document.querySelector('dialog.lab-submarine[open]')`);
    check(open, 'the submarine dialog did not open');
    await p.eval(`(() => { const s = document.querySelector('dialog.lab-submarine input');
      s.value = '${v}'; s.dispatchEvent(new Event('input')); })()`);
  } }),
  ok: () => ({ script: 'close', page: (p) => clickElement(p, 'dialog.lab-submarine button') }),
  // The page's own texts under a selector, as they are now (no script line).
  texts: (selector, want) => ({ page: async (p) => {
    const got = await p.eval(`[...document.querySelectorAll(${JSON.stringify(selector)})].map((e) => e.textContent)`);
    check(JSON.stringify(got) === JSON.stringify(want), selector + ': ' + JSON.stringify(got));
  } }),
  // A tap: a touch that does not move is the left button pressed and
  // released there.
  tap: (x, y) => ({ script: `move ${x} ${y}\ndown left ${x} ${y}\nup left ${x} ${y}`, page: async (p) => {
    const at = await pageAt(p, x, y);
    await p.touch('touchStart', [at]);
    await p.touch('touchEnd', []);
  } }),
  touchDrag: (points) => ({
    script: `down left ${points[0][0]} ${points[0][1]}\n` + points.map(([x, y]) => `move ${x} ${y}`).join('\n') +
      `\nup left ${points[points.length - 1][0]} ${points[points.length - 1][1]}`,
    page: async (p) => {
      const at = [];
      for (const [x, y] of points) at.push(await pageAt(p, x, y));
      const [x0, y0] = await pageAt(p, points[0][0], points[0][1]);
      await p.touch('touchStart', [[x0, y0]]);
      for (const q of at) await p.touch('touchMove', [q]);
      await p.touch('touchEnd', []);
    },
  }),
};

async function damaged(browser, name, mangle) {
  const good = packPage('damaged-source', path.join(experiments, 'boiling-water.json'));
  const bare = path.join(opt.out, 'damaged-' + name + '.bin');
  labkit(['pack', path.join(experiments, 'boiling-water.json'), '-o', bare, '--bare', '--force']);
  fs.writeFileSync(bare, mangle(fs.readFileSync(bare)));
  // The page around the damaged payload, as labkit would write it were it whole.
  const html = fs.readFileSync(good, 'latin1');
  const open = '<script id="lab-payload" type="application/octet-stream">';
  const start = html.indexOf(open) + open.length;
  const end = html.indexOf('</script>', start);
  const file = path.join(opt.out, 'damaged-' + name + '.html');
  fs.writeFileSync(file, html.slice(0, start) + '\n' + fs.readFileSync(bare).toString('base64') + '\n' + html.slice(end), 'latin1');
  // What the native player shows at start-up from the same file.
  const expected = execFileSync(path.resolve(opt.headless), ['--messages', bare]).toString();
  const messages = expected.split('\n').filter((l) => l.startsWith('message: ')).map((l) => l.slice(9));
  check(messages.length > 0, 'the native player shows no message for this payload');
  const page = await browser.newPage(1280, 800);
  await page.open(pageUrl(file));
  for (const m of messages) {
    const box = await openBox(page);
    check(box && box.text === m, 'expected the box "' + m + '", found ' + JSON.stringify(box));
    await clickElement(page, 'dialog.lab-box[open] button');
  }
  check((await openBox(page)) === null, 'a box is still open');
  // Still working: the general menu opens on a right press and closes on Escape.
  const [px, py] = await pageAt(page, 100, 100);
  await page.mouse('mouseMoved', px, py);
  await page.mouse('mousePressed', px, py, 'right', 2);
  await page.mouse('mouseReleased', px, py, 'right', 0);
  const captions = await page.eval(`[...document.querySelectorAll('.lab-menu .item')].map((e) => e.lastChild.textContent)`);
  check(JSON.stringify(captions) === JSON.stringify(['静态/动态', '退出', '适合窗口 (F2)', '重新开始 (F5)', '全屏 (F11)', '帮助 (F1)']), 'the menu of the empty scene: ' + JSON.stringify(captions));
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  check(!(await page.eval(`!!document.querySelector('.lab-menu')`)), 'Escape did not close the menu');
  await page.eval('labplayer.tick(3)');
  const state = JSON.parse(await page.eval('labplayer.state()'));
  await page.close();
  check(!state.beakers && !state.lamps, 'the scene is not empty after a damaged payload');
  return messages.map((m) => '"' + m + '"').join(', ');
}

// A press on the stopwatch's crown clicks, as in the native player: the
// page decodes the payload's WAV and starts it (the press unlocked audio).
async function sound(browser) {
  const scene = path.join(experiments, 'boiling-water.json');
  const file = packPage('sound', scene);
  const script = path.join(opt.out, 'sound.script');
  fs.writeFileSync(script, 'move 888 90\ndown left 888 90\nup left 888 90\ntick 2\n');
  const log = spawnSync(path.resolve(opt.labkit), ['render', scene, '--script', script, '-o',
    path.join(opt.out, 'sound.png'), '--force'], { stdio: ['ignore', 'ignore', 'pipe'] }).stderr.toString();
  const expected = log.split('\n').filter((l) => l.startsWith('sound: ')).map((l) => l.slice(7));
  check(expected.length > 0, 'labkit plays no sound for the press');
  const page = await browser.newPage(1024, 722);
  await page.open(pageUrl(file));
  const [px, py] = await pageAt(page, 888, 90);
  await page.click(px, py);
  await page.eval('labplayer.tick(2)');
  // Decoding takes a moment.
  for (let i = 0; i < 100 && (await page.eval('labplayer.sounds().length')) < expected.length; ++i) await sleep(20);
  const sounds = await page.eval('labplayer.sounds()');
  await page.close();
  check(JSON.stringify(sounds) === JSON.stringify(expected), 'the page played ' + JSON.stringify(sounds) + ', labkit ' + JSON.stringify(expected));
  return sounds.join(', ');
}

async function fits(browser) {
  const file = packPage('fit', path.join(experiments, 'boiling-water.json'));
  const page = await browser.newPage(800, 600);
  await page.open(pageUrl(file));
  const [w, h] = await page.eval('labplayer.size()');
  const rect = () => page.eval(`(() => { const r = document.getElementById('lab-canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, document.getElementById('lab-canvas').classList.contains('lab-crisp')]; })()`);
  const expect = async (vw, vh, crisp) => {
    // The status bar keeps its height across the bottom; the scene fills the rest.
    const s = Math.min(vw / w, (vh - kStatusHeight) / h);
    const [left, top, rw, rh, isCrisp] = await rect();
    // The player places the scene on whole pixels of the view.
    const near = (a, b) => Math.abs(a - b) < 1.01;
    check(near(rw, w * s) && near(rh, h * s), `at ${vw} x ${vh} the scene is ${rw} x ${rh}, not ${w * s} x ${h * s}`);
    check(near(left, (vw - w * s) / 2) && near(top, (vh - kStatusHeight - h * s) / 2), `at ${vw} x ${vh} the scene is not centred: ${left}, ${top}`);
    check(isCrisp === crisp, `at ${vw} x ${vh} the scaling is ${isCrisp ? 'nearest-pixel' : 'smooth'}`);
  };
  await expect(800, 600, false);
  await page.resize(2 * w + 40, 2 * h + kStatusHeight);
  await sleep(100);
  await expect(2 * w + 40, 2 * h + kStatusHeight, true);
  await page.resize(w, h + kStatusHeight);
  await sleep(100);
  await expect(w, h + kStatusHeight, true);
  await page.close();
  return 'scaled, centred and refitted';
}

// The player's keys reach it from the page, and the browser does not act on
// them (F5 restarts the experiment, it does not reload the page).
async function keys(browser) {
  const file = packPage('keys', path.join(experiments, 'archimedes.json'));
  const page = await browser.newPage(1280, 800 + kStatusHeight);
  await page.open(pageUrl(file));
  const start = await page.eval('labplayer.state()');
  const dynamic = () => page.eval('JSON.parse(labplayer.state()).dynamicMode');
  const before = await dynamic();
  await page.key(' ', 'Space', 32);
  check((await dynamic()) !== before, 'Space did not switch static and dynamic');
  const frame = await pageCanvas(page);
  await page.key('F1', 'F1', 112);
  check(!(await pageCanvas(page)).rgba.equals(frame.rgba), 'F1 showed no help');
  await page.key('Escape', 'Escape', 27);
  check((await pageCanvas(page)).rgba.equals(frame.rgba), 'Esc did not take the help away');
  await page.key('F2', 'F2', 113);
  let size = await page.eval('labplayer.size()');
  check(size[0] === 1280 && size[1] === 800, 'F2 gave a canvas of ' + size.join(' x ') + ', not the view');
  await page.key('F2', 'F2', 113);
  size = await page.eval('labplayer.size()');
  check(size[0] === 1024 && size[1] === 700, 'F2 again gave ' + size.join(' x ') + ', not the scene');
  await page.key('F5', 'F5', 116);
  await sleep(100);
  check(await page.eval('typeof labplayer !== "undefined"'), 'F5 reloaded the page');
  check((await page.eval('labplayer.state()')) === start, 'F5 did not start the experiment again');
  const title = await page.eval('document.title');
  check(title === '阿基米德原理', 'the title is ' + title);
  await page.key('q', 'KeyQ', 81, 2);
  const ended = await page.eval(`getComputedStyle(document.getElementById('lab-ended')).display`);
  const errors = page.errors.slice();
  await page.close();
  check(ended === 'block', 'Ctrl+Q did not end the player');
  check(errors.length === 0, 'the page reported errors: ' + errors.join('; '));
  return 'Space, F1, Esc, F2, F5, Ctrl+Q; title ' + title;
}

// The submarine dialog opens beside its tank, not over it.
async function submarineBeside(browser) {
  const file = packPage('beside', path.join(experiments, 'submarine.json'));
  const page = await browser.newPage(1280, 800 + kStatusHeight);
  await page.open(pageUrl(file));
  await step.menu(590, 372, '属性', 'PopupMenu_property').page(page);
  const tank = JSON.parse(await page.eval('labplayer.state()')).submarine;
  const [l, t] = await pageAt(page, tank.x - 171, tank.y - 113);
  const [r, b] = await pageAt(page, tank.x + 172, tank.y + 113);
  const d = await page.eval(`(() => { const r = document.querySelector('dialog.lab-submarine[open]').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom]; })()`);
  await page.close();
  const apart = d[0] >= r || d[2] <= l || d[1] >= b || d[3] <= t;
  check(apart, `the dialog ${d.map(Math.round).join(',')} covers the tank ${[l, t, r, b].map(Math.round).join(',')}`);
  check(d[0] >= 0 && d[2] <= 1280 && d[1] >= 0 && d[3] <= 822, 'the dialog leaves the page');
  return 'dialog at ' + d.map(Math.round).join(', ') + ', tank ' + [l, t, r, b].map(Math.round).join(', ');
}

async function longPress(browser) {
  const file = packPage('touch', path.join(experiments, 'boiling-water.json'));
  const page = await browser.newPage(1024, 722);
  await page.open(pageUrl(file));
  const [px, py] = await pageAt(page, 312, 573);
  await page.touch('touchStart', [[px, py]]);
  await sleep(700);
  const captions = await page.eval(`[...document.querySelectorAll('.lab-menu .item')].map((e) => e.lastChild.textContent)`);
  await page.touch('touchEnd', []);
  await page.close();
  check(JSON.stringify(captions) === JSON.stringify(['点燃酒精灯', '熄灭酒精灯']), 'a long press on the lamp gave ' + JSON.stringify(captions));
  return 'the lamp menu';
}

// A scene that does not choose a language speaks the browser's: the lamp
// menu of the Chinese sample on an English browser, and of its English twin
// on a Chinese one.
async function browserLanguage(browser) {
  const seen = [];
  for (const [scene, language] of [[path.join(experiments, 'boiling-water.json'), 'en-GB'],
    [path.join(experiments, 'en', 'boiling-water.json'), 'zh-CN'], [path.join(experiments, 'boiling-water.json'), 'zh-CN']]) {
    const file = packPage('language-' + seen.length, scene);
    const page = await browser.newPage(1024, 722, language);
    await page.open(pageUrl(file));
    const [px, py] = await pageAt(page, 312, 573);
    await page.mouse('mouseMoved', px, py);
    await page.mouse('mousePressed', px, py, 'right', 2);
    await page.mouse('mouseReleased', px, py, 'right', 0);
    seen.push(await page.eval(`[...document.querySelectorAll('.lab-menu .item')].map((e) => e.lastChild.textContent)`));
    await page.close();
  }
  const english = JSON.stringify(['Light the lamp', 'Put out the lamp']);
  check(JSON.stringify(seen[0]) === english, 'on an English browser: ' + JSON.stringify(seen[0]));
  check(JSON.stringify(seen[1]) === english, 'the English twin on a Chinese browser: ' + JSON.stringify(seen[1]));
  check(JSON.stringify(seen[2]) === JSON.stringify(['点燃酒精灯', '熄灭酒精灯']), 'on a Chinese browser: ' + JSON.stringify(seen[2]));
  return 'the browser\'s language unless the scene chooses';
}

// The page puts the player's frame on its canvas one changed rectangle at a
// time: after ticks of boiling water (flames, bubbles, steam, the
// thermometer) and a drag, and after its canvas was lost and given back,
// every pixel it shows is the frame's.
async function shownIsFrame(browser) {
  const file = packPage('shown', path.join(experiments, 'boiling-water.json'));
  const page = await browser.newPage(1100, 780);
  await page.open(pageUrl(file));
  const compare = async (when) => {
    const r = await page.eval(`(() => {
      const c = document.getElementById('lab-canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const f = labplayer.frame();
      if (f.length !== d.length) return 'the page shows ' + d.length + ' bytes, the frame has ' + f.length;
      for (let i = 0; i < d.length; ++i)
        if (d[i] !== f[i]) return 'pixel (' + ((i >> 2) % c.width) + ', ' + Math.floor((i >> 2) / c.width) + ')';
      return '';
    })()`);
    check(r === '', when + ': ' + r + ' on the page is not the frame\'s');
  };
  await compare('the first frame');
  await step.tick(120).page(page);
  await compare('after 120 ticks');
  // The thermometer, out of its beaker and back.
  for (const s of [step.down('left', 316, 400), step.move(420, 380), step.move(520, 360), step.tick(3),
    step.move(330, 400), step.up('left', 316, 400), step.tick(20)])
    await s.page(page);
  await compare('after a drag and 23 ticks more');
  // A canvas whose context the browser gave back after losing it is blank:
  // the page gets the whole frame again, though nothing changed.
  await page.eval(`(() => { const c = document.getElementById('lab-canvas');
    c.getContext('2d').clearRect(0, 0, c.width, c.height); c.dispatchEvent(new Event('contextrestored')); })()`);
  await compare('after its context came back');
  const errors = page.errors.slice();
  await page.close();
  check(errors.length === 0, 'the page reported errors: ' + errors.join('; '));
  return 'the same pixels after 0, 120 and 143 ticks and a drag, and after a context lost and given back';
}

// The general menu as the player has it: its items in order, the two
// separators, and check marks that follow the window (Space switches static
// and dynamic, F2 the fit). Read off the page: a separator is "-", a
// checked item starts with "✓".
async function generalMenu(browser) {
  const file = packPage('menu', path.join(experiments, 'archimedes.json'));
  const page = await browser.newPage(1280, 800 + kStatusHeight);
  await page.open(pageUrl(file));
  const [px, py] = await pageAt(page, 900, 120);
  const menu = async () => {
    await page.mouse('mouseMoved', px, py);
    await page.mouse('mousePressed', px, py, 'right', 2);
    await page.mouse('mouseReleased', px, py, 'right', 0);
    const shown = await page.eval(`[...document.querySelectorAll('.lab-menu > *')].map((e) =>
      e.classList.contains('sep') ? '-' : (e.getAttribute('aria-checked') === 'true' ? '✓' : '') + e.lastChild.textContent)`);
    await page.key('Escape', 'Escape', 27);
    return shown;
  };
  const plain = (m) => m.map((s) => s.replace(/^✓/, ''));
  const want = ['静态/动态', '-', '退出', '-', '适合窗口 (F2)', '重新开始 (F5)', '全屏 (F11)', '帮助 (F1)'];
  const first = await menu();
  check(JSON.stringify(plain(first)) === JSON.stringify(want), 'the menu is ' + JSON.stringify(first));
  check(first[4] === '✓适合窗口 (F2)', 'a fitted scene has no check at the fit: ' + JSON.stringify(first));
  await page.key(' ', 'Space', 32);
  await page.key('F2', 'F2', 113);
  const second = await menu();
  check(JSON.stringify(plain(second)) === JSON.stringify(want), 'the menu became ' + JSON.stringify(second));
  check(second[0].startsWith('✓') !== first[0].startsWith('✓'), 'Space left the check of 静态/动态 as it was');
  check(second[4] === '适合窗口 (F2)', 'at 1:1 the fit is still checked');
  const errors = page.errors.slice();
  await page.close();
  check(errors.length === 0, 'the page reported errors: ' + errors.join('; '));
  return JSON.stringify(first) + ', then ' + JSON.stringify(second);
}

async function main() {
  const browser = Browser.launch(opt.chromium);
  const pages = [];
  const run = async (name, f) => {
    if (opt.only && !name.includes(opt.only)) return;
    const started = Date.now();
    try {
      const detail = await f();
      results.push({ name, ok: true });
      console.log(`ok    ${name}: ${detail} (${Date.now() - started} ms)`);
    } catch (e) {
      results.push({ name, ok: false });
      console.log(`FAIL  ${name}: ${e.message}`);
    }
  };
  // Every request of every page is recorded: none may leave the page's file.
  const origNewPage = browser.newPage.bind(browser);
  browser.newPage = async (w, h, language) => {
    const p = await origNewPage(w, h, language);
    pages.push(p);
    return p;
  };

  for (const f of fs.readdirSync(experiments).filter((n) => n.endsWith('.json')).sort())
    await run('first frame ' + path.basename(f, '.json'), () => firstFrame(browser, path.join(experiments, f)));
  // The player for browsers without SIMD or bulk memory, which the page
  // carries too, draws the same.
  for (const f of ['boiling-water.json', 'heavy.json'])
    await run('first frame ' + path.basename(f, '.json') + ', the player built for every browser',
      () => firstFrame(browser, path.join(experiments, f), 'baseline'));
  // A scene that declares no size gets the extent of its objects.
  const undeclared = path.join(opt.out, 'no-size.json');
  const boiling = JSON.parse(fs.readFileSync(path.join(experiments, 'boiling-water.json'), 'utf8'));
  delete boiling.size;
  fs.writeFileSync(undeclared, JSON.stringify(boiling));
  await run('first frame of a scene without a size', async () => {
    const detail = await firstFrame(browser, undeclared);
    const [w, h] = await sizeOf(browser, path.join(opt.out, 'no-size.html'));
    check(w < 1024 && h < 700, 'the page did not take the objects\' extent: ' + w + ' x ' + h);
    return detail;
  });

  const viewport = (w, h) => [2 * w, 2 * h + kStatusHeight];
  // The stone's container is the beaker (kind 12, slot 0).
  const inBeaker = (s) => (s.stones[0].containerKind === 12 && !s.stones[0].containerIndex ? true
    : 'the stone is not in the beaker: ' + JSON.stringify(s.stones[0]));
  await run('gesture stone into beaker (mouse, page at 2x)', () => gesture(browser, 'stone', path.join(experiments, 'archimedes.json'), [
    step.down('left', 360, 370), step.move(400, 390), step.move(470, 420), step.move(500, 440), step.up('left', 500, 440), step.tick(40),
  ], viewport(1024, 700), inBeaker));
  await run('gesture stone into beaker (touch)', () => gesture(browser, 'touch-stone', path.join(experiments, 'archimedes.json'), [
    step.touchDrag([[360, 370], [400, 390], [470, 420], [500, 440]]), step.tick(40),
  ], [1100, 780], inBeaker));
  // The middle button keeps what a left click selected and drags it, even
  // from a place where a left press would select nothing.
  await run('gesture the middle button drags the selected stone', () => gesture(browser, 'middle', path.join(experiments, 'archimedes.json'), [
    step.down('left', 360, 370), step.up('left', 360, 370), step.tick(2),
    step.down('middle', 150, 600), step.move(120, 570, 'middle'), step.move(90, 540, 'middle'), step.up('middle', 90, 540),
    step.tick(10),
  ], [1100, 780], (s) => (s.stones[0].x !== 360 ? true : 'the stone did not move: ' + JSON.stringify(s.stones[0]))));
  await run('gesture a tap starts the stopwatch (touch)', () => gesture(browser, 'tap', path.join(experiments, 'boiling-water.json'), [
    step.tap(888, 90), step.tick(20),
  ], [1100, 780], (s) => (s.stopwatch.running === 1 ? true : 'the stopwatch does not run: ' + JSON.stringify(s.stopwatch))));
  await run('gesture lamp put out through its menu', () => gesture(browser, 'lamp', path.join(experiments, 'boiling-water.json'), [
    step.tick(10), step.menu(312, 573, '熄灭酒精灯', 'N2'), step.tick(20),
  ], [900, 640], (s) => (!s.lamps[0].lit ? true : 'the lamp still burns')));
  await run('gesture submarine dialog slider', () => gesture(browser, 'submarine', path.join(experiments, 'submarine.json'), [
    step.menu(590, 372, '属性', 'PopupMenu_property'), step.slider(4), step.tick(5), step.slider(2), step.ok(), step.tick(40),
  ], [1024, 722], (s) => (s.submarine.ballast === 26 ? true : 'the ballast is ' + s.submarine.ballast)));

  // The English twins: the page writes its menus and the dialog in English.
  const english = path.join(experiments, 'en');
  await run('gesture lamp put out through its menu (English)', () => gesture(browser, 'lamp-en', path.join(english, 'boiling-water.json'), [
    step.tick(10), step.menu(312, 573, 'Put out the lamp', 'N2'), step.tick(20),
  ], [900, 640], (s) => (!s.lamps[0].lit ? true : 'the lamp still burns')));
  await run('gesture submarine dialog slider (English)', () => gesture(browser, 'submarine-en', path.join(english, 'submarine.json'), [
    step.menu(590, 372, 'Properties', 'PopupMenu_property'),
    step.texts('dialog.lab-submarine .label', ['Cross-section:', 'Fill', 'Empty']),
    step.texts('dialog.lab-submarine button', ['OK', 'Cancel']),
    step.slider(4), step.tick(5), step.slider(2), step.ok(), step.tick(40),
  ], [1024, 722], (s) => (s.submarine.ballast === 26 ? true : 'the ballast is ' + s.submarine.ballast)));
  for (const f of fs.readdirSync(english).filter((n) => n.endsWith('.json')).sort()) {
    // Named apart from the Chinese sample's files.
    const twin = path.join(opt.out, 'en-' + f);
    fs.copyFileSync(path.join(english, f), twin);
    await run('first frame en/' + path.basename(f, '.json'), () => firstFrame(browser, twin));
  }

  await run('the browser\'s language', () => browserLanguage(browser));

  await run('damaged payload cut short', () => damaged(browser, 'short', (b) => b.subarray(0, Math.floor(b.length / 2))));
  await run('damaged payload wrong trailer', () => damaged(browser, 'trailer', (b) => {
    const c = Buffer.from(b);
    c.writeUInt32LE(c.length + 100, c.length - 4);
    return c;
  }));
  await run('a sound through Web Audio', () => sound(browser));
  await run('the page shows the frame of the player', () => shownIsFrame(browser));
  // One file a teacher can mail or put on a school platform.
  await run('the boiling-water page stays under 3 MB', async () => {
    const bytes = fs.statSync(packPage('size', path.join(experiments, 'boiling-water.json'))).size;
    check(bytes < 3e6, 'the page has ' + bytes + ' bytes');
    return bytes + ' bytes';
  });
  await run('fit to the window', () => fits(browser));
  await run('touch long press opens the menu', () => longPress(browser));
  await run('keys reach the player', () => keys(browser));
  await run('the general menu, its separators and check marks', () => generalMenu(browser));
  await run('the submarine dialog opens beside its tank', () => submarineBeside(browser));

  await run('no network request', async () => {
    const outside = [];
    for (const p of pages)
      for (const url of p.requests)
        if (!url.startsWith('data:') && !url.startsWith('file://' + opt.out + '/')) outside.push(url);
    const n = pages.reduce((k, p) => k + p.requests.length, 0);
    check(n > 0, 'no request was recorded at all (the log does not work)');
    check(outside.length === 0, 'requests outside the page: ' + outside.slice(0, 5).join(', '));
    return `${pages.length} pages, ${n} requests, all the pages' own files`;
  });

  await browser.close();
  const failed = results.filter((r) => !r.ok).length;
  console.log(`page_test: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error('page_test: ' + e.stack);
  process.exit(1);
});
