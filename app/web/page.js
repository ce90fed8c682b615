// The page around the player: shows the canvas scaled to the window, carries
// the mouse and touch in, and gives the player its menus, boxes, dialog,
// sounds and text. Every rule of the experiment is in the player itself.
'use strict';

(function () {
  const canvas = document.getElementById('lab-canvas');
  const win = document.getElementById('lab-window');
  const statusBar = document.getElementById('lab-status');
  const ctx = canvas.getContext('2d');
  const params = new URLSearchParams(location.search);
  const kStatusHeight = 22;
  const kPeriodMs = 50;
  const kLongPressMs = 500;
  const kTouchSlop = 8;

  let sceneW = canvas.width;
  let sceneH = canvas.height;
  let started = false;
  let ended = false;
  let paused = params.get('autoplay') === '0';
  let tickBoxes = 0;      // boxes opened by a tick: the timer waits for them
  let menuOpen = false;
  let textBoxes = [];     // the texts drawn since the last frame was shown
  let frameTexts = [];    // those of the frame on the page
  let readyResolve;
  const ready = new Promise((resolve) => { readyResolve = resolve; });

  // --- the payload -------------------------------------------------------

  function payloadBytes() {
    const text = document.getElementById('lab-payload').textContent.replace(/\s+/g, '');
    try {
      const raw = atob(text);
      const bytes = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      return bytes;
    } catch (e) {
      return new Uint8Array(0);  // not base64: the player finds no payload
    }
  }

  // --- fitting the window --------------------------------------------------

  // The scene fills the window above the status bar, which stays a
  // desktop status bar across the bottom.
  function fit() {
    const vw = document.documentElement.clientWidth;
    const vh = document.documentElement.clientHeight - kStatusHeight;
    let s = Math.min(vw / sceneW, vh / sceneH);
    if (!(s > 0)) s = 1;
    const dpr = window.devicePixelRatio || 1;
    // Whole device pixels per scene pixel: hard edges, as on the desktop.
    const device = s * dpr;
    const whole = Math.abs(device - Math.round(device)) < 1e-6 && Math.round(device) >= 1;
    canvas.classList.toggle('lab-crisp', whole);
    win.style.width = sceneW + 'px';
    win.style.transform = 'scale(' + s + ')';
    win.style.left = Math.max(0, (vw - sceneW * s) / 2) + 'px';
    win.style.top = Math.max(0, (vh - sceneH * s) / 2) + 'px';
  }
  window.addEventListener('resize', fit);

  // Page point -> scene pixel.
  function scenePoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((clientX - r.left) * sceneW / r.width), Math.floor((clientY - r.top) * sceneH / r.height)];
  }
  // Scene pixel -> page point.
  function pagePoint(x, y) {
    const r = canvas.getBoundingClientRect();
    return [r.left + x * r.width / sceneW, r.top + y * r.height / sceneH];
  }

  // --- calls into the player ----------------------------------------------

  function call(name, types, args) {
    if (!started || ended) return undefined;
    types = types || {};
    return Module.ccall(name, types.ret || null, types.args || [], args || []);
  }
  const mouse = (kind, button, x, y) => call('lab_mouse', { args: ['number', 'number', 'number', 'number'] }, [kind, button, x, y]);
  const hint = (text) => call('lab_hint', { args: ['string'] }, [text]);

  // --- mouse -------------------------------------------------------------

  const held = new Set();  // buttons pressed on the scene, still down
  const toButton = (b) => (b === 2 ? 1 : b === 1 ? 2 : b === 0 ? 0 : -1);
  let pointerOverScene = false;

  function blocked() { return menuOpen || document.querySelector('dialog[open]') !== null; }

  canvas.addEventListener('mousedown', (e) => {
    unlockAudio();
    e.preventDefault();  // no text selection, no scrolling with the middle button
    const b = toButton(e.button);
    if (b < 0 || blocked()) return;
    held.add(b);
    const [x, y] = scenePoint(e.clientX, e.clientY);
    mouse(0, b, x, y);
  });
  // While a button is held the scene keeps the mouse, also outside it.
  window.addEventListener('mousemove', (e) => {
    if (blocked() || (!pointerOverScene && held.size === 0)) return;
    const [x, y] = scenePoint(e.clientX, e.clientY);
    mouse(1, 0, x, y);
  });
  window.addEventListener('mouseup', (e) => {
    const b = toButton(e.button);
    if (!held.delete(b) || blocked()) return;
    const [x, y] = scenePoint(e.clientX, e.clientY);
    mouse(2, b, x, y);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('mouseenter', () => { pointerOverScene = true; hint('image1'); });
  canvas.addEventListener('mouseleave', () => { pointerOverScene = false; });
  statusBar.addEventListener('mouseenter', () => hint(''));
  document.documentElement.addEventListener('mouseleave', () => hint(null));

  // --- touch: a tap or a drag is the left button, a long press the right --

  let touch = null;
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || touch || blocked()) return;
    unlockAudio();
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = scenePoint(e.clientX, e.clientY);
    touch = { id: e.pointerId, x, y, cx: e.clientX, cy: e.clientY, down: false, menu: false };
    touch.timer = setTimeout(() => {
      if (!touch || touch.down) return;
      touch.menu = true;
      hint('image1');
      mouse(0, 1, touch.x, touch.y);
      mouse(2, 1, touch.x, touch.y);
    }, kLongPressMs);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!touch || e.pointerId !== touch.id || touch.menu) return;
    if (!touch.down) {
      if (Math.hypot(e.clientX - touch.cx, e.clientY - touch.cy) < kTouchSlop) return;
      clearTimeout(touch.timer);
      touch.down = true;
      hint('image1');
      mouse(0, 0, touch.x, touch.y);
    }
    const [x, y] = scenePoint(e.clientX, e.clientY);
    mouse(1, 0, x, y);
  });
  function endTouch(e) {
    if (!touch || e.pointerId !== touch.id) return;
    clearTimeout(touch.timer);
    const t = touch;
    touch = null;
    if (t.menu) return;
    const [x, y] = scenePoint(e.clientX, e.clientY);
    if (!t.down) {
      hint('image1');
      mouse(0, 0, t.x, t.y);
      mouse(2, 0, t.x, t.y);
    } else {
      mouse(2, 0, x, y);
    }
  }
  canvas.addEventListener('pointerup', endTouch);
  canvas.addEventListener('pointercancel', endTouch);

  // --- the clock ---------------------------------------------------------

  setInterval(() => {
    if (!started || ended || paused || tickBoxes > 0) return;
    call('lab_tick');
  }, kPeriodMs);

  // --- menus -------------------------------------------------------------

  const menus = {
    1: [
      { caption: '静态/动态', command: 'N4', checkable: true },
      { caption: '倾倒液体', command: 'N12', shown: 'n12' },
      { caption: '属性', command: 'PopupMenu_property', shown: 'property' },
      { separator: true },
      { caption: '退出', command: 'N8' },
    ],
    2: [
      { caption: '点燃酒精灯', command: 'N1' },
      { caption: '熄灭酒精灯', command: 'N2' },
    ],
  };

  function popupMenu(which, x, y, n4Checked, n12Visible, propertyVisible) {
    const shown = { n12: n12Visible, property: propertyVisible };
    const shield = document.createElement('div');
    shield.className = 'lab-shield';
    const menu = document.createElement('div');
    menu.className = 'lab-menu';
    menu.setAttribute('role', 'menu');
    menu.tabIndex = -1;
    const items = [];
    for (const entry of menus[which]) {
      if (entry.separator) {
        const sep = document.createElement('div');
        sep.className = 'sep';
        sep.setAttribute('role', 'separator');
        menu.appendChild(sep);
        continue;
      }
      if (entry.shown && !shown[entry.shown]) continue;
      const item = document.createElement('div');
      item.className = 'item';
      item.setAttribute('role', entry.checkable ? 'menuitemcheckbox' : 'menuitem');
      item.dataset.command = entry.command;
      if (entry.checkable) {
        item.setAttribute('aria-checked', n4Checked ? 'true' : 'false');
        if (n4Checked) {
          const mark = document.createElement('span');
          mark.className = 'check';
          mark.textContent = '✓';
          item.appendChild(mark);
        }
      }
      item.appendChild(document.createTextNode(entry.caption));
      item.addEventListener('mouseenter', () => activate(items.indexOf(item)));
      item.addEventListener('mouseup', (e) => { if (e.button !== 1) choose(entry.command); });
      items.push(item);
      menu.appendChild(item);
    }
    let active = -1;
    function activate(i) {
      active = i;
      items.forEach((it, k) => it.classList.toggle('active', k === i));
    }
    function close() {
      menuOpen = false;
      shield.remove();
      menu.remove();
      document.removeEventListener('keydown', onKey, true);
    }
    function choose(command) {
      close();
      // The command runs after the handler that opened the menu has returned.
      setTimeout(() => call('lab_menu', { args: ['string'] }, [command]), 0);
    }
    function onKey(e) {
      if (e.key === 'Escape') close();
      else if (e.key === 'ArrowDown') activate((active + 1) % items.length);
      else if (e.key === 'ArrowUp') activate((active - 1 + items.length) % items.length);
      else if (e.key === 'Enter' && active >= 0) choose(items[active].dataset.command);
      else return;
      e.preventDefault();
      e.stopPropagation();
    }
    // A press outside the menu closes it and goes nowhere else.
    shield.addEventListener('mousedown', (e) => { e.preventDefault(); close(); });
    shield.addEventListener('contextmenu', (e) => e.preventDefault());
    shield.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') close(); });
    menuOpen = true;
    document.body.appendChild(shield);
    document.body.appendChild(menu);
    document.addEventListener('keydown', onKey, true);
    const [px, py] = pagePoint(x, y);
    const vw = document.documentElement.clientWidth;
    const vh = document.documentElement.clientHeight;
    menu.style.left = Math.max(0, Math.min(px, vw - menu.offsetWidth)) + 'px';
    menu.style.top = Math.max(0, Math.min(py, vh - menu.offsetHeight)) + 'px';
    menu.focus();
  }

  // --- message boxes -------------------------------------------------------

  const boxQueue = [];
  function message(text, caption, okCancel, fromTick) {
    if (fromTick) ++tickBoxes;
    boxQueue.push({ text, caption, okCancel, fromTick });
    if (boxQueue.length === 1) showBox();
  }
  // One box at a time, in the order the player asked for them.
  function showBox() {
    const m = boxQueue[0];
    const box = document.createElement('dialog');
    box.className = 'lab-box';
    box.setAttribute('aria-label', m.caption);
    const title = document.createElement('div');
    title.className = 'title';
    title.textContent = m.caption;
    const text = document.createElement('div');
    text.className = 'text';
    text.textContent = m.text;
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    const ok = document.createElement('button');
    ok.textContent = '确定';
    ok.value = 'ok';
    buttons.appendChild(ok);
    if (m.okCancel) {
      const cancel = document.createElement('button');
      cancel.textContent = '取消';
      buttons.appendChild(cancel);
      cancel.addEventListener('click', () => box.close());
    }
    ok.addEventListener('click', () => box.close());
    box.append(title, text, buttons);
    // Both answers go on the same way.
    box.addEventListener('close', () => {
      box.remove();
      boxQueue.shift();
      if (m.fromTick) --tickBoxes;
      if (boxQueue.length > 0) showBox();
    });
    document.body.appendChild(box);
    box.showModal();
    ok.focus();
  }

  // --- the submarine settings dialog ----------------------------------------

  function submarineDialog() {
    const dialog = document.createElement('dialog');
    dialog.className = 'lab-submarine';
    dialog.setAttribute('aria-label', '潜水艇属性设置');
    const bar = document.createElement('div');
    bar.style.cssText = 'padding: 6px 10px; background: #f0f0f0; border-bottom: 1px solid #d8d8d8; font-size: 14px';
    bar.textContent = '潜水艇属性设置';
    const body = document.createElement('div');
    body.className = 'body';
    const label = (text, x, y) => {
      const l = document.createElement('div');
      l.className = 'label';
      l.textContent = text;
      l.style.left = x + 'px';
      l.style.top = y + 'px';
      body.appendChild(l);
    };
    label('潜水艇剖面示意图：', 4, 36);
    label('吸水', 40, 104);
    label('排水', 260, 104);
    const picture = document.createElement('canvas');
    picture.width = 73;
    picture.height = 74;
    body.appendChild(picture);
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = '0';
    slider.max = '28';
    slider.step = '1';
    slider.setAttribute('aria-label', '吸水 / 排水');
    // A tick mark at every position, as on the desktop's track bar.
    const ticks = document.createElement('datalist');
    ticks.id = 'lab-submarine-ticks';
    for (let i = 0; i <= 28; ++i) ticks.appendChild(new Option('', String(i)));
    slider.setAttribute('list', ticks.id);
    body.appendChild(ticks);
    body.appendChild(slider);
    const bevel = document.createElement('div');
    bevel.className = 'bevel';
    body.appendChild(bevel);
    const ok = document.createElement('button');
    ok.textContent = '确定';
    ok.style.left = '76px';
    const cancel = document.createElement('button');
    cancel.textContent = '取消';
    cancel.style.left = '168px';
    body.append(ok, cancel);
    dialog.append(bar, body);

    function showPicture() {
      const ptr = call('lab_submarine_image', { ret: 'number' });
      if (!ptr) return;
      const img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, 73 * 74 * 4).slice(), 73, 74);
      picture.getContext('2d').putImageData(img, 0, 0);
    }
    slider.addEventListener('input', () => {
      call('lab_submarine_change', { args: ['number'] }, [Number(slider.value)]);
      showPicture();
    });
    // The bar's page step is two positions.
    slider.addEventListener('keydown', (e) => {
      const step = e.key === 'PageUp' ? 2 : e.key === 'PageDown' ? -2 : 0;
      if (!step) return;
      e.preventDefault();
      const v = Math.max(0, Math.min(28, Number(slider.value) + step));
      if (v !== Number(slider.value)) {
        slider.value = String(v);
        slider.dispatchEvent(new Event('input'));
      }
    });
    ok.addEventListener('click', () => dialog.close());
    cancel.addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => {
      dialog.remove();
      call('lab_submarine_close');
    });
    document.body.appendChild(dialog);
    dialog.showModal();
    slider.value = String(call('lab_submarine_open', { ret: 'number' }));
    showPicture();
    ok.focus();
  }

  // --- sound -------------------------------------------------------------

  let audio = null;
  let playing = null;
  const played = [];  // the names of the sounds started, in order
  const decoded = new Map();
  // Browsers start audio only from a gesture: the first press unlocks it.
  function unlockAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      if (audio.state === 'suspended') audio.resume();
    } catch (e) {
      audio = null;
    }
  }
  window.addEventListener('keydown', unlockAudio);
  function playSound(path) {
    if (!audio) return;  // no gesture yet: silent, as a machine without sound
    let buffer = decoded.get(path);
    if (!buffer) {
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return;  // not extracted: the player drops it
      }
      buffer = audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
      buffer.catch(() => {});
      decoded.set(path, buffer);
    }
    buffer.then((b) => {
      // A new sound replaces the one still playing.
      if (playing) {
        try { playing.stop(); } catch (e) { /* already ended */ }
      }
      const source = audio.createBufferSource();
      source.buffer = b;
      source.connect(audio.destination);
      source.start();
      playing = source;
      played.push(path.slice(path.lastIndexOf('/') + 1));
    }, () => {});
  }

  // --- text --------------------------------------------------------------

  const textCanvas = document.createElement('canvas');
  const textCtx = textCanvas.getContext('2d', { willReadFrequently: true });
  const fonts = new Map();
  const kLatin = '"Liberation Sans", Arial, "Nimbus Sans", Helvetica, Roboto, "DejaVu Sans"';
  const kCjk = '"Microsoft YaHei", "PingFang SC", "Hiragino Sans GB", "Noto Sans CJK SC", "Noto Sans SC", ' +
    '"Source Han Sans SC", "WenQuanYi Micro Hei", SimHei, "Droid Sans Fallback", sans-serif';
  const kSongNames = ['宋体', '新宋体', 'simsun', 'nsimsun'];
  const kSerifNames = ['times new roman', 'ms serif', 'times'];
  const kMonoNames = ['courier new', 'courier', 'fixedsys', 'terminal'];

  // The document's faces are Windows faces: each maps to the same face where
  // it exists and to faces of its kind elsewhere, always ending with Chinese
  // faces so that no caption shows boxes.
  function families(face) {
    const key = face.trim().toLowerCase();
    const quoted = '"' + face.replace(/["\\]/g, '') + '"';
    if (kSongNames.includes(key)) return 'SimSun, NSimSun, "Songti SC", STSong, ' + kLatin + ', ' + kCjk;
    if (kSerifNames.includes(key)) return quoted + ', "Times New Roman", "Liberation Serif", "Nimbus Roman", "DejaVu Serif", ' + kCjk;
    if (kMonoNames.includes(key)) return '"Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", ' + kCjk;
    return (face.trim() ? quoted + ', ' : '') + kLatin + ', ' + kCjk;
  }

  function cssFont(fam, px, style) {
    return (style & 2 ? 'italic ' : '') + (style & 1 ? 'bold ' : '') + px + 'px ' + fam;
  }
  function cellOf(css) {
    textCtx.font = css;
    const m = textCtx.measureText('Hg国');
    const ascent = Math.round(m.fontBoundingBoxAscent);
    return { ascent, height: ascent + Math.round(m.fontBoundingBoxDescent) };
  }
  // A height below zero is the character height, above zero the cell
  // height, zero the default; as Windows reads a font's height.
  function font(face, height, style) {
    const key = face + '\u0000' + height + '\u0000' + style;
    let f = fonts.get(key);
    if (f) return f;
    const fam = families(face);
    let h = height === 0 ? -11 : height;
    let px = Math.abs(h);
    if (h > 0) {
      const cell = cellOf(cssFont(fam, h, style)).height;
      if (cell > 0 && cell !== h) px = Math.max(1, Math.floor((h * h + Math.floor(cell / 2)) / cell));
    }
    const css = cssFont(fam, px, style);
    f = Object.assign({ css, style }, cellOf(css));
    fonts.set(key, f);
    return f;
  }
  // The drawings ask for the same few texts on every frame: sizes and
  // glyphs are kept, the least recently used going first.
  const kKept = 512;
  const measured = new Map();
  const rastered = new Map();
  function keep(map, key, value) {
    map.delete(key);
    map.set(key, value);
    if (map.size > kKept) map.delete(map.keys().next().value);
    return value;
  }
  function measureText(face, height, style, text) {
    const key = face + '\u0000' + height + '\u0000' + style + '\u0000' + text;
    const known = measured.get(key);
    if (known) return keep(measured, key, known);
    const f = font(face, height, style);
    textCtx.font = f.css;
    return keep(measured, key, [text ? Math.round(textCtx.measureText(text).width) : 0, f.height, f.ascent]);
  }
  function rasterText(face, height, style, text, w, h, pad, ptr) {
    const key = face + '\u0000' + height + '\u0000' + style + '\u0000' + text + '\u0000' + pad;
    let coverage = rastered.get(key);
    if (!coverage) coverage = rasterize(face, height, style, text, w, h, pad);
    keep(rastered, key, coverage);
    HEAPU8.set(coverage, ptr);
  }
  function rasterize(face, height, style, text, w, h, pad) {
    const f = font(face, height, style);
    const bw = w + 2 * pad;
    const bh = h + 2 * pad;
    if (textCanvas.width < bw || textCanvas.height < bh) {
      textCanvas.width = Math.max(textCanvas.width, bw);
      textCanvas.height = Math.max(textCanvas.height, bh);
    }
    textCtx.clearRect(0, 0, bw, bh);
    textCtx.font = f.css;
    textCtx.fillStyle = '#000';
    textCtx.textBaseline = 'alphabetic';
    const base = pad + f.ascent;
    textCtx.fillText(text, pad, base);
    const lineH = Math.max(1, Math.round(h / 14));
    if (style & 4) textCtx.fillRect(pad, base + 1, w, lineH);
    if (style & 8) textCtx.fillRect(pad, base - Math.round(f.ascent / 3), w, lineH);
    const data = textCtx.getImageData(0, 0, bw, bh).data;
    const coverage = new Uint8Array(bw * bh);
    for (let i = 0, n = bw * bh; i < n; ++i) coverage[i] = data[i * 4 + 3];
    return coverage;
  }

  // --- the canvas on the page ------------------------------------------------

  function present(ptr, w, h, x, y, rw, rh) {
    if (canvas.width !== w || canvas.height !== h) {
      // A new size comes with the whole canvas changed.
      canvas.width = w;
      canvas.height = h;
      sceneW = w;
      sceneH = h;
      fit();
    }
    const img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    ctx.putImageData(img, 0, 0, x, y, rw, rh);
    if (textBoxes.length > 0) {
      frameTexts = textBoxes;
      textBoxes = [];
    }
  }

  function exit() {
    ended = true;
    // A page cannot end the browser: it goes blank, as the window would.
    document.getElementById('lab-ended').style.display = 'block';
    win.style.display = 'none';
    try { window.close(); } catch (e) { /* a tab the user opened stays */ }
  }

  // --- start-up ------------------------------------------------------------

  function seed() {
    const s = params.get('seed');
    if (s !== null && /^\d+$/.test(s)) return Number(s) >>> 0;
    const a = new Uint32Array(1);
    crypto.getRandomValues(a);
    return a[0];
  }

  window.Module = {
    labHost: {
      message, playSound, popupMenu, submarineDialog, exit, present, measureText, rasterText,
      textBox: (x, y, w, h, text) => textBoxes.push([x, y, w, h, text]),
    },
    print: (t) => console.log(t),
    printErr: (t) => console.error(t),
    preRun: [() => { FS.writeFile('/labplayer', payloadBytes()); }],
    onRuntimeInitialized: () => {
      started = true;
      fit();
      const out = Module._malloc(8);
      Module.ccall('lab_start', null, ['string', 'number', 'number', 'number', 'number'],
        ['/labplayer', seed(), paused ? 1 : 0, out, out + 4]);
      sceneW = HEAP32[out >> 2];
      sceneH = HEAP32[(out >> 2) + 1];
      Module._free(out);
      fit();
      requestAnimationFrame(() => readyResolve());
    },
  };

  // The handle for tests and for pages that embed the experiment.
  window.labplayer = {
    ready,
    // The scene's tables as scene JSON text, as `labkit render --state` writes them.
    state: () => call('lab_state', { ret: 'string' }),
    size: () => [sceneW, sceneH],
    // The clock: paused, it runs only the ticks asked for, 50 ms each.
    pause: () => { paused = true; call('lab_pause', { args: ['number'] }, [1]); },
    resume: () => { paused = false; call('lab_pause', { args: ['number'] }, [0]); },
    tick: (n) => { for (let i = 0; i < (n === undefined ? 1 : n) && tickBoxes === 0; ++i) call('lab_tick'); },
    // The texts in the frame on the page: [x, y, width, height, text] each.
    textBoxes: () => frameTexts.slice(),
    // The names of the sounds the page has started (after the first press).
    sounds: () => played.slice(),
  };
})();
