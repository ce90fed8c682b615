// The studio page in headless Chromium, driven over the debugging pipe as
// the player's page is (cdp.js): a teacher's gestures on the page, and what
// they make checked with the native labkit.
//
//   node tests/web/studio_test.js --labkit LABKIT --studio studio.html --out DIR [--chromium BINARY]
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Browser, sleep } = require('./cdp');

function options(argv) {
  const o = { chromium: 'chromium' };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in { labkit: 1, studio: 1, out: 1, chromium: 1 }) || i + 1 >= argv.length) {
      console.error('usage: node studio_test.js --labkit LABKIT --studio studio.html --out DIR [--chromium B]');
      process.exit(2);
    }
    o[key] = argv[i + 1];
  }
  if (!o.labkit || !o.studio || !o.out) options(['--help']);
  return o;
}

const opt = options(process.argv.slice(2));
const root = path.resolve(__dirname, '../..');
fs.mkdirSync(opt.out, { recursive: true });
const out = (name) => path.join(opt.out, name);
let failures = 0;
function check(ok, what) {
  if (ok) return true;
  failures++;
  console.log('FAIL: ' + what);
  return false;
}

function labkit(args) {
  return execFileSync(opt.labkit, args, { encoding: 'buffer', stdio: ['ignore', 'pipe', 'pipe'] });
}
// What a scene file packs to, byte for byte.
function packed(file) {
  const bin = out(path.basename(file) + '.bin');
  labkit(['pack', file, '-o', bin, '--bare', '--force']);
  return fs.readFileSync(bin);
}
function stateAfter(file, ticks) {
  const state = out(path.basename(file) + '.state.json');
  labkit(['render', file, '-o', out(path.basename(file) + '.png'), '--ticks', String(ticks), '--state', state, '--force']);
  return fs.readFileSync(state, 'utf8');
}

async function openStudio(browser) {
  const page = await browser.newPage(1500, 900);
  await page.send('Page.navigate', { url: 'file://' + path.resolve(opt.studio) });
  const deadline = Date.now() + 30000;
  while (!(await page.eval('typeof labstudio !== "undefined" && document.readyState === "complete"'))) {
    if (Date.now() > deadline) throw new Error('the studio did not load');
    await sleep(20);
  }
  await page.eval('labstudio.ready.then(() => true)');
  return page;
}

// A drag from the palette onto the scene, as the teacher's mouse makes it.
async function dragFromPalette(page, key, x, y) {
  const [ix, iy] = await page.eval(`(() => { const r = document.querySelector('#st-palette [data-key="${key}"]')
    .getBoundingClientRect(); return [r.left + 20, r.top + r.height / 2]; })()`);
  const [ox, oy] = await page.eval(`(() => { const r = document.getElementById('st-overlay')
    .getBoundingClientRect(); return [r.left, r.top]; })()`);
  await page.mouse('mouseMoved', ix, iy);
  await page.mouse('mousePressed', ix, iy, 'left', 1);
  await page.mouse('mouseMoved', (ix + ox + x) / 2, (iy + oy + y) / 2, 'left', 1);
  await page.mouse('mouseMoved', ox + x, oy + y, 'left', 1);
  lastTarget = await page.eval('labstudio.target()');
  await page.mouse('mouseReleased', ox + x, oy + y, 'left', 0);
}
let lastTarget = [];

async function clickScene(page, x, y) {
  const [ox, oy] = await page.eval(`(() => { const r = document.getElementById('st-overlay')
    .getBoundingClientRect(); return [r.left, r.top]; })()`);
  await page.click(ox + x, oy + y);
}

// A value typed into the inspector's field and committed.
async function type(page, field, text) {
  return page.eval(`(() => { const i = document.querySelector('#st-fields [data-field="${field}"]');
    if (!i) return 'no field ${field}';
    i.value = ${JSON.stringify(text)}; i.dispatchEvent(new Event('change')); return labstudio.message(); })()`);
}

