// The page around the player: shows the canvas scaled where the player puts
// it, carries the view's size, the mouse, touch and keys in, and gives the
// player its menus, boxes, dialog, sounds and text. Every rule of the
// experiment, and where the scene shows in the window, is in the player.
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

  // --- the view ----------------------------------------------------------------

  // The view is the window above the status bar, which stays a desktop
  // status bar across the bottom; the player works in its device pixels.
  const dpr = () => window.devicePixelRatio || 1;
  function viewSize() {
    return [Math.max(0, Math.round(document.documentElement.clientWidth * dpr())),
      Math.max(0, Math.round((document.documentElement.clientHeight - kStatusHeight) * dpr()))];
  }
  window.addEventListener('resize', () => {
    const [w, h] = viewSize();
    call('lab_view', { args: ['number', 'number'] }, [w, h]);
  });

  // Where the player shows the canvas in the view (device pixels): the page
  // only scales the canvas's pixels there, by the nearest pixel at a whole
  // scale, smoothed otherwise.
  let shown = null;
  function layout(canvasW, canvasH, left, top, width, height, whole) {
    shown = { canvasW, canvasH, left, top, width, height, whole };
    place();
  }
  function place() {
    if (!shown || !(shown.canvasW > 0) || !(shown.canvasH > 0)) return;
    const d = dpr();
    canvas.classList.toggle('lab-crisp', shown.whole);
    win.style.width = shown.canvasW + 'px';
    win.style.transform = 'scale(' + (shown.width / d / shown.canvasW) + ', ' + (shown.height / d / shown.canvasH) + ')';
    win.style.left = shown.left / d + 'px';
    win.style.top = shown.top / d + 'px';
  }

  // Page point -> view point (device pixels), as the player takes them.
  function viewPoint(clientX, clientY) {
    return [Math.floor(clientX * dpr()), Math.floor(clientY * dpr())];
  }
  // View point -> page point.
  function pagePoint(x, y) {
    return [x / dpr(), y / dpr()];
  }

  // --- calls into the player ----------------------------------------------

  function call(name, types, args) {
    if (!started || ended) return undefined;
    types = types || {};
    return Module.ccall(name, types.ret || null, types.args || [], args || []);
  }
  const mouse = (kind, button, x, y) => call('lab_mouse', { args: ['number', 'number', 'number', 'number'] }, [kind, button, x, y]);
  const hint = (text) => call('lab_hint', { args: ['string'] }, [text]);
  // The player copies only what changed since its last copy; a canvas whose
  // context the browser lost and gave back is blank, and gets it all again.
  canvas.addEventListener('contextrestored', () => call('lab_present_all'));

  // --- mouse -------------------------------------------------------------

  const toButton = (b) => (b === 2 ? 1 : b === 1 ? 2 : b === 0 ? 0 : -1);

  function blocked() { return menuOpen || document.querySelector('dialog[open]') !== null; }

  // The player decides what reaches the scene: a press on the shown scene,
  // moves over it and, while a button pressed on it is held, anywhere.
  canvas.addEventListener('mousedown', (e) => {
    unlockAudio();
    e.preventDefault();  // no text selection, no scrolling with the middle button
    const b = toButton(e.button);
    if (b < 0 || blocked()) return;
    const [x, y] = viewPoint(e.clientX, e.clientY);
    mouse(0, b, x, y);
  });
  window.addEventListener('mousemove', (e) => {
    if (blocked()) return;
    const [x, y] = viewPoint(e.clientX, e.clientY);
    mouse(1, 0, x, y);
  });
  window.addEventListener('mouseup', (e) => {
    const b = toButton(e.button);
    if (b < 0 || blocked()) return;
    const [x, y] = viewPoint(e.clientX, e.clientY);
    mouse(2, b, x, y);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('mouseenter', () => hint('image1'));
  statusBar.addEventListener('mouseenter', () => hint(''));
  document.documentElement.addEventListener('mouseleave', () => hint(null));

  // --- touch: a tap or a drag is the left button, a long press the right --

  let touch = null;
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'touch' || touch || blocked()) return;
    unlockAudio();
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = viewPoint(e.clientX, e.clientY);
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
    const [x, y] = viewPoint(e.clientX, e.clientY);
    mouse(1, 0, x, y);
  });
  function endTouch(e) {
    if (!touch || e.pointerId !== touch.id) return;
    clearTimeout(touch.timer);
    const t = touch;
    touch = null;
    if (t.menu) return;
    const [x, y] = viewPoint(e.clientX, e.clientY);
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

  // The player's own captions for its boxes and dialog, in the scene's
  // language once it has started (lab_captions); Chinese until then.
  let captions = {
    ok: '确定', cancel: '取消', submarineTitle: '潜水艇属性设置', submarineSection: '潜水艇剖面示意图：',
    submarineFill: '吸水', submarineEmpty: '排水',
  };

  // `entries`: the menu as the player has it now, separators and the items
  // that show ({command, caption, checkable, checked}).
  function popupMenu(which, x, y, entries) {
    const shield = document.createElement('div');
    shield.className = 'lab-shield';
    const menu = document.createElement('div');
    menu.className = 'lab-menu';
    menu.setAttribute('role', 'menu');
    menu.tabIndex = -1;
    const items = [];
    for (const entry of entries) {
      if (entry.separator) {
        const sep = document.createElement('div');
        sep.className = 'sep';
        sep.setAttribute('role', 'separator');
        menu.appendChild(sep);
        continue;
      }
      const item = document.createElement('div');
      item.className = 'item';
      item.setAttribute('role', entry.checkable ? 'menuitemcheckbox' : 'menuitem');
      item.dataset.command = entry.command;
      if (entry.checkable) {
        item.setAttribute('aria-checked', entry.checked ? 'true' : 'false');
        if (entry.checked) {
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
      // A highlighted item is a control without a hint.
      hint('');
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
  function message(text, caption, okCancel, fromTick, buttons) {
    if (fromTick) ++tickBoxes;
    boxQueue.push({ text, caption, okCancel, fromTick, buttons: buttons || captions });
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
    ok.textContent = m.buttons.ok;
    ok.value = 'ok';
    buttons.appendChild(ok);
    if (m.okCancel) {
      const cancel = document.createElement('button');
      cancel.textContent = m.buttons.cancel;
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
    dialog.setAttribute('aria-label', captions.submarineTitle);
    const bar = document.createElement('div');
    bar.style.cssText = 'padding: 6px 10px; background: #f0f0f0; border-bottom: 1px solid #d8d8d8; font-size: 14px';
    bar.textContent = captions.submarineTitle;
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
    label(captions.submarineSection, 4, 36);
    label(captions.submarineFill, 40, 104);
    label(captions.submarineEmpty, 260, 104);
    const picture = document.createElement('canvas');
    picture.width = 73;
    picture.height = 74;
    body.appendChild(picture);
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = '0';
    slider.max = '28';
    slider.step = '1';
    slider.setAttribute('aria-label', captions.submarineFill + ' / ' + captions.submarineEmpty);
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
    ok.textContent = captions.ok;
    ok.style.left = '76px';
    const cancel = document.createElement('button');
    cancel.textContent = captions.cancel;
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
    // Beside the tank, on the side with room, where the player says.
    const d = dpr();
    const out = Module._malloc(8);
    call('lab_dialog_place', { args: ['number', 'number', 'number'] },
      [Math.round(dialog.offsetWidth * d), Math.round(dialog.offsetHeight * d), out]);
    dialog.style.margin = '0';
    dialog.style.right = 'auto';
    dialog.style.bottom = 'auto';
    dialog.style.left = HEAP32[out >> 2] / d + 'px';
    dialog.style.top = HEAP32[(out >> 2) + 1] / d + 'px';
    Module._free(out);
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

  const { measureText, rasterText } = labCanvasText();

  // --- the canvas on the page ------------------------------------------------

  // The canvas's rectangles that changed: `boxes` points at x, y, width and
  // height of each of `count` of them.
  function present(ptr, w, h, boxes, count) {
    if (canvas.width !== w || canvas.height !== h) {
      // A new size comes with the whole canvas changed.
      canvas.width = w;
      canvas.height = h;
      sceneW = w;
      sceneH = h;
      place();
    }
    const img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    for (let k = 0; k < count; ++k) {
      const b = (boxes >> 2) + 4 * k;
      ctx.putImageData(img, 0, 0, HEAP32[b], HEAP32[b + 1], HEAP32[b + 2], HEAP32[b + 3]);
    }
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

  // --- keys ----------------------------------------------------------------

  // The player's keys, in the order of its Key; the browser keeps the rest
  // (and these while a menu or a box has them).
  const keys = { F1: 0, F2: 1, F5: 2, F11: 3, ' ': 4, Escape: 5, q: 6, Q: 6 };
  window.addEventListener('keydown', (e) => {
    const key = keys[e.key];
    if (key === undefined || e.repeat || blocked()) return;
    if (call('lab_key', { ret: 'number', args: ['number', 'number'] }, [key, e.ctrlKey ? 1 : 0])) e.preventDefault();
  });

  document.addEventListener('fullscreenchange', () =>
    call('lab_full_screen_changed', { args: ['number'] }, [document.fullscreenElement ? 1 : 0]));

  function fullScreen(on) {
    try {
      if (on && !document.fullscreenElement) document.documentElement.requestFullscreen().catch(() => {});
      else if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    } catch (e) { /* a page without the API stays as it is */ }
  }

  window.Module = {
    labHost: {
      message, playSound, popupMenu, submarineDialog, exit, present, measureText, rasterText, layout, fullScreen,
      textBox: (x, y, w, h, text) => textBoxes.push([x, y, w, h, text]),
    },
    print: (t) => console.log(t),
    printErr: (t) => console.error(t),
    preRun: [() => { FS.writeFile('/labplayer', payloadBytes()); }],
    onRuntimeInitialized: () => {
      started = true;
      const out = Module._malloc(8);
      const [vw, vh] = viewSize();
      Module.ccall('lab_start', null, ['string', 'number', 'number', 'number', 'number', 'number', 'number'],
        ['/labplayer', seed(), paused ? 1 : 0, vw, vh, out, out + 4]);
      sceneW = HEAP32[out >> 2];
      sceneH = HEAP32[(out >> 2) + 1];
      Module._free(out);
      captions = JSON.parse(call('lab_captions', { ret: 'string' }));
      place();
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
    // The player's whole frame as RGBA bytes (width x height x 4), a copy:
    // what the page shows of it is put there one changed rectangle at a time.
    frame: () => {
      const p = call('lab_frame', { ret: 'number' });
      return p ? HEAPU8.slice(p, p + sceneW * sceneH * 4) : new Uint8Array(0);
    },
    // Which of the player's two builds runs: 'modern' or 'baseline'.
    build: () => (runsModern ? 'modern' : 'baseline'),
  };

  // --- the player's build ------------------------------------------------

  // A module that uses a SIMD value and a bulk memory copy: a browser that
  // accepts it runs the player built for both, any other the one built for
  // every browser (as does ?wasm=baseline).
  const kModernProbe = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00,
    0x05, 0x03, 0x01, 0x00, 0x01, 0x0a, 0x21, 0x01, 0x1f, 0x00,
    0xfd, 0x0c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1a,  // v128.const 0, drop
    0x41, 0x00, 0x41, 0x00, 0x41, 0x00, 0xfc, 0x0a, 0x00, 0x00, 0x0b,  // memory.copy of 0 bytes
  ]);
  const modern = document.getElementById('lab-player-modern');
  const runsModern = params.get('wasm') !== 'baseline' && modern !== null && modern.textContent.trim() !== '' &&
    typeof WebAssembly === 'object' && WebAssembly.validate(kModernProbe);
  const player = document.createElement('script');
  player.textContent = (runsModern ? modern : document.getElementById('lab-player-baseline')).textContent;
  document.body.appendChild(player);
})();