async function boilingWater(page) {
  await page.eval('labstudio.newScene(1024, 700)');
  const empty = await page.eval('labstudio.save()');
  await dragFromPalette(page, 'ironStands', 300, 450);
  await dragFromPalette(page, 'beakers', 320, 440);
  check(lastTarget.length === 1 && lastTarget[0].code === 7, 'carried over the ring, the stand is outlined: ' + JSON.stringify(lastTarget));
  await dragFromPalette(page, 'lamps', 300, 560);
  check(lastTarget.length === 1 && lastTarget[0].code === 12, 'carried under the beaker, the beaker is outlined');
  check(await type(page, 'lit', '1') === '', 'the lamp is lit from the inspector');
  await dragFromPalette(page, 'thermometers', 335, 300);
  await dragFromPalette(page, 'chart', 630, 200);
  await dragFromPalette(page, 'stopwatch', 890, 200);
  // The beaker, selected by a click on it, gets its water.
  await clickScene(page, 307, 480);
  const selected = await page.eval('labstudio.selection()');
  check(selected.length === 1 && selected[0].code === 12, 'a click on the beaker selects it: ' + JSON.stringify(selected));
  check(await type(page, 'liquidMass', '100') === '', 'the beaker takes 100 g of water');
  check(/^● untitled\.json/.test(await page.eval('labstudio.title()')), 'the title marks the unsaved scene');
  const made = await page.eval('labstudio.save()');
  fs.writeFileSync(out('boiling-made.json'), made);
  // It packs, and runs as the hand-written equivalent runs.
  check(packed(out('boiling-made.json')).length > 0, 'the saved scene packs');
  const hand = path.join(root, 'tests/web/studio_boiling.json');
  check(stateAfter(out('boiling-made.json'), 1000) === stateAfter(hand, 1000),
    'after 1000 ticks the made scene is in the state of the hand-written one');

  // Play runs it in place with the player's clock; Reset returns to the edit.
  const cold = await page.eval('labstudio.state()');
  await page.eval('labstudio.play(); labstudio.pause()');
  await page.eval('labstudio.tick(300)');
  const warm = JSON.parse(await page.eval('labstudio.state()')).beakers[0].temperature;
  check(warm > 20, 'played 300 ticks, the water warms: ' + warm);
  check(await page.eval(`labstudio.place('rulers', 500, 100)`) === 'playing', 'no edit while playing');
  await page.eval('labstudio.reset()');
  check(await page.eval('labstudio.save()') === made, 'reset returns to the edited scene');
  check(await page.eval('labstudio.state()') === cold, 'with the tables as they were before the play');

  // Undo back to the empty scene, redo to the same file.
  let undone = 0;
  while (await page.eval('labstudio.undo()')) undone++;
  check(await page.eval('labstudio.save()') === empty, 'undo goes back to the empty scene (' + undone + ' edits)');
  check(!(await page.eval('labstudio.modified()')), 'the empty scene is unmodified again');
  while (await page.eval('labstudio.redo()')) undone--;
  check(undone === 0 && await page.eval('labstudio.save()') === made, 'redo comes back to the same file, byte for byte');
  return made;
}

// Nothing is lost on reload, and New asks before discarding unsaved changes.
async function keeping(browser, page) {
  await page.eval('labstudio.newScene(1024, 700)');
  await dragFromPalette(page, 'beakers', 400, 300);
  const made = await page.eval('labstudio.save()');
  const dialogs = [];
  let accept = false;
  browser.on((m) => {
    if (m.sessionId === page.sessionId && m.method === 'Page.javascriptDialogOpening') {
      dialogs.push(m.params.type + ': ' + m.params.message);
      page.send('Page.handleJavaScriptDialog', { accept });
    }
  });
  await page.eval(`document.getElementById('st-new').click()`);
  check(dialogs.length === 1 && /^confirm: The scene has unsaved changes/.test(dialogs[0]), 'New asks first: ' + dialogs.join('; '));
  check(await page.eval('labstudio.save()') === made, 'and, refused, keeps the scene');
  // Leaving asks too; refused, the page stays.
  await page.eval('window.beforeReload = true');
  dialogs.length = 0;
  await page.send('Page.reload', { ignoreCache: true });
  await sleep(300);
  check(dialogs.length === 1 && /^beforeunload/.test(dialogs[0]), 'leaving asks first: ' + dialogs.join('; '));
  check(await page.eval('window.beforeReload === true'), 'and, refused, the page stays');
  // Let go, the reload brings the scene back, still unsaved.
  accept = true;
  await page.send('Page.reload', { ignoreCache: true });
  await sleep(300);
  const deadline = Date.now() + 30000;
  while (!(await page.eval('typeof labstudio !== "undefined" && document.readyState === "complete"'))) {
    if (Date.now() > deadline) throw new Error('the studio did not load again');
    await sleep(20);
  }
  await page.eval('labstudio.ready.then(() => true)');
  check(!(await page.eval('window.beforeReload === true')), 'the page was loaded again: ' + dialogs.join('; '));
  check(await page.eval('labstudio.save()') === made, 'a reload brings the scene back');
  check(/^● /.test(await page.eval('labstudio.title()')), 'still marked unsaved: ' + await page.eval('labstudio.title()'));
}

async function badInput(page) {
  await page.eval('labstudio.newScene(1024, 700)');
  await dragFromPalette(page, 'beakers', 400, 300);
  await dragFromPalette(page, 'annotations', 40, 40);
  const cases = [
    [{ code: 12, slot: 0 }, 'liquidMass', '12g', 'beakers[0].liquidMass: expected a number, found a string'],
    [{ code: 12, slot: 0 }, 'temperature', 'NaN', 'beakers[0].temperature: expected a number, found a string'],
    [{ code: 12, slot: 0 }, 'x', '99999999999', 'beakers[0].x: 99999999999 is out of range (-2147483648..2147483647)'],
    [{ code: 1000, slot: 0 }, 'lines', '一\n😀',
      'annotations[0].lines[1]: "😀" cannot be written in GBK (the character "😀")'],
  ];
  const before = await page.eval('labstudio.save()');
  for (const [object, field, text, message] of cases) {
    await page.eval(`labstudio.select([${JSON.stringify(object)}])`);
    const got = await type(page, field, text);
    check(got === message, field + ' "' + text + '" is refused with the reader\'s message: ' + got);
    check(await page.eval(`document.getElementById('st-message').textContent`) === message, 'the message is shown');
    check(await page.eval('labstudio.save()') === before, field + ' "' + text + '" changes nothing');
  }
  // What labkit check finds is listed and marked beside its object: a lit
  // lamp under nothing.
  await dragFromPalette(page, 'lamps', 800, 500);
  check(await type(page, 'lit', '1') === '', 'a lamp far from the beaker is lit');
  const found = await page.eval('labstudio.findings()');
  check(found.some((f) => f.code === 15 && /burns under no beaker/.test(f.message)),
    'the lamp under nothing is found as labkit check finds it: ' + JSON.stringify(found.map((f) => f.message)));
  check(await page.eval(`[...document.querySelectorAll('#st-findings div')].some((d) => /burns under no beaker/.test(d.textContent))`),
    'and listed in the inspector');
  // A picture from a BMP file (24 bits, 2 x 2, blue).
  const bmp = [66, 77, 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
    0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0];
  check(await page.eval(`labstudio.placePicture('stillPictures', 600, 600, ${JSON.stringify(bmp)})`) === '',
    'a still picture is placed from its BMP file');
  const pictures = JSON.parse(await page.eval('labstudio.save()')).stillPictures;
  check(pictures && pictures.length === 1 && pictures[0].x === 600 && /^data:image\/bmp;base64,Qk1G/.test(pictures[0].file),
    'and saved with its file: ' + JSON.stringify(pictures));
  // Chinese text is taken.
  await page.eval('labstudio.select([{code: 1000, slot: 0}])');
  check(await type(page, 'lines', '观察水的沸腾') === '', 'a Chinese line is taken');
  check(/观察水的沸腾/.test(await page.eval('labstudio.save()')), 'and saved');
  await page.eval(`document.querySelector('#st-fields [data-style="bold"]').click()`);
  check(JSON.parse(await page.eval('labstudio.save()')).annotations[0].fontStyle === 1, 'the bold box sets the style bit');
}

async function key(page, k, code, vk, modifiers) {
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: k, code, windowsVirtualKeyCode: vk, modifiers: modifiers || 0 });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k, code, windowsVirtualKeyCode: vk, modifiers: modifiers || 0 });
}

// The teacher's mouse and keys: a stone dropped into a beaker is linked,
// the keys nudge, duplicate, delete and undo, a rubber band and Shift-click
// select several.
async function gestures(page) {
  await page.eval('labstudio.newScene(1024, 700)');
  await dragFromPalette(page, 'beakers', 400, 300);
  await dragFromPalette(page, 'stones', 400, 300);
  await clickScene(page, 400, 250);
  const links = await page.eval('labstudio.links()');
  check(links.length === 1 && links[0][0].code === 12 && links[0][1].code === 17,
    'the stone dropped into the beaker is linked to it: ' + JSON.stringify(links));
  const beaker = () => page.eval('JSON.parse(labstudio.save()).beakers[0]');
  const x0 = (await beaker()).x;
  const stoneX = () => page.eval('JSON.parse(labstudio.save()).stones[0].x');
  const s0 = await stoneX();
  await key(page, 'ArrowRight', 'ArrowRight', 39);
  await key(page, 'ArrowRight', 'ArrowRight', 39, 8);
  check((await beaker()).x === x0 + 11, 'the arrow keys nudge by 1 px and by 10 px with Shift');
  check((await stoneX()) === s0 + 11, 'the stone moves with its beaker');
  await key(page, 'd', 'KeyD', 68, 2);
  check((await page.eval('JSON.parse(labstudio.save()).beakers')).length === 2, 'Ctrl+D duplicates');
  await key(page, 'Delete', 'Delete', 46);
  check((await page.eval('JSON.parse(labstudio.save()).beakers')).length === 1, 'Delete deletes the copy');
  await key(page, 'z', 'KeyZ', 90, 2);
  check((await page.eval('JSON.parse(labstudio.save()).beakers')).length === 2, 'Ctrl+Z brings it back');
  await key(page, 'y', 'KeyY', 89, 2);
  check((await page.eval('JSON.parse(labstudio.save()).beakers')).length === 1, 'Ctrl+Y deletes it again');
  // A rubber band over both pieces, then Shift-click takes the stone out.
  await dragFromPalette(page, 'rulers', 500, 600);
  const [ox, oy] = await page.eval(`(() => { const r = document.getElementById('st-overlay')
    .getBoundingClientRect(); return [r.left, r.top]; })()`);
  await page.mouse('mouseMoved', ox + 200, oy + 150);
  await page.mouse('mousePressed', ox + 200, oy + 150, 'left', 1);
  await page.mouse('mouseMoved', ox + 600, oy + 400, 'left', 1);
  await page.mouse('mouseReleased', ox + 600, oy + 400, 'left', 0);
  const band = await page.eval('labstudio.selection().map((o) => o.code).sort((a, b) => a - b)');
  check(JSON.stringify(band) === '[12,17]', 'the rubber band selects the beaker and the stone: ' + JSON.stringify(band));
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: ox + 500, y: oy + 600, button: 'left', buttons: 1, clickCount: 1, modifiers: 8 });
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: ox + 500, y: oy + 600, button: 'left', buttons: 0, clickCount: 1, modifiers: 8 });
  const more = await page.eval('labstudio.selection().map((o) => o.code).sort((a, b) => a - b)');
  check(JSON.stringify(more) === '[1,12,17]', 'Shift-click adds the ruler: ' + JSON.stringify(more));
}

async function samples(page) {
  const dir = path.join(root, 'experiments');
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.json')).sort()) {
    const text = fs.readFileSync(path.join(dir, name), 'utf8');
    const r = await page.eval(`labstudio.open(${JSON.stringify(text)}, ${JSON.stringify(name)})`);
    // A scene with PNG pictures opens as well as its experiment page, and
    // both save back to a scene that packs the same.
    if (/data:image\/png/.test(text)) {
      const html = out(name + '.html');
      labkit(['pack', path.join(dir, name), '-o', html, '--web', '--force']);
      const bytes = [...fs.readFileSync(html)];
      const e = await page.eval(`labstudio.openExperiment(${JSON.stringify(bytes)}, ${JSON.stringify(name)})`);
      if (check(e.ok, name + "'s page opens: " + e.messages.join('; '))) {
        fs.writeFileSync(out('saved-page-' + name), await page.eval('labstudio.save()'));
        check(Buffer.compare(packed(out('saved-page-' + name)), packed(path.join(dir, name))) === 0,
          name + "'s page saves back to a scene that packs the same");
      }
      await page.eval(`labstudio.open(${JSON.stringify(text)}, ${JSON.stringify(name)})`);
    }
    if (!check(r.ok, name + ' opens: ' + r.messages.join('; '))) continue;
    const saved = await page.eval('labstudio.save()');
    fs.writeFileSync(out('saved-' + name), saved);
    check(Buffer.compare(packed(out('saved-' + name)), packed(path.join(dir, name))) === 0,
      name + ' saves back to a scene that packs the same');
  }
}

// A PNG file made here from its samples (8 or 16 bits, of the PNG colour
// type given), with no encoder.
function pngFile(width, height, depth, type, samples) {
  const zlib = require('zlib');
  const crcTable = [...Array(256).keys()].map((n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (name, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(name, 'latin1'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const head = Buffer.alloc(13);
  head.writeUInt32BE(width, 0);
  head.writeUInt32BE(height, 4);
  head[8] = depth;
  head[9] = type;
  const row = samples.length / height;
  const rows = [];
  for (let y = 0; y < height; ++y) {
    const line = Buffer.alloc(1 + row * depth / 8);  // filter 0
    samples.slice(y * row, (y + 1) * row).forEach((v, i) => {
      if (depth === 16) line.writeUInt16BE(v, 1 + 2 * i);
      else line[1 + i] = v;
    });
    rows.push(line);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', head),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

// Scenes whose picture is a PNG, opaque to clear in steps and at 8 and 16
// bits: each saves to a scene that packs the same and exports the page
// labkit packs, byte for byte.
async function pngPictures(page) {
  const w = 16;
  const h = 12;
  const alphas = [0, 255, 1, 37, 128, 200, 254, 90];
  const cases = [
    { name: 'RGBA, 8 bits', depth: 8, type: 6, pixel: (x, y, a) => [(x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * 91 + y * 7) & 255, a] },
    { name: 'RGB, 16 bits', depth: 16, type: 2, pixel: (x, y) => [(x * 4099 + y * 977) & 65535, (x * 307 + y * 5003) & 65535, (x * 9001) & 65535] },
    { name: 'grey and alpha, 16 bits', depth: 16, type: 4, pixel: (x, y, a) => [(x * 3001 + y * 1709) & 65535, Math.min(65535, a * 257 + (x & 1) * 100)] },
  ];
  for (const c of cases) {
    const samples = [];
    for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) samples.push(...c.pixel(x, y, alphas[(x + 3 * y) % 8]));
    const png = pngFile(w, h, c.depth, c.type, samples);
    const scene = { size: [240, 160], stillPictures: [{ used: 1, x: 20, y: 30, file: 'data:image/png;base64,' + png.toString('base64') }] };
    const stem = 'png-' + c.depth + '-' + c.type;
    const file = out(stem + '.json');
    fs.writeFileSync(file, JSON.stringify(scene, null, 1));
    const r = await page.eval(`labstudio.open(${JSON.stringify(fs.readFileSync(file, 'utf8'))}, '${stem}.json')`);
    if (!check(r.ok, 'a scene with a PNG picture (' + c.name + ') opens: ' + r.messages.join('; '))) continue;
    const saved = out('saved-' + stem + '.json');
    fs.writeFileSync(saved, await page.eval('labstudio.save()'));
    check(Buffer.compare(packed(saved), packed(file)) === 0, 'the PNG scene (' + c.name + ') saves to a scene that packs the same');
    const html = out(stem + '.html');
    labkit(['pack', file, '-o', html, '--web', '--force']);
    const want = require('crypto').createHash('sha256').update(fs.readFileSync(html)).digest('hex');
    const got = await page.eval(`crypto.subtle.digest('SHA-256', labstudio.exportPage())
      .then((d) => [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join(''))`);
    check(got === want, 'the PNG scene (' + c.name + ') exports the page labkit pack --web makes');
    // The same file placed from the palette gives the same picture.
    await page.eval('labstudio.newScene(240, 160)');
    const why = await page.eval(`labstudio.placePicture('stillPictures', 20, 30, ${JSON.stringify([...png])})`);
    check(why === '', 'the PNG (' + c.name + ') is placed: ' + why);
    const picture = (json) => (JSON.parse(json).stillPictures || [{}])[0].file;
    const given = picture(fs.readFileSync(saved, 'utf8'));
    check(given !== undefined && picture(await page.eval('labstudio.save()')) === given,
      'the PNG placed (' + c.name + ') is the picture its scene file gives');
  }
}

async function screenshot(page) {
  const text = fs.readFileSync(path.join(root, 'experiments/boiling-water.json'), 'utf8');
  await page.eval(`labstudio.open(${JSON.stringify(text)}, 'boiling-water.json')`);
  await page.eval('labstudio.select([{code: 12, slot: 0}])');
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(out('studio.png'), Buffer.from(shot.data, 'base64'));
  // A lamp carried back under the beaker, its target highlighted.
  const [ox, oy] = await page.eval(`(() => { const r = document.getElementById('st-overlay')
    .getBoundingClientRect(); return [r.left, r.top]; })()`);
  await page.mouse('mouseMoved', ox + 312, oy + 600);
  await page.mouse('mousePressed', ox + 312, oy + 600, 'left', 1);
  await page.mouse('mouseMoved', ox + 400, oy + 640, 'left', 1);
  await page.mouse('mouseMoved', ox + 330, oy + 610, 'left', 1);
  const snap = await page.send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(out('studio-snap.png'), Buffer.from(snap.data, 'base64'));
  await page.mouse('mouseReleased', ox + 330, oy + 610, 'left', 0);
}

(async () => {
  const browser = Browser.launch(opt.chromium);
  try {
    const page = await openStudio(browser);
    await boilingWater(page);
    await keeping(browser, page);
    await badInput(page);
    await gestures(page);
    await samples(page);
    await pngPictures(page);
    await screenshot(page);
    const offline = page.requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:') && !u.startsWith('blob:'));
    check(offline.length === 0, 'the studio asks the network for nothing: ' + offline.join(' '));
    check(page.errors.length === 0, 'no errors in the page: ' + page.errors.join('; '));
  } catch (e) {
    failures++;
    console.log('FAIL: ' + e.stack);
  } finally {
    await browser.close();
  }
  console.log(failures ? 'studio_test: ' + failures + ' failed' : 'studio_test: all passed');
  process.exit(failures ? 1 : 0);
})();
